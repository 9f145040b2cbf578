// What the tests start outside themselves, the PostgreSQL server and the backends, ends
// with the test program, also when the program dies without cleaning up after itself; a
// test run's shared server ends with the run's cleanup, or with ctest when that never comes.
#include "harness/BackendProcess.h"
#include "harness/PostgresServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr auto kProbeVariable = "GRN_TEST_CLEANUP_PROBE";

bool listening(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    return socket.waitForConnected(500);
}

} // namespace

// Run only by the test below, in a program of its own that it lets die.
TEST(CleanupProbe, StartsAServerAndABackendThenDies)
{
    const QString notes = qEnvironmentVariable(kProbeVariable);
    if (notes.isEmpty())
        GTEST_SKIP() << "started by CleanupTest only";
    QString error;
    PostgresServer* server = PostgresServer::shared(&error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    auto* backend = new BackendProcess; // never stopped: dying with it running is the point
    ASSERT_TRUE(backend->start({ QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                                   QStringLiteral("sqlite:") + QDir::tempPath() + QStringLiteral("/probe.sqlite") },
        &error))
        << error.toStdString();
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("%1\n%2\n%3\n").arg(server->port()).arg(server->folder()).arg(backend->port()).toUtf8());
    file.close();
    std::_Exit(3);
}

TEST(CleanupTest, AProgramThatDiesTakesItsPostgresServerAndBackendsAlong)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The probe's own temporary folders go in here; the server's folder must be reachable
    // for the postgres user.
    QFile::setPermissions(folder.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    const QString notes = folder.filePath(QStringLiteral("probe-notes"));
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kProbeVariable), notes);
    environment.insert(QStringLiteral("TMPDIR"), folder.path());
    // The probe starts a server of its own, not the run's.
    environment.remove(QLatin1String(PostgresServer::kRunVariable));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=CleanupProbe.*"), QStringLiteral("--gtest_brief=1") });
    ASSERT_TRUE(probe.waitForFinished(180000));
    const QByteArray output = probe.readAll();
    ASSERT_EQ(probe.exitCode(), 3) << output.toStdString();

    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << output.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    const int serverPort = lines[0].toInt();
    const QString serverFolder = lines[1];
    const int backendPort = lines[2].toInt();
    ASSERT_GT(serverPort, 0);
    ASSERT_GT(backendPort, 0);

    QElapsedTimer clock;
    clock.start();
    while (
        clock.elapsed() < 60000 && (listening(serverPort) || listening(backendPort) || QFileInfo::exists(serverFolder)))
        QThread::msleep(200);
    EXPECT_FALSE(listening(serverPort)) << "the PostgreSQL server outlived the program that started it";
    EXPECT_FALSE(QFileInfo::exists(serverFolder)) << "the PostgreSQL server's folder was left behind";
    EXPECT_FALSE(listening(backendPort)) << "the backend outlived the program that started it";
}

/// How a test run ends for its shared server: its cleanup asks, or ctest is gone.
enum class RunEnd { Cleanup, RunProcessGone };

class RunServerTest : public ::testing::TestWithParam<RunEnd> { };

TEST_P(RunServerTest, TheRunsServerEndsWithTheRun)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString addressFile = folder.filePath(QStringLiteral("address"));
    // Stands in for ctest, the process whose end the server's watchdog waits for.
    QProcess run;
    run.start(QStringLiteral("sleep"), { QStringLiteral("600") });
    ASSERT_TRUE(run.waitForStarted());
    QString error;
    ASSERT_TRUE(PostgresServer::startForRun(addressFile, run.processId(), &error)) << error.toStdString();

    QFile file(addressFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    const int serverPort = lines[0].toInt();
    const QString serverFolder = lines[1];
    ASSERT_TRUE(listening(serverPort));
    {
        // As a test program of the run uses it.
        const std::unique_ptr<PostgresServer> attached = PostgresServer::attach(addressFile, &error);
        ASSERT_NE(attached, nullptr) << error.toStdString();
        EXPECT_EQ(attached->port(), serverPort);
        EXPECT_FALSE(attached->createDatabase(QStringLiteral("run_check"), &error).isEmpty()) << error.toStdString();
    }
    EXPECT_TRUE(listening(serverPort)) << "a program of the run stopped the run's server";

    if (GetParam() == RunEnd::Cleanup) {
        EXPECT_TRUE(PostgresServer::stopForRun(addressFile, &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(addressFile));
    } else {
        run.kill();
        run.waitForFinished();
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000 && (listening(serverPort) || QFileInfo::exists(serverFolder)))
        QThread::msleep(200);
    EXPECT_FALSE(listening(serverPort)) << "the run's PostgreSQL server outlived the run";
    EXPECT_FALSE(QFileInfo::exists(serverFolder)) << "the run's PostgreSQL server's folder was left behind";
}

INSTANTIATE_TEST_SUITE_P(Ends, RunServerTest, ::testing::Values(RunEnd::Cleanup, RunEnd::RunProcessGone),
    [](const ::testing::TestParamInfo<RunEnd>& info) {
        return info.param == RunEnd::Cleanup ? "Cleanup" : "RunProcessGone";
    });
