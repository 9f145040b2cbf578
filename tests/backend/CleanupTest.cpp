// What the tests start outside themselves, the PostgreSQL server and the backends, ends
// with the test program, also when the program dies without cleaning up after itself.
#include "tests/backend/BackendProcess.h"
#include "tests/backend/PostgresServer.h"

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
