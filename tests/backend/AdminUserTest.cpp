// Users made and changed through `grn-backend user` on the demo database while its
// backend serves: a new user logs in, a role opens and releases, a deactivated user's
// sessions end on the serving backend, a password never comes from an argument,
// and a chain's step naming an employee is taken by the user linked to that employee.
#include "tests/backend/AdminRun.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace {

// The commands run in a process of their own against the database the fixture's backend is
// serving, so a change made by user() has to reach that backend through the database.
class AdminUserTest : public BackendTest {
protected:
    AdminRun user(const QStringList& arguments, const QByteArray& input = {}) const
    {
        return AdminRun::run(databaseUrl(), QStringList { QStringLiteral("user") } + arguments, input);
    }
};

TEST_P(AdminUserTest, AUserAddedLogsInTakesARoleAndIsShutOutAtOnceWhenDeactivated)
{
    // The password is passed as a file, and neither output stream may repeat it.
    const AdminRun added = user({ QStringLiteral("add"), QStringLiteral("rina"), QStringLiteral("--full-name"),
        QStringLiteral("Rina Kusuma"), QStringLiteral("--employee"), QStringLiteral("E-0008"),
        QStringLiteral("--password-file"), DemoBackend::passwordFile() });
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_FALSE(added.out.contains(DemoBackend::password()));
    EXPECT_FALSE(added.err.contains(DemoBackend::password()));
    // Exit code 1 stands for a well-formed command that was refused; the tests below expect 2
    // where the arguments themselves are wrong.
    EXPECT_EQ(user({ QStringLiteral("add"), QStringLiteral("rina"), QStringLiteral("--password-file"),
                       DemoBackend::passwordFile() })
                  .exitCode,
        1)
        << "a second user of one name";

    // This one session is used until the deactivation, so later changes to the user are seen on a
    // login that already exists.
    const QString session = api().login(QStringLiteral("rina"), DemoBackend::password());
    ASSERT_FALSE(session.isEmpty());
    const QJsonObject note = createNote(QStringLiteral("PO-2502-001"), { 1 });
    const std::string release = notePath(idOf(note)) + "/status";
    const QByteArray body = R"({"auth_action":2,"from_status":1})";
    // The same request is sent twice with the same token: 403 before set-role and 200 after it, so
    // a new role takes effect without a new login.
    EXPECT_EQ(api().patch(release, body, session).status, 403) << "no role yet";
    ASSERT_EQ(user({ QStringLiteral("set-role"), QStringLiteral("rina"), QStringLiteral("clerk") }).exitCode, 0);
    EXPECT_EQ(api().patch(release, body, session).status, 200);

    const AdminRun listed = user({ QStringLiteral("list") });
    ASSERT_EQ(listed.exitCode, 0);
    const QStringList rows = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The heading counts as a row, so seven rows mean at least six below it.
    ASSERT_GE(rows.size(), 7);
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("name"))) << rows.first().toStdString();
    // The space after the name keeps a longer name, such as "rinata", from matching.
    const auto row = std::find_if(rows.begin(), rows.end(), [](const QString& r) { return r.startsWith(u"rina "); });
    ASSERT_NE(row, rows.end());
    // Columns are split at two or more spaces, so the single space in "Rina Kusuma" does not break
    // that cell in two.
    const QStringList cells = row->split(QRegularExpression(QStringLiteral("\\s{2,}")));
    ASSERT_GE(cells.size(), 6) << row->toStdString();
    EXPECT_EQ(cells.mid(0, 5),
        (QStringList { QStringLiteral("rina"), QStringLiteral("Rina Kusuma"), QStringLiteral("clerk"),
            QStringLiteral("E-0008"), QStringLiteral("yes") }));
    EXPECT_NE(cells.at(5), QStringLiteral("never")) << "rina logged in";

    ASSERT_EQ(user({ QStringLiteral("deactivate"), QStringLiteral("rina") }).exitCode, 0);
    // A backend trusts a session it verified for a second at most.
    int status = 0;
    // Asks up to 30 times with 100 ms between tries, about three seconds in all, which leaves room
    // for the second in which the old session may still pass. The loop ends at the first 401.
    for (int i = 0; i < 30 && status != 401; ++i) {
        status = api().get("/vek/v1/trans/grn", session).status;
        if (status != 401)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(status, 401) << "the session ended";
    // Deactivation blocks new logins as well as the open session; activating the user again makes
    // the old password work without setting it anew.
    EXPECT_TRUE(api().login(QStringLiteral("rina"), DemoBackend::password()).isEmpty());
    ASSERT_EQ(user({ QStringLiteral("activate"), QStringLiteral("rina") }).exitCode, 0);
    EXPECT_FALSE(api().login(QStringLiteral("rina"), DemoBackend::password()).isEmpty());
}

TEST_P(AdminUserTest, APasswordComesFromAFileOrATerminalNeverFromAnArgument)
{
    const AdminRun argument = user({ QStringLiteral("add"), QStringLiteral("sam"), QStringLiteral("--password"),
        QStringLiteral("secret-secret") });
    EXPECT_EQ(argument.exitCode, 2);
    // AdminRun::run() writes the input to a pipe, which is no terminal, so the password offered
    // there is not taken and the message points to the option to use.
    const AdminRun noTerminal = user({ QStringLiteral("add"), QStringLiteral("sam") }, "secret-secret\n");
    EXPECT_EQ(noTerminal.exitCode, 1);
    EXPECT_TRUE(noTerminal.err.contains(QStringLiteral("--password-file"))) << noTerminal.err.toStdString();
    // Neither of the two attempts may leave a user behind.
    EXPECT_TRUE(firstRow(QStringLiteral("SELECT 1 FROM users WHERE user_name = 'sam'")).isEmpty());

    QTemporaryDir folder;
    const QString shortFile = folder.filePath(QStringLiteral("short"));
    QFile out(shortFile);
    out.open(QIODevice::WriteOnly);
    // Seven characters before the line end are too few for a password.
    out.write("seven77\n");
    // Closed before the command runs, because buffered bytes might otherwise not be in the file
    // when the other process reads it.
    out.close();
    EXPECT_EQ(
        user({ QStringLiteral("set-password"), QStringLiteral("clerk"), QStringLiteral("--password-file"), shortFile })
            .exitCode,
        1);
    EXPECT_FALSE(api().login(QStringLiteral("clerk"), DemoBackend::password()).isEmpty()) << "unchanged";
}

TEST_P(AdminUserTest, TheLastActiveAdministratorStays)
{
    // With admin the only active administrator, deactivating and taking the role away are both
    // refused.
    EXPECT_EQ(user({ QStringLiteral("deactivate"), QStringLiteral("admin") }).exitCode, 1);
    EXPECT_EQ(user({ QStringLiteral("set-role"), QStringLiteral("admin"), QStringLiteral("clerk") }).exitCode, 1);
    // An unknown user gives 1, an unknown role 2: the role is checked as part of the arguments.
    EXPECT_EQ(user({ QStringLiteral("set-role"), QStringLiteral("nobody"), QStringLiteral("clerk") }).exitCode, 1);
    EXPECT_EQ(user({ QStringLiteral("set-role"), QStringLiteral("clerk"), QStringLiteral("boss") }).exitCode, 2);
    EXPECT_FALSE(api().login(QStringLiteral("admin"), DemoBackend::password()).isEmpty());
}

TEST_P(AdminUserTest, AChainStepNamingAnEmployeeIsTakenByTheUserLinkedToThatEmployee)
{
    QTemporaryDir folder;
    const QString chain = folder.filePath(QStringLiteral("chains.csv"));
    QFile out(chain);
    out.open(QIODevice::WriteOnly);
    // The steps name employees and no users, so who may decide depends on the links between the
    // two.
    out.write("project,step,name,employee\nPRJ-2501,1,inspection,E-0005\nPRJ-2501,2,review,E-0003\n"
              "PRJ-2501,3,approval,E-0004\n");
    out.close();
    const AdminRun imported
        = AdminRun::run(databaseUrl(), { QStringLiteral("import"), QStringLiteral("chains"), chain });
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Three rows of one project count as one chain, and it is reported as changed because the
    // project already had one.
    EXPECT_TRUE(imported.out.contains(QStringLiteral("0 added, 1 changed"))) << imported.out.toStdString();

    // The chain came first; the user linked to its employee later.
    ASSERT_EQ(user({ QStringLiteral("add"), QStringLiteral("eka"), QStringLiteral("--password-file"),
                       DemoBackend::passwordFile() })
                  .exitCode,
        0);
    const QJsonObject note = createNote(QStringLiteral("PO-2501-002"), { 1 });
    const qint64 grnId = idOf(note);
    // The note has to be released and inspected before a chain step can be decided. A refused
    // decision leaves it where it was, so the same request can be repeated below by other users.
    ASSERT_EQ(setStatus(grnId, 2, "clerk").status, 200);
    ASSERT_EQ(inspect(grnId, "admin").status, 200);
    EXPECT_EQ(decide(grnId, "approve", "eka", {}, 3).status, 403) << "not linked yet";
    // The note existed before this link, yet the next decisions follow it: the step's employee is
    // matched to a user when the decision is made.
    ASSERT_EQ(user({ QStringLiteral("link-employee"), QStringLiteral("eka"), QStringLiteral("E-0005") }).exitCode, 0);
    EXPECT_EQ(decide(grnId, "approve", "inspector", {}, 3).status, 403) << "the chain names Eka now";
    const ApiResponse taken = decide(grnId, "approve", "eka", {}, 3);
    ASSERT_EQ(taken.status, 200) << taken.body;
    EXPECT_EQ(statusOf(taken.json), 4);
}

// Every test runs on SQLite and on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Databases, AdminUserTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
