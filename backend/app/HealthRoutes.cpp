/*
 * Answers the two probes. /health replies without touching the database, so a database failure
 * does not make the process look dead, while /ready compares the schema version in the database
 * with the newest one known to the code.
 */
#include "backend/app/HealthRoutes.h"

#include "backend/base/Logging.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"
#include "backend/db/SchemaMigrator.h"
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

Reply ready(const ApiRequest&)
{
    // The versions must be equal, so a database that is newer than this backend is as unready as
    // an older one. A mismatch and a database error both end in the same 503, and only the log
    // tells them apart.
    try {
        // One indexed read: it proves the connection and tells the schema at once.
        if (SchemaMigrator::currentVersion(Database::current()) != SchemaMigrator::newestVersion()) {
            qCWarning(lcDb) << "not ready: the database's schema is not the one this backend knows";
            throw notReady();
        }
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
    server.getOpen("/ready", ready);
}

} // namespace backend
