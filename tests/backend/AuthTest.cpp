// Login, bearer tokens and who may call what.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

// A suite name of its own, so that these tests are instantiated per database separately from other
// users of the fixture.
class AuthTest : public BackendTest { };

TEST_P(AuthTest, LoginWithTheDemoPasswordGivesABearerToken)
{
    const ApiResponse login = api().post("/auth/v1/login",
        toJson({ { QStringLiteral("user_name"), QStringLiteral("admin") },
            { QStringLiteral("password"), DemoBackend::password() } }),
        QString());
    // Fatal on purpose: without a 200 the checks on the token below would only add noise.
    ASSERT_EQ(login.status, 200) << login.body;
    const QString token = login.json[QStringLiteral("token")].toString();
    EXPECT_GE(token.size(), 40);
    EXPECT_TRUE(login.json[QStringLiteral("is_admin")].toBool());
    // Using the token on a guarded path shows that the server accepts it, not just that it has a
    // plausible length.
    EXPECT_EQ(api().get("/lirk/v1/lookup/data-status?key=grn_status", token).status, 200);
}

// One login has a known name with a wrong password, the other an unknown name with the valid
// password. Comparing the whole JSON makes sure the answer does not tell which of the two was
// wrong.
TEST_P(AuthTest, WrongPasswordsAndUnknownUsersGetTheSameRefusal)
{
    const ApiResponse wrong = api().post("/auth/v1/login",
        toJson({ { QStringLiteral("user_name"), QStringLiteral("clerk") },
            { QStringLiteral("password"), QStringLiteral("x") } }),
        QString());
    const ApiResponse unknown = api().post("/auth/v1/login",
        toJson({ { QStringLiteral("user_name"), QStringLiteral("nobody") },
            { QStringLiteral("password"), DemoBackend::password() } }),
        QString());
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(unknown.status, 401);
    EXPECT_EQ(wrong.errorCode(), QStringLiteral("unauthorized"));
    EXPECT_EQ(wrong.json, unknown.json);
    EXPECT_FALSE(wrong.json.contains(QStringLiteral("token")));
}

TEST_P(AuthTest, LoginBodyIsCheckedMemberByMember)
{
    // One member has the wrong type and the other is absent; both must be named in the same
    // answer, so checking may not stop at the first problem.
    const ApiResponse missing = api().post("/auth/v1/login", toJson({ { QStringLiteral("user_name"), 5 } }), QString());
    EXPECT_EQ(missing.status, 400);
    EXPECT_TRUE(missing.errorFields().contains(QStringLiteral("user_name")));
    EXPECT_TRUE(missing.errorFields().contains(QStringLiteral("password")));
}

TEST_P(AuthTest, LogoutEndsTheToken)
{
    // Logs in directly instead of calling token(): that one is cached for the whole process, and
    // logging it out would leave later tests with a dead token.
    const QString token = api().login(QStringLiteral("reviewer"), DemoBackend::password());
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(api().post("/auth/v1/logout", QByteArray(), token).status, 200);
    EXPECT_EQ(api().get("/vek/v1/trans/grn", token).status, 401);
}

TEST_P(AuthTest, TheLogNamesRequestsButNeverTokensOrPasswords)
{
    const QString token = api().login(QStringLiteral("approver"), DemoBackend::password());
    ASSERT_FALSE(token.isEmpty());
    ASSERT_EQ(api().get("/vek/v1/trans/grn?status=1", token).status, 200);
    // The answer is not checked; the call is only there to give the server a wrong password that
    // it could log.
    api().post("/auth/v1/login",
        toJson({ { QStringLiteral("user_name"), QStringLiteral("approver") },
            { QStringLiteral("password"), QStringLiteral("a-wrong-secret-guess") } }),
        QString());
    const QString log = backendLog();
    // The request carried "?status=1", yet the expected text has the arrow right after the path,
    // so the entry must leave out the query.
    EXPECT_TRUE(log.contains(QStringLiteral("GET /vek/v1/trans/grn -> 200")));
    EXPECT_FALSE(log.contains(token));
    EXPECT_FALSE(log.contains(DemoBackend::password()));
    EXPECT_FALSE(log.contains(QStringLiteral("a-wrong-secret-guess")));
}

// One request that must be refused; path may include a query.
struct GuardedPath {
    const char* method;
    const char* path;
};

// The parameter is a pair of database and path, so BackendTest, which takes a DbKind alone, cannot
// be the base; the test fetches its backend itself.
class GuardedPathTest : public ::testing::TestWithParam<std::tuple<DbKind, GuardedPath>> { };

// Every path but the login refuses a caller without a valid token, before it reads anything.
TEST_P(GuardedPathTest, AnswersUnauthorizedWithoutAValidToken)
{
    const auto [kind, guarded] = GetParam();
    QString error;
    DemoBackend* backend = DemoBackend::get(kind, &error);
    ASSERT_NE(backend, nullptr) << error.toStdString();
    const std::string method = guarded.method;
    // With the empty token send() leaves out the Authorization header; the second one goes out as
    // a well-formed bearer token the server never issued.
    for (const QString& token : { QString(), QStringLiteral("not-a-token-of-this-server") }) {
        ApiResponse response;
        if (method == "GET")
            response = backend->api().get(guarded.path, token);
        else if (method == "POST")
            response = backend->api().post(guarded.path, "{}", token);
        else if (method == "PATCH")
            response = backend->api().patch(guarded.path, "{}", token);
        else
            response = backend->api().remove(guarded.path, token);
        // The bodies are empty JSON objects and one path does not exist, so a 401 here also shows
        // that the token is checked before the body and the route.
        EXPECT_EQ(response.status, 401) << method << ' ' << guarded.path;
        EXPECT_EQ(response.errorCode(), QStringLiteral("unauthorized"));
    }
}

// Two databases times twenty paths make forty cases. A new guarded route needs its own entry here
// to be covered.
INSTANTIATE_TEST_SUITE_P(Databases, GuardedPathTest,
    ::testing::Combine(::testing::Values(DbKind::Sqlite, DbKind::Postgres),
        ::testing::Values(GuardedPath { "GET", "/vek/v1/trans/grn?status=1" },
            GuardedPath { "GET", "/vek/v1/trans/grn/1" }, GuardedPath { "POST", "/vek/v1/trans/grn" },
            GuardedPath { "PATCH", "/vek/v1/trans/grn/1" }, GuardedPath { "DELETE", "/vek/v1/trans/grn/1" },
            GuardedPath { "PATCH", "/vek/v1/trans/grn/1/status" },
            GuardedPath { "PATCH", "/vek/v1/trans/grn/1/inspection" },
            GuardedPath { "GET", "/vek/v1/trans/grn/po/browse" },
            GuardedPath { "GET", "/vek/v1/trans/grn/po/items?po_id=1" },
            GuardedPath { "GET", "/vek/v1/trans/grn/status/list" },
            GuardedPath { "GET", "/kel/v1/master/tr-auth/default?tr_code=GRN&cc_prj_id=1" },
            GuardedPath { "GET", "/pon/v1/master/employees" }, GuardedPath { "GET", "/dru/v1/master/vendors" },
            GuardedPath { "GET", "/zu/v1/lookup/project-cc" },
            GuardedPath { "GET", "/dru/v1/master/locations?mode=lookup" },
            GuardedPath { "GET", "/lirk/v1/lookup/data-status?key=grn_status" },
            GuardedPath { "GET", "/lirk/v1/lookup/tr-codes?code=GRN" },
            GuardedPath { "GET", "/vek/v1/report/grn?mode=3&type_id=2&year=2025" },
            GuardedPath { "POST", "/auth/v1/logout" }, GuardedPath { "GET", "/no/such/path" })),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores. "Sqlite_" + "GET" +
        // "/vek/v1/trans/grn/1" at index 1 becomes "Sqlite_GET_vek_v1_trans_grn_1_1". The index
        // keeps names unique even if two paths become equal after the replacement.
        std::string name = std::string(std::get<0>(info.param) == DbKind::Sqlite ? "Sqlite_" : "Postgres_")
            + std::get<1>(info.param).method + std::get<1>(info.param).path;
        // isalnum() is undefined for negative values, hence the cast to unsigned char.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name + "_" + std::to_string(info.index);
    });

INSTANTIATE_TEST_SUITE_P(Databases, AuthTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
