#pragma once
// The rows of one executed statement, read by column index. When it goes out of scope
// the statement is finished, so that SQLite can commit and the prepared statement can be
// run again.

#include <QSqlQuery>
#include <QVariant>
#include <memory>

struct sqlite3_stmt;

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

    bool next()
    {
        if (m_readPast)
            return false;
        m_started = true;
        return m_query->next();
    }
    QVariant value(int column) const { return m_query->value(column); }
    bool isNull(int column) const { return m_query->isNull(column); }
    qint64 integer(int column) const { return m_query->value(column).toLongLong(); }
    double real(int column) const { return m_query->value(column).toDouble(); }
    QString text(int column) const { return m_query->value(column).toString(); }
    bool boolean(int column) const { return m_query->value(column).toBool(); }
    int rowsAffected() const { return m_query->numRowsAffected(); }
    const QSqlQuery& query() const { return *m_query; }
    /// SQLite's own statement while no row has been read through this object: the
    /// statement stands on its first row then, or has none when it is not busy. Whoever
    /// steps it further calls readPast(). Null for any other database.
    sqlite3_stmt* unreadSqliteRows() const;
    /// The rows were read on the statement itself; next() finds none left.
    void readPast() { m_readPast = true; }

private:
    QSqlQuery* m_query = nullptr;
    bool* m_inUse = nullptr;
    std::unique_ptr<QSqlQuery> m_owned;
    bool m_started = false;
    bool m_readPast = false;
};

} // namespace backend
