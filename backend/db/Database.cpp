#include "backend/db/Database.h"

#include "backend/base/Logging.h"
#include "backend/db/DatabaseError.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace backend {

namespace {

DatabaseUrl g_url;
std::atomic<int> g_connectionCount { 0 };
// Raised when a connection was found lost: the server behind it went away, so every other
// thread's connection to it is as good as lost too.
std::atomic<unsigned> g_connectionEpoch { 0 };
thread_local std::unique_ptr<Database> t_database;
std::atomic<std::vector<Database::Ran>*> g_noted { nullptr };
std::mutex g_notedMutex;

// The SQLite file the first connection opened (or created): every later connection must
// find that very file, so one deleted or replaced under a running backend is noticed and
// never silently made anew, empty.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};
std::mutex g_identityMutex;
std::optional<FileIdentity> g_fileIdentity;

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity { status.st_dev, status.st_ino };
}

/// Whether the SQLite file is still the one first opened (true before any was opened).
bool isTheFileFirstOpened(const QString& path)
{
    std::optional<FileIdentity> first;
    {
        std::lock_guard lock(g_identityMutex);
        first = g_fileIdentity;
    }
    // Every request asks this; the file system is asked outside the lock so the workers
    // never queue behind each other's stat.
    return !first || identityOf(path) == first;
}

/// SQLite counts every allocation of every connection under one process-wide mutex
/// unless told not to before its first connection; with several workers reading at once
/// they spent most of their time queued on it. The counts serve nothing of ours.
void stopSqliteAllocationCounts()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

constexpr int kBusyTimeoutMs = 5000;
constexpr int kStatementCacheLimit = 256;

bool isBusy(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    // SQLite: 5 busy, 6 locked (and their extended forms); PostgreSQL: serialization
    // failure, deadlock, lock not available.
    return code == u"5" || code == u"6" || code == u"517" || code == u"261" || code == u"40001" || code == u"40P01"
        || code == u"55P03";
}

// PostgreSQL's classes 08 (connection exception) and 57P (operator intervention: the
// server shut down or restarted).
bool isConnectionLoss(const QString& code)
{
    return code.startsWith(u"08") || code.startsWith(u"57P");
}

} // namespace

void Database::configure(const DatabaseUrl& url)
{
    g_url = url;
    std::lock_guard lock(g_identityMutex);
    g_fileIdentity.reset();
}

const DatabaseUrl& Database::configuration()
{
    return g_url;
}

void Database::noteRunInto(std::vector<Ran>* ran)
{
    std::lock_guard lock(g_notedMutex);
    g_noted = ran;
}

Database& Database::current()
{
    if (!t_database || !t_database->m_db.isOpen()) {
        t_database.reset();
        const QString name = QStringLiteral("grn-backend-%1").arg(g_connectionCount.fetch_add(1));
        t_database.reset(new Database(g_url, name));
    }
    return *t_database;
}

void Database::dropIfStale()
{
    if (!t_database)
        return;
    if (t_database->m_epoch != g_connectionEpoch.load()
        || (!t_database->m_dialect.isPostgres() && !isTheFileFirstOpened(g_url.path)))
        t_database.reset();
}

void Database::releaseCurrent()
{
    t_database.reset();
}

Database::Database(const DatabaseUrl& url, QString connectionName)
    : m_name(std::move(connectionName))
    , m_epoch(g_connectionEpoch.load())
    , m_dialect(url.kind == DatabaseUrl::Kind::Postgres ? Dialect::Kind::Postgres : Dialect::Kind::Sqlite)
{
    if (url.kind == DatabaseUrl::Kind::Sqlite) {
        if (!isTheFileFirstOpened(url.path)) {
            qCCritical(lcDb).noquote() << "the database file" << logSafe(url.path)
                                       << "is gone or was replaced since the backend opened it; it is not made anew";
            throw DatabaseError(DatabaseError::Kind::Unavailable,
                QStringLiteral("The database cannot be reached; nothing was changed. Please try again later."));
        }
        stopSqliteAllocationCounts();
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(url.path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(url.host);
        m_db.setPort(url.port);
        m_db.setUserName(url.user);
        m_db.setPassword(url.password);
        m_db.setDatabaseName(url.database);
        m_db.setConnectOptions(url.options);
    }
    if (!m_db.open()) {
        qCCritical(lcDb).noquote() << "cannot open" << logSafe(url.redacted()) << ":"
                                   << logSafe(m_db.lastError().text());
        throw DatabaseError(DatabaseError::Kind::Unavailable,
            QStringLiteral("The database cannot be reached; please try again later."));
    }
    if (m_dialect.isPostgres()) {
        execute(QStringLiteral("SET client_min_messages TO warning"));
    } else {
        // WAL lets readers go on while one writer commits; FULL syncs the WAL at every
        // commit, so an answered save survives a power loss; foreign keys are off by default.
        execute(QStringLiteral("PRAGMA journal_mode=WAL"));
        execute(QStringLiteral("PRAGMA synchronous=FULL"));
        execute(QStringLiteral("PRAGMA foreign_keys=ON"));
        // The default 2 MB page cache is smaller than the pages one wide search visits at a
        // site's size, so every request read them again; it is taken only as it fills.
        execute(QStringLiteral("PRAGMA cache_size=-32768"));
        std::lock_guard lock(g_identityMutex);
        if (!g_fileIdentity)
            g_fileIdentity = identityOf(url.path);
    }
}

Database::~Database()
{
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Database::fail(const QSqlError& error, QStringView statement)
{
    qCWarning(lcDb).noquote() << "statement failed:" << logSafe(error.text()) << "[" << logSafe(error.nativeErrorCode())
                              << "]" << logSafe(statement.left(160).toString().simplified());
    if (error.type() == QSqlError::ConnectionError || !m_db.isOpen() || isLost(error)) {
        m_db.close();
        ++g_connectionEpoch;
        throw DatabaseError(DatabaseError::Kind::Unavailable,
            QStringLiteral("The database cannot be reached; nothing was changed. Please try again."));
    }
    if (isBusy(error))
        throw DatabaseError(
            DatabaseError::Kind::Busy, QStringLiteral("The database is busy; nothing was changed. Please try again."));
    throw DatabaseError(DatabaseError::Kind::Failed,
        QStringLiteral("The database could not complete the request; nothing was changed."));
}

bool Database::isLost(const QSqlError& error)
{
    if (!m_dialect.isPostgres())
        return false;
    const QString code = error.nativeErrorCode();
    if (isConnectionLoss(code))
        return true;
    if (!code.isEmpty())
        return false;
    // libpq reports a connection that broke under it ("server closed the connection
    // unexpectedly") without a code: ask the server whether it is still there.
    QSqlQuery probe(m_db);
    return !probe.exec(QStringLiteral("SELECT 1"));
}

void Database::plan(Planning planning)
{
    if (m_planning == planning)
        return;
    execute(planning == Planning::Once ? QStringLiteral("SET plan_cache_mode TO force_generic_plan")
                                       : QStringLiteral("SET plan_cache_mode TO auto"));
    m_planning = planning;
}

SqlResult Database::run(QStringView statement, const QVariantList& values, Planning planning)
{
    if (g_noted.load(std::memory_order_relaxed)) {
        std::lock_guard lock(g_notedMutex);
        if (g_noted)
            g_noted.load()->push_back(Ran { statement.toString(), values, planning });
    }
    const QString key = statement.toString();
    auto it = m_statements.find(key);
    if (it == m_statements.end() && m_statements.size() >= kStatementCacheLimit)
        std::erase_if(m_statements, [](const auto& entry) { return !entry.second.inUse; });
    QSqlQuery* query = nullptr;
    bool* inUse = nullptr;
    std::unique_ptr<QSqlQuery> owned;
    if (it != m_statements.end() && !it->second.inUse) {
        query = it->second.query.get();
        inUse = &it->second.inUse;
    } else {
        auto fresh = std::make_unique<QSqlQuery>(m_db);
        fresh->setForwardOnly(true);
        const QString expanded = m_dialect.expand(statement);
        if (!fresh->prepare(expanded))
            fail(fresh->lastError(), expanded);
        if (it == m_statements.end()) {
            it = m_statements.emplace(key, Cached { std::move(fresh), false }).first;
            query = it->second.query.get();
            inUse = &it->second.inUse;
        } else {
            // The cached one is still being read further up the call chain.
            owned = std::move(fresh);
            query = owned.get();
        }
    }
    // A statement without values has but one plan, whatever the mode.
    if (m_dialect.isPostgres() && !values.isEmpty())
        plan(planning);
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values.at(i));
    if (!query->exec()) {
        const QSqlError error = query->lastError();
        query->finish();
        fail(error, statement);
    }
    if (owned)
        return SqlResult(std::move(owned));
    *inUse = true;
    return SqlResult(query, inUse);
}

void Database::execute(const QString& statement)
{
    // Whatever runs here may end a transaction, which takes back a SET made within it.
    m_planning.reset();
    QSqlQuery query(m_db);
    if (!query.exec(m_dialect.expand(statement)))
        fail(query.lastError(), statement);
}

} // namespace backend
