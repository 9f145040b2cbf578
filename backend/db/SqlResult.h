#pragma once
// The rows of one executed statement, read by column index. When it goes out of scope
// the statement is finished, so that SQLite can commit and the prepared statement can be
// run again.

#include <QSqlQuery>
#include <QVariant>
#include <memory>

namespace backend {

class SqlResult {
public:
    /// Reads a cached statement (released on destruction) or one owned outright.
    SqlResult(QSqlQuery* cached, bool* inUse);
    explicit SqlResult(std::unique_ptr<QSqlQuery> owned);
    SqlResult(SqlResult&& other) noexcept;
    SqlResult& operator=(SqlResult&&) = delete;
    SqlResult(const SqlResult&) = delete;
    ~SqlResult();

    bool next() { return m_query->next(); }
    QVariant value(int column) const { return m_query->value(column); }
    bool isNull(int column) const { return m_query->isNull(column); }
    qint64 integer(int column) const { return m_query->value(column).toLongLong(); }
    double real(int column) const { return m_query->value(column).toDouble(); }
    QString text(int column) const { return m_query->value(column).toString(); }
    bool boolean(int column) const { return m_query->value(column).toBool(); }
    int rowsAffected() const { return m_query->numRowsAffected(); }
    const QSqlQuery& query() const { return *m_query; }

private:
    QSqlQuery* m_query = nullptr;
    bool* m_inUse = nullptr;
    std::unique_ptr<QSqlQuery> m_owned;
};

} // namespace backend
