// PostgreSQL restarted under a running backend: the request that finds its connection
// gone answers 503 (try again) or, when its session lookup already connected afresh, is
// served; never 500. The next requests, the login's included, are served. While it is
// down, a valid token is told to try again (503), never that its session ended, and the
// liveness check still answers. And every worker connects before the backend is ready.
#include "harness/PostgresServer.h"
#include "tests/backend/OwnBackend.h"
#include "tests/support/PrintTo.h"

TEST(DatabaseRestart, ALostConnectionAnswers503AndTheNextRequestIsServed)
{
    QString error;
    const std::unique_ptr<PostgresServer> server = PostgresServer::startOwn(&error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    OwnBackend backend;
    ASSERT_TRUE(
        backend.start(DbKind::Postgres, { QStringLiteral("--threads"), QStringLiteral("2") }, &error, server.get()))
        << error.toStdString();
    const QString clerk = backend.token(QStringLiteral("clerk"));
    ASSERT_FALSE(clerk.isEmpty());
    // Both workers hold a connection.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(backend.api().get("/vek/v1/trans/grn", clerk).status, 200);

    ASSERT_TRUE(server->restart(&error)) << error.toStdString();

    // The session lookup before the handler may be the one that finds the connection gone;
    // it connects afresh and the request is served. Otherwise the request is told to retry.
    const ApiResponse first = backend.api().get("/vek/v1/trans/grn", clerk);
    if (first.status != 200) {
        EXPECT_EQ(first.status, 503) << first.body;
        EXPECT_EQ(first.errorCode(), QStringLiteral("database_unavailable"));
        EXPECT_FALSE(first.header("Retry-After").empty());
    }
    for (int i = 0; i < 4; ++i) {
        const ApiResponse next = backend.api().get("/vek/v1/trans/grn", clerk);
        EXPECT_EQ(next.status, 200) << "request " << i << " after the restart: " << next.body;
    }
    EXPECT_FALSE(backend.token(QStringLiteral("reviewer")).isEmpty()) << "the login's worker reconnected too";
    EXPECT_EQ(backend.stop(), 0);
}

TEST(DatabaseRestart, AnOutageEndsNoSession)
{
    QString error;
    const std::unique_ptr<PostgresServer> server = PostgresServer::startOwn(&error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    OwnBackend backend;
    ASSERT_TRUE(backend.start(DbKind::Postgres, {}, &error, server.get())) << error.toStdString();
    const QString clerk = backend.token(QStringLiteral("clerk"));
    ASSERT_FALSE(clerk.isEmpty());

    ASSERT_TRUE(server->halt(&error)) << error.toStdString();
    for (const char* path : { "/vek/v1/trans/grn", "/lirk/v1/lookup/data-status?key=grn_status" }) {
        const ApiResponse during = backend.api().get(path, clerk);
        EXPECT_EQ(during.status, 503) << path << ": " << during.body;
        EXPECT_EQ(during.errorCode(), QStringLiteral("database_unavailable")) << path;
        EXPECT_FALSE(during.header("Retry-After").empty()) << path;
    }
    EXPECT_EQ(backend.api().get("/health", QString()).status, 200);
    EXPECT_EQ(backend.api().get("/ready", QString()).status, 503);

    ASSERT_TRUE(server->resume(&error)) << error.toStdString();
    EXPECT_EQ(backend.api().get("/vek/v1/trans/grn", clerk).status, 200) << "the same token after the outage";
    EXPECT_EQ(backend.api().get("/vek/v1/trans/grn", QStringLiteral("not-a-token")).status, 401);
    EXPECT_EQ(backend.stop(), 0);
}

// Every worker (database, login, token lookups) has its connection open before the backend
// says it is ready, so no request after a start pays for connecting and preparing.
TEST(WarmStart, EveryWorkerIsConnectedBeforeReady)
{
    QString error;
    OwnBackend backend;
    ASSERT_TRUE(backend.start(DbKind::Postgres,
        { QStringLiteral("--threads"), QStringLiteral("3"), QStringLiteral("--login-threads"), QStringLiteral("1") },
        &error))
        << error.toStdString();
    ASSERT_EQ(backend.api().get("/ready", QString()).status, 200);
    const QVariantList connections = ScratchDatabase::firstRow(backend.url(),
        QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                       " AND pid <> pg_backend_pid()"));
    ASSERT_FALSE(connections.isEmpty());
    EXPECT_EQ(connections.value(0).toInt(), 3 + 1 + 2) << "three database workers, one login worker, two lookups";
    EXPECT_EQ(backend.stop(), 0);
}
