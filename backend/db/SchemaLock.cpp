#include "backend/db/SchemaLock.h"

#include "backend/base/Logging.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"

namespace backend {

namespace {

// Any number the site's other programs are unlikely to pick; shared by every grn-backend.
constexpr qint64 kAdvisoryLockKey = 0x67726e5f736368; // "grn_sch"

DatabaseError notLocked(const QString& why)
{
    return DatabaseError(
        DatabaseError::Kind::Failed, QStringLiteral("The database could not be locked for its schema: %1").arg(why));
}

void waiting()
{
    qCInfo(lcDb) << "another backend is preparing the database; waiting for it";
}

} // namespace

SchemaLock::SchemaLock()
{
    if (Database::configuration().kind == DatabaseUrl::Kind::Postgres) {
        Database& database = Database::current();
        m_database = &database;
        bool taken = false;
        {
            auto tried = database.run(u"SELECT pg_try_advisory_lock(?)", { kAdvisoryLockKey });
            taken = tried.next() && tried.boolean(0);
        }
        if (!taken) {
            waiting();
            database.run(u"SELECT pg_advisory_lock(?)", { kAdvisoryLockKey });
        }
        return;
    }
    const QString path = Database::configuration().path;
    if (path.isEmpty() || path == u":memory:")
        return;
    m_file = std::make_unique<QLockFile>(path + QStringLiteral(".schema-lock"));
    // Age never makes the lock stale, only a holder that no longer runs: a long schema
    // step must not be run twice.
    m_file->setStaleLockTime(0);
    if (m_file->tryLock(0))
        return;
    waiting();
    if (!m_file->lock())
        throw notLocked(QStringLiteral("%1.schema-lock cannot be written").arg(path));
}

SchemaLock::~SchemaLock()
{
    if (m_file) {
        m_file->unlock();
        return;
    }
    if (!m_database)
        return;
    try {
        m_database->run(u"SELECT pg_advisory_unlock(?)", { kAdvisoryLockKey });
    } catch (const DatabaseError&) {
        // The lock ends with the connection anyway.
        qCWarning(lcDb) << "the schema lock could not be released";
    }
}

} // namespace backend
