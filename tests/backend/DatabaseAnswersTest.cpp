// The database's own failures as the front answers them once app/ has joined the two:
// over real HTTP on 127.0.0.1, each kind with its status, code, message and Retry-After
// (503 says when to try again, 500 does not), and any other failure still 500
// internal_error. A token lookup the database fails is answered the same way, never 401.
#include "backend/app/DatabaseAnswers.h"

#include "backend/db/DatabaseError.h"
#include "tests/backend/RawConnection.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace backend;

namespace {

// One kind of failure and the answer expected for it. Without a kind the handler throws a
// std::runtime_error, which stands for failures that do not come from the database.
struct FailureCase {
    const char* name;
    /// What the handler raises: a DatabaseError of `kind`, or else a plain exception.
    std::optional<DatabaseError::Kind> kind;
    int status;
    const char* code;
    const char* retryAfter;
};

// Starts a server of its own for each case, with one route that throws what the case asks for. The
// server runs on a second thread, while the test talks to it over a socket.
class DatabaseAnswers : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override
    {
        HttpServer::Settings settings;
        settings.threads = 1;
        // Has to come before the server is made, because the constructor is given these settings.
        attachDatabase(settings);
        // This lookup knows no session and the test sends no token; the handler is reached all the
        // same because its route is registered with getOpen().
        m_server = std::make_unique<HttpServer>([](const QString&) { return std::nullopt; }, settings);
        m_server->getOpen("/fail", [](const ApiRequest&) -> Reply {
            if (const auto kind = GetParam().kind)
                throw DatabaseError(*kind, QStringLiteral("The database said no."));
            throw std::runtime_error("not the database's");
        });
        // Port 0 lets the system pick a free port. Binding here, before the thread starts, means
        // the port is known and checked before a test connects.
        m_port = m_server->bind(QStringLiteral("127.0.0.1"), 0);
        ASSERT_GT(m_port, 0);
        m_serving = std::thread([this] { m_server->run(); });
    }
    void TearDown() override
    {
        // stop() has to come first, or join() would wait for a run() that does not end. The thread
        // must be joined before the fixture goes, since destroying a joinable std::thread ends the
        // program.
        m_server->stop();
        m_serving.join();
    }

    int m_port = 0;
    std::unique_ptr<HttpServer> m_server;
    std::thread m_serving;
};

TEST_P(DatabaseAnswers, EachFailureHasItsStatusCodeAndRetryAfter)
{
    RawConnection connection(m_port);
    ASSERT_TRUE(connection.write("GET /fail HTTP/1.1\r\nHost: test\r\n\r\n"));
    const RawConnection::Answer answer = connection.read();
    EXPECT_EQ(answer.status, GetParam().status) << answer.body;
    EXPECT_EQ(answer.header("Retry-After"), GetParam().retryAfter);
    const QJsonObject error = QJsonDocument::fromJson(QByteArray::fromStdString(answer.body))
                                  .object()
                                  .value(QStringLiteral("error"))
                                  .toObject();
    EXPECT_EQ(error.value(QStringLiteral("code")).toString(), QLatin1String(GetParam().code)) << answer.body;
    // A DatabaseError's own text is expected to reach the client. For the plain exception only the
    // status, code and Retry-After are compared, not the message.
    if (GetParam().kind) {
        EXPECT_EQ(error.value(QStringLiteral("message")).toString(), QStringLiteral("The database said no."));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DatabaseAnswers,
    ::testing::Values(FailureCase { "Unavailable", DatabaseError::Kind::Unavailable, 503, "database_unavailable", "1" },
        FailureCase { "Busy", DatabaseError::Kind::Busy, 503, "database_busy", "1" },
        FailureCase { "Failed", DatabaseError::Kind::Failed, 500, "database_error", "" },
        FailureCase { "SchemaTooNew", DatabaseError::Kind::SchemaTooNew, 500, "schema_too_new", "" },
        FailureCase { "NotTheDatabase", std::nullopt, 500, "internal_error", "" }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(DatabaseAnswersOfTheTokenLookup, AnUnreachableDatabaseIsTryAgainNotLoggedOut)
{
    HttpServer::Settings settings;
    settings.threads = 1;
    attachDatabase(settings);
    // The failure is raised in the lookup, before there is a session, so the handler of /list is
    // not what produces the answer. A 401 here would make a client drop a token that is still
    // good.
    HttpServer server(
        [](const QString&) -> std::optional<Session> {
            throw DatabaseError(DatabaseError::Kind::Unavailable, QStringLiteral("The database cannot be reached."));
        },
        settings);
    server.get("/list", [](const ApiRequest&) { return Reply::json({}); });
    const int port = server.bind(QStringLiteral("127.0.0.1"), 0);
    ASSERT_GT(port, 0);
    std::thread serving([&server] { server.run(); });
    RawConnection connection(port);
    // The token's text does not matter, as the lookup throws whatever it is given, but the route
    // needs one for the lookup to be asked.
    ASSERT_TRUE(connection.write("GET /list HTTP/1.1\r\nHost: test\r\nAuthorization: Bearer any\r\n\r\n"));
    const RawConnection::Answer answer = connection.read();
    EXPECT_EQ(answer.status, 503) << answer.body;
    EXPECT_EQ(answer.header("Retry-After"), "1");
    EXPECT_NE(answer.body.find("database_unavailable"), std::string::npos) << answer.body;
    server.stop();
    serving.join();
}

} // namespace
