// Starting, restarting and stopping the backend, and its command line.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <signal.h>

// Starts the backend as a separate process, talks to it over HTTP, stops it and checks the exit
// code and the log. The restart tests run several processes one after another on the same scratch
// database, each stopped before the next starts, to see what outlives a process. The command line
// tests expect the process to end by itself with a certain code. Password files are written before
// the process that reads them is started.
class LifecycleTest : public ::testing::TestWithParam<DbKind> {
protected:
    // Holds the password files and is handed to the scratch database; it is deleted with the
    // fixture, so processes must be done with it by then.
    QTemporaryDir m_folder;

    QStringList serve(const QString& url, const QString& passwordFile)
    {
        return { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), url,
            QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"), passwordFile };
    }

    // The file ends in a newline that is not part of the password: the tests log in without it.
    // QFile closes when the function returns, so the content is on disk before a backend is given
    // the path.
    QString writePassword(const QString& name, const QString& password)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(password.toUtf8() + '\n');
        return path;
    }
};

TEST_P(LifecycleTest, ARestartKeepsTheDataMigratesNothingTwiceAndTakesANewDemoPassword)
{
    QString error;
    const auto url = ScratchDatabase::create(GetParam(), m_folder, &error);
    ASSERT_TRUE(url) << error.toStdString();
    qint64 created = 0;
    {
        BackendProcess first;
        ASSERT_TRUE(
            first.start(serve(*url, writePassword(QStringLiteral("one"), QStringLiteral("first-password"))), &error))
            << error.toStdString();
        {
            const ApiClient api(first.port());
            const QString token = api.login(QStringLiteral("clerk"), QStringLiteral("first-password"));
            ASSERT_FALSE(token.isEmpty());
            // Remembered for the comparison after the restart, where the same query must give the
            // same total.
            created = api.get("/vek/v1/trans/grn?status=0", token)
                          .json[QStringLiteral("paging")][QStringLiteral("total_rows")]
                          .toInt();
            EXPECT_GE(created, 7);
        }
        EXPECT_EQ(first.stop(SIGINT), 0) << first.log().toStdString();
    }
    // This time the password file is named by the environment instead of the option.
    BackendProcess second;
    const QString secondFile = writePassword(QStringLiteral("two"), QStringLiteral("second-password"));
    ASSERT_TRUE(second.start({ QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), *url,
                                 QStringLiteral("--seed-demo") },
        &error, { QStringLiteral("GRN_DEMO_PASSWORD_FILE=") + secondFile }))
        << error.toStdString();
    auto api = std::make_unique<ApiClient>(second.port());
    // The clerk already exists in this database, so the refusal shows that seeding again replaced
    // the password instead of keeping or adding one.
    EXPECT_TRUE(api->login(QStringLiteral("clerk"), QStringLiteral("first-password")).isEmpty());
    const QString token = api->login(QStringLiteral("clerk"), QStringLiteral("second-password"));
    ASSERT_FALSE(token.isEmpty());
    // The second start seeds too, so an equal total means that the demo notes were neither lost
    // nor added again.
    EXPECT_EQ(api->get("/vek/v1/trans/grn?status=0", token)
                  .json[QStringLiteral("paging")][QStringLiteral("total_rows")]
                  .toInt(),
        created);
    // Read from the database directly, as the API doesn't show it. With steps 1, 2 and 3 both
    // values are 3; a step recorded twice would give 4 and 3.
    const QVariantList steps
        = ScratchDatabase::firstRow(*url, QStringLiteral("SELECT COUNT(*), MAX(version) FROM schema_migrations"));
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].toInt(), steps[1].toInt());
    EXPECT_FALSE(second.log().contains(QStringLiteral("applying schema step")));
    // The client goes before the backend is stopped, as the inner block does for the first
    // process.
    api.reset();
    EXPECT_EQ(second.stop(), 0) << second.log().toStdString();
}

TEST_P(LifecycleTest, WithoutSeedingThereIsNoUserAndNoPassword)
{
    QString error;
    const auto url = ScratchDatabase::create(GetParam(), m_folder, &error);
    ASSERT_TRUE(url) << error.toStdString();
    BackendProcess backend;
    ASSERT_TRUE(backend.start({ QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), *url,
                                  QStringLiteral("--create-database") },
        &error))
        << error.toStdString();
    {
        const ApiClient api(backend.port());
        // Two names with four likely passwords each, the empty one included: all eight logins must
        // fail on a database that was created but not seeded.
        for (const char* user : { "admin", "clerk" })
            for (const char* password : { "", "admin", "password", "demo" })
                EXPECT_TRUE(api.login(QLatin1String(user), QLatin1String(password)).isEmpty())
                    << user << '/' << password;
    }
    EXPECT_EQ(backend.stop(), 0);

    // An administrator is made from the command line, with a password from a file.
    BackendProcess setter;
    // With --set-password the process does its work and exits with 0 instead of serving, so it is
    // run to its end and needs no stop.
    EXPECT_EQ(setter.runToEnd({ QStringLiteral("--db"), *url, QStringLiteral("--set-password"), QStringLiteral("boss"),
                  QStringLiteral("--admin"), QStringLiteral("--password-file"),
                  writePassword(QStringLiteral("boss"), QStringLiteral("boss-password")) }),
        0);
    BackendProcess again;
    // Neither seeding nor creation is asked for here, so the only source of this login is the
    // command run before.
    ASSERT_TRUE(again.start(
        { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), *url }, &error));
    {
        const ApiClient api(again.port());
        EXPECT_FALSE(api.login(QStringLiteral("boss"), QStringLiteral("boss-password")).isEmpty());
    }
    EXPECT_EQ(again.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, LifecycleTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

struct BadCommandLine {
    const char* name;
    QStringList arguments;
};

class CommandLineTest : public ::testing::TestWithParam<BadCommandLine> { };

TEST_P(CommandLineTest, AWrongCommandLineStopsWithAMessage)
{
    BackendProcess backend;
    // Exit code 2 stands for a command line that can't be used; the refused password file in the
    // last test ends with 1 instead.
    EXPECT_EQ(backend.runToEnd(GetParam().arguments), 2);
    EXPECT_FALSE(backend.log().trimmed().isEmpty());
}

// Each case has one thing wrong: a missing companion option, an unknown option, an unsupported
// database scheme, or a listen address without a port.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest,
    ::testing::Values(
        BadCommandLine { "SeedWithoutPassword",
            { QStringLiteral("--seed-demo"), QStringLiteral("--db"), QStringLiteral("sqlite:/nonexistent/x") } },
        BadCommandLine { "UnknownOption", { QStringLiteral("--no-such-option") } },
        BadCommandLine { "BadDatabase", { QStringLiteral("--db"), QStringLiteral("mysql://somewhere") } },
        BadCommandLine { "BadListen", { QStringLiteral("--listen"), QStringLiteral("localhost") } },
        BadCommandLine { "SetPasswordWithoutFile", { QStringLiteral("--set-password"), QStringLiteral("boss") } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DemoPassword, ATooShortPasswordFileIsRefused)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("short"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("short\n");
    // The file object lives on while the backend runs, so without this close the text could still
    // sit in its buffer and the backend would read an empty file.
    file.close();
    BackendProcess backend;
    // The options themselves are complete and well formed; only the content is wrong, five
    // characters where at least eight are needed.
    EXPECT_EQ(backend.runToEnd({ QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                  QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("db.sqlite")),
                  QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"), path }),
        1);
    EXPECT_TRUE(backend.log().contains(QStringLiteral("at least 8 characters")));
}
