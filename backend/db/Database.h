#pragma once
// The calling thread's own database connection: opened on first use, one per pool
// thread, never shared. Statements are prepared once per thread and kept, so a request
// costs one round trip per statement. Every failure is logged here with the database's
// own words and raised as a DatabaseError with a clerk-readable message, so a failed
// statement never passes for success. On SQLite every connection must find the very file
// the first one opened (or created): one deleted or replaced since is never made anew.

#include "backend/db/DatabaseUrl.h"
#include "backend/db/Dialect.h"
#include "backend/db/SqlFragment.h"
#include "backend/db/SqlResult.h"

#include <QSqlDatabase>
#include <QVariantList>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QSqlError;

namespace backend {

class Database {
public:
    /// Sets where every thread connects; call once before the first current().
    static void configure(const DatabaseUrl& url);
    static const DatabaseUrl& configuration();
    /// This thread's connection, opened when needed.
    static Database& current();
    /// Closes this thread's connection (the main thread does so before exiting).
    static void releaseCurrent();
    /// Closes this thread's connection when another thread found the database lost since
    /// it was opened, or the SQLite file is no longer the one first opened; the next
    /// current() opens a fresh one (or refuses to). Call between requests only.
    static void dropIfStale();

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const Dialect& dialect() const { return m_dialect; }

    /// How PostgreSQL plans a statement that has values (SQLite plans each once anyway).
    enum class Planning {
        /// For the values bound at each run: a search or a range, whose best plan depends
        /// on them (PostgreSQL plans each run anew until one plan proves as good).
        PerValues,
        /// Once per connection, at its first run, and kept for every value: statements by
        /// keys or a bound list of keys, and pages of a list index, whose plan fits every
        /// value. Without it the first runs on each connection, and every run of a page's
        /// LIMIT, were planned anew.
        Once,
    };

    /// Runs one of our statements (with dialect markers, '?' placeholders) with its values.
    SqlResult run(QStringView statement, const QVariantList& values = {}, Planning planning = Planning::PerValues);
    SqlResult run(const SqlFragment& statement, Planning planning = Planning::PerValues)
    {
        return run(statement.text(), statement.values(), planning);
    }
    /// Runs a statement once, unprepared (schema changes, transaction control).
    void execute(const QString& statement);

    /// A statement as run, with its values and how it was planned.
    struct Ran {
        QString statement;
        QVariantList values;
        Planning planning = Planning::PerValues;
    };
    /// While set, the statements every thread runs are also noted here, so a benchmark can
    /// run a request's very statements again without the request around them.
    static void noteRunInto(std::vector<Ran>* ran);

private:
    Database(const DatabaseUrl& url, QString connectionName);
    [[noreturn]] void fail(const QSqlError& error, QStringView statement);
    /// Whether a failure means the connection itself is gone.
    bool isLost(const QSqlError& error);
    /// Sets PostgreSQL's plan cache mode for the statements that follow, when it differs.
    void plan(Planning planning);

    struct Cached {
        std::unique_ptr<QSqlQuery> query;
        bool inUse = false;
    };

    QString m_name;
    unsigned m_epoch = 0;
    Dialect m_dialect;
    QSqlDatabase m_db;
    std::unordered_map<QString, Cached> m_statements;
    /// The plan cache mode this connection is in; empty when not known (a rolled back
    /// transaction takes back a SET made in it).
    std::optional<Planning> m_planning;
};

} // namespace backend
