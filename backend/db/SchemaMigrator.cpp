/*
 * Compares the highest step number recorded in schema_migrations with the list of
 * schemaMigrations() and applies what lies above it. The table itself is the only state: nothing
 * is cached between calls, and the number is read again before each step, after the write lock is
 * taken. A step's statements and the row that records it are committed together, so an interrupted
 * start resumes at the first step without a row. The check against a newer database runs before
 * the first step and again inside each transaction.
 */
#include "backend/db/SchemaMigrator.h"

#include "backend/base/Logging.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"
#include "backend/db/SchemaMigrations.h"
#include "backend/db/WriteTransaction.h"

#include <QDateTime>

namespace backend {

namespace {

// Reads the highest number, not the count of rows, so every step at or below it is taken as
// applied. MAX over an empty table is NULL, which COALESCE turns into 0, below the first step's
// number 1. The table must exist by then, since the query names it.
int appliedVersion(Database& database)
{
    auto result = database.run(u"SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return result.next() ? static_cast<int>(result.integer(0)) : 0;
}

} // namespace

// Relies on the list being non-empty and ending with its highest number.
int SchemaMigrator::newestVersion()
{
    return schemaMigrations().back().version;
}

// Equal versions pass: with a newest step of 14, a database at 14 is accepted and one at 15 is
// refused. The comparison is with the newest known step, not with the version a caller of migrate
// asked for.
void SchemaMigrator::refuseNewer(int applied)
{
    if (applied > newestVersion())
        throw DatabaseError(DatabaseError::Kind::SchemaTooNew,
            QStringLiteral("The database has schema version %1, but this grn-backend knows only versions up to %2;"
                           " it was left untouched. Run a grn-backend at least as new as the one that last"
                           " changed the database.")
                .arg(applied)
                .arg(newestVersion()));
}

// Only reads; unlike migrate, it does not create schema_migrations first, so it needs a database
// where that table exists.
int SchemaMigrator::currentVersion(Database& database)
{
    return appliedVersion(database);
}

// The full upgrade is the bounded one with the last step as its limit, so both take the same path.
int SchemaMigrator::migrate(Database& database)
{
    return migrate(database, newestVersion());
}

// The limit only holds steps back and never undoes any: asked for 9 on a database at 12, it
// applies nothing and returns 12.
int SchemaMigrator::migrate(Database& database, int version)
{
    // Comes first because the version cannot be read without the table. On a database that already
    // has it, a newer one included, the statement changes nothing.
    database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY,"
                                    " name VARCHAR(100) NOT NULL, applied_at @ts NOT NULL)"));
    // Checked here as well as in the loop, so that a newer database is refused before a write
    // transaction is opened on it.
    refuseNewer(appliedVersion(database));
    for (const Migration& step : schemaMigrations()) {
        // One transaction per step: the schema changes and the recording row become visible
        // together, and a step that fails leaves the earlier ones committed. On PostgreSQL the
        // table lock below is held until the transaction ends; EXCLUSIVE mode conflicts with
        // itself, so a second migrating backend waits there, while plain reads of the table go on.
        WriteTransaction transaction(database);
        if (database.dialect().isPostgres())
            database.execute(QStringLiteral("LOCK TABLE schema_migrations IN EXCLUSIVE MODE"));
        // Read again under the write lock: another backend may have gone ahead meanwhile.
        const int applied = appliedVersion(database);
        // Between two steps no lock is held by this loop, so a newer backend could have moved the
        // database past the known versions since the check above.
        refuseNewer(applied);
        // With 9 applied and a limit of 12, steps 1 to 9 are skipped, 10 to 12 run, and 13 and 14
        // are skipped again. A skipped step leaves its transaction without a commit, having
        // changed nothing.
        if (applied >= step.version || step.version > version)
            continue;
        qCInfo(lcDb) << "applying schema step" << step.version << step.name;
        // Shared statements go first because the database's own list builds on them: the triggers
        // of step 9 write to grn_list_counts, which is created here. The text is read as Latin-1,
        // so statements and names must keep to that character set.
        for (const char* statement : step.statements)
            database.execute(QString::fromLatin1(statement));
        // An empty list is normal and runs nothing, as for a step whose statements suit both
        // databases.
        for (const char* statement : database.dialect().isPostgres() ? step.postgresOnly : step.sqliteOnly)
            database.execute(QString::fromLatin1(statement));
        // Written last, inside the same transaction, so the row exists only if every statement
        // before it went through. The version is the primary key, so a step cannot be recorded
        // twice. The time is the backend's local time, without a zone.
        database.run(u"INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)",
            { step.version, QString::fromLatin1(step.name),
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) });
        // Must stay after the recording row: committed before it, a crash in between would leave
        // the step applied but unrecorded, and the next start would run its CREATE statements
        // again and fail.
        transaction.commit();
    }
    // Read back rather than returning the limit, as the database may have been beyond it already.
    return appliedVersion(database);
}

} // namespace backend
