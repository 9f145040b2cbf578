// Password guessing is slowed down: after a few failures for a user name, or from one
// client address, the login answers 429 with Retry-After (even to the right password),
// the wait doubles up to its cap, a success clears the user name's count, and the counts
// live in the database, so a restart does not forget them.
#include "tests/backend/OwnBackend.h"
#include "tests/support/PrintTo.h"

#include <thread>

namespace {

class LoginThrottleTest : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_backend.start(GetParam(),
            { QStringLiteral("--login-failures-per-user"), QStringLiteral("3"),
                QStringLiteral("--login-failures-per-address"), QStringLiteral("8"),
                QStringLiteral("--login-lockout-seconds"), QStringLiteral("2"),
                QStringLiteral("--login-lockout-max-seconds"), QStringLiteral("4") },
            &error))
            << error.toStdString();
    }
    void TearDown() override { EXPECT_EQ(m_backend.stop(), 0); }

    ApiResponse login(const QString& user, const QString& password) const
    {
        return m_backend.api().post("/auth/v1/login",
            toJson({ { QStringLiteral("user_name"), user }, { QStringLiteral("password"), password } }), QString());
    }
    ApiResponse wrong(const char* user) const
    {
        return login(QString::fromLatin1(user), QStringLiteral("a-wrong-guess"));
    }
    ApiResponse right(const char* user) const { return login(QString::fromLatin1(user), DemoBackend::password()); }

    /// Waits out the Retry-After of a refusal.
    static void waitOut(const ApiResponse& refusal)
    {
        const int seconds = std::stoi(refusal.header("Retry-After"));
        std::this_thread::sleep_for(std::chrono::milliseconds(seconds * 1000 + 300));
    }

    static void expectHeldBack(const ApiResponse& answer, const char* retryAfter)
    {
        EXPECT_EQ(answer.status, 429) << answer.body;
        EXPECT_EQ(answer.errorCode(), QStringLiteral("too_many_attempts"));
        EXPECT_EQ(answer.header("Retry-After"), retryAfter);
        EXPECT_FALSE(answer.json.contains(QStringLiteral("token")));
    }

    OwnBackend m_backend;
};

TEST_P(LoginThrottleTest, AfterAFewFailuresANameWaitsAndASuccessStartsItAfresh)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(wrong("clerk").status, 401);
    const ApiResponse heldBack = right("clerk");
    expectHeldBack(heldBack, "2");
    EXPECT_EQ(right("reviewer").status, 200) << "another user name is not held back";

    waitOut(heldBack);
    EXPECT_EQ(right("clerk").status, 200);
    // The success cleared the count: three more failures before the next wait.
    EXPECT_EQ(wrong("clerk").status, 401);
    EXPECT_EQ(wrong("clerk").status, 401);
    EXPECT_EQ(wrong("clerk").status, 401);
    expectHeldBack(wrong("clerk"), "2");
}

TEST_P(LoginThrottleTest, TheWaitDoublesToItsCapAndOutlivesARestart)
{
    for (int i = 0; i < 3; ++i)
        wrong("inspector");
    const ApiResponse first = wrong("inspector");
    expectHeldBack(first, "2");
    waitOut(first);
    EXPECT_EQ(wrong("inspector").status, 401);
    const ApiResponse doubled = right("inspector");
    expectHeldBack(doubled, "4");

    ASSERT_EQ(m_backend.stop(), 0);
    QString error;
    ASSERT_TRUE(m_backend.restart(&error)) << error.toStdString();
    const ApiResponse afterRestart = right("inspector");
    EXPECT_EQ(afterRestart.status, 429) << "the count was kept in memory only";

    waitOut(afterRestart);
    EXPECT_EQ(wrong("inspector").status, 401);
    expectHeldBack(right("inspector"), "4");
}

TEST_P(LoginThrottleTest, ManyNamesFromOneAddressAreHeldBackToo)
{
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(wrong(("nobody-" + std::to_string(i)).c_str()).status, 401);
    const ApiResponse known = right("approver");
    const ApiResponse unknown = wrong("nobody-else");
    expectHeldBack(known, "2");
    expectHeldBack(unknown, "2");
    EXPECT_EQ(known.errorCode(), unknown.errorCode());
}

INSTANTIATE_TEST_SUITE_P(Databases, LoginThrottleTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
