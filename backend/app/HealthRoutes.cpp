#include "backend/app/HealthRoutes.h"

#include "backend/base/Logging.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"
#include "backend/db/SchemaMigrator.h"
#include "backend/db/WriteTransaction.h"
#include "backend/http/ApiError.h"
#include "backend/http/HttpServer.h"

namespace backend {

namespace {

Reply health(const ApiRequest&)
{
    return Reply::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("up") } });
}

ApiError notReady()
{
    return ApiError(503, QStringLiteral("not_ready"), QStringLiteral("Not ready."));
}

Reply ready(const HttpServer& server)
{
    if (!server.isWarm())
        throw notReady();
    try {
        // One indexed read: it proves the connection and tells the schema at once.
        Database& database = Database::current();
        const int version = SchemaMigrator::currentVersion(database);
        if (version != SchemaMigrator::newestVersion()) {
            qCWarning(lcDb) << "not ready: the database's schema is not the one this backend knows";
            throw notReady();
        }
        // A read-only file answers every read: only a write proves that a note can be saved.
        // One row, rolled back, so nothing is changed.
        const WriteTransaction probe(database);
        database.run(u"UPDATE schema_migrations SET name = name WHERE version = ?", { version });
    } catch (const DatabaseError&) {
        // Database already logged what failed.
        throw notReady();
    }
    return Reply::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("ready") } });
}

} // namespace

void HealthRoutes::install(HttpServer& server)
{
    server.getOpenInline("/health", health);
    server.getOpen("/ready", [&server](const ApiRequest&) { return ready(server); });
}

} // namespace backend
