#include "harness/PostgresServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <pwd.h>
#include <unistd.h>
#include <utility>

namespace {

std::unique_ptr<PostgresServer> g_server;
QString g_failure;

QString findBinaries()
{
    // Debian keeps the server programs in a versioned folder that is not on PATH.
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(
        versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : versions) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool asRoot()
{
    return geteuid() == 0;
}

/// Runs one of the server's programs, as the postgres user when we are root.
bool runTool(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (asRoot())
        process.start(QStringLiteral("runuser"),
            QStringList { QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program }
                + arguments);
    else
        process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000) || process.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

/// The watchdog: waits for its input to end (which only the program's exit brings) or,
/// given a run's process, for that process to end or the stop file to appear; then stops
/// the server and removes its folder. The data goes, so the stop skips the shutdown
/// checkpoint, which after a run's hundreds of databases takes half a minute.
const QString& watchdogScript()
{
    static const QString script
        = QStringLiteral("if [ -n \"$5\" ]; then\n"
                         "  while kill -0 \"$5\" 2>/dev/null && [ ! -e \"$3/stop\" ]; do sleep 0.2; done\n"
                         "else read line; fi\n"
                         "if [ \"$4\" = root ]; then runuser -u postgres -- \"$1\" -D \"$2\" -m immediate -w stop;\n"
                         "else \"$1\" -D \"$2\" -m immediate -w stop; fi >/dev/null 2>&1\n"
                         "rm -rf \"$3\"\n");
    return script;
}

QStringList readAddressFile(const QString& addressFile)
{
    QFile file(addressFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

PostgresServer* PostgresServer::shared(QString* error)
{
    if (!g_server && g_failure.isEmpty()) {
        const QString runFile = qEnvironmentVariable(kRunVariable);
        if (!runFile.isEmpty()) {
            g_server = attach(runFile, &g_failure);
        } else {
            std::unique_ptr<PostgresServer> server(new PostgresServer);
            if (server->start(&g_failure))
                g_server = std::move(server);
        }
    }
    *error = g_failure;
    return g_server.get();
}

std::unique_ptr<PostgresServer> PostgresServer::attach(const QString& addressFile, QString* error)
{
    const QStringList lines = readAddressFile(addressFile);
    std::unique_ptr<PostgresServer> server(new PostgresServer);
    server->m_port = lines.value(0).toInt();
    server->m_runFolder = lines.value(1);
    if (server->m_port <= 0 || server->m_runFolder.isEmpty() || !QFileInfo::exists(server->m_runFolder)) {
        *error = QStringLiteral("the test run's PostgreSQL server (%1 names %2) is not running: did the test "
                                "backend_postgres_start fail?")
                     .arg(QLatin1String(kRunVariable), addressFile);
        return nullptr;
    }
    return server;
}

bool PostgresServer::startForRun(const QString& addressFile, qint64 runPid, QString* error)
{
    QFile::remove(addressFile);
    std::unique_ptr<PostgresServer> server(new PostgresServer);
    if (!server->start(error, runPid))
        return false;
    QSaveFile file(addressFile);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QStringLiteral("%1\n%2\n").arg(server->m_port).arg(server->folder()).toUtf8()) < 0
        || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(addressFile);
        return false; // the server stops as this object goes
    }
    // From here the watchdog alone stops it.
    server->m_running = false;
    server->m_folder->setAutoRemove(false);
    server->m_folder.reset();
    return true;
}

bool PostgresServer::stopForRun(const QString& addressFile, QString* error)
{
    const QStringList lines = readAddressFile(addressFile);
    if (lines.size() < 2)
        return true; // its start failed, and said so
    const QString folder = lines[1];
    QFile stop(folder + QStringLiteral("/stop"));
    if (QFileInfo::exists(folder) && !stop.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot ask the watchdog of the server in %1 to stop it").arg(folder);
        return false;
    }
    stop.close();
    QElapsedTimer clock;
    clock.start();
    while (QFileInfo::exists(folder) && clock.elapsed() < 120000)
        QThread::msleep(100);
    if (QFileInfo::exists(folder)) {
        *error = QStringLiteral("the PostgreSQL server in %1 was not stopped within two minutes").arg(folder);
        return false;
    }
    QFile::remove(addressFile);
    return true;
}

void PostgresServer::stopShared()
{
    g_server.reset();
}

std::unique_ptr<PostgresServer> PostgresServer::startOwn(QString* error)
{
    std::unique_ptr<PostgresServer> server(new PostgresServer);
    if (!server->start(error))
        return nullptr;
    return server;
}

bool PostgresServer::restart(QString* error)
{
    return runTool(m_binaries + QStringLiteral("/pg_ctl"),
        { QStringLiteral("-D"), m_folder->filePath(QStringLiteral("data")), QStringLiteral("-o"), m_settings,
            QStringLiteral("-l"), m_folder->filePath(QStringLiteral("server.log")), QStringLiteral("-m"),
            QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
            QStringLiteral("restart") },
        error);
}

bool PostgresServer::halt(QString* error)
{
    return runTool(m_binaries + QStringLiteral("/pg_ctl"),
        { QStringLiteral("-D"), m_folder->filePath(QStringLiteral("data")), QStringLiteral("-m"),
            QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop") },
        error);
}

bool PostgresServer::resume(QString* error)
{
    return runTool(m_binaries + QStringLiteral("/pg_ctl"),
        { QStringLiteral("-D"), m_folder->filePath(QStringLiteral("data")), QStringLiteral("-o"), m_settings,
            QStringLiteral("-l"), m_folder->filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
            QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start") },
        error);
}

PostgresServer::~PostgresServer()
{
    // The run's server lives on; what this program made on it goes (when Qt still can).
    if (!m_folder && QCoreApplication::instance())
        dropCreated();
    stop();
}

bool PostgresServer::start(QString* error, qint64 runPid)
{
    m_binaries = findBinaries();
    if (m_binaries.isEmpty()) {
        *error = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql/*/bin; install the "
                                "package postgresql (scripts/install-deps does)");
        return false;
    }
    // A run's server makes and drops hundreds of databases of some three hundred files
    // each: in memory that is nothing, on a disk it is a minute of removing at the end.
    const QString memory = QStringLiteral("/dev/shm");
    const QString base
        = runPid > 0 && QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
    m_folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/grn-pg-XXXXXX"));
    if (!m_folder->isValid()) {
        *error = QStringLiteral("cannot create a temporary folder in %1").arg(base);
        return false;
    }
    if (asRoot()) {
        const passwd* postgres = getpwnam("postgres");
        if (!postgres) {
            *error = QStringLiteral("running as root, but there is no postgres user to run the server as");
            return false;
        }
        if (chown(QFile::encodeName(m_folder->path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            *error = QStringLiteral("cannot hand %1 to the postgres user").arg(m_folder->path());
            return false;
        }
    }
    // The watchdog first, so that a program killed while its server is being made leaves
    // no folder behind either.
    if (!(runPid > 0 ? watchRun(runPid, error) : watch(error)))
        return false;
    const QString data = m_folder->filePath(QStringLiteral("data"));
    if (!runTool(m_binaries + QStringLiteral("/initdb"),
            { QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync"),
                QStringLiteral("--no-locale") },
            error))
        return false;
    m_port = freePort();
    // A run's server serves the backends of every test program running at the same time;
    // each new database writes its template's pages to the log, which is kept short.
    m_settings = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                                "-c synchronous_commit=off -c full_page_writes=off -c max_connections=400 "
                                "-c max_wal_size=256MB")
                     .arg(m_port)
                     .arg(m_folder->path());
    m_running = runTool(m_binaries + QStringLiteral("/pg_ctl"),
        { QStringLiteral("-D"), data, QStringLiteral("-o"), m_settings, QStringLiteral("-l"),
            m_folder->filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
            QStringLiteral("60"), QStringLiteral("start") },
        error);
    return m_running;
}

QStringList PostgresServer::watchdogArguments(qint64 runPid) const
{
    return { QStringLiteral("-c"), watchdogScript(), QStringLiteral("sh"), m_binaries + QStringLiteral("/pg_ctl"),
        m_folder->filePath(QStringLiteral("data")), m_folder->path(),
        asRoot() ? QStringLiteral("root") : QStringLiteral("user"), runPid > 0 ? QString::number(runPid) : QString() };
}

bool PostgresServer::watch(QString* error)
{
    m_folder->setAutoRemove(false);
    // Out of the test program's process group, so a Ctrl-C that ends the program spares it.
    m_watchdog.setChildProcessModifier([] { ::setsid(); });
    m_watchdog.setStandardOutputFile(QProcess::nullDevice());
    m_watchdog.setStandardErrorFile(QProcess::nullDevice());
    m_watchdog.start(QStringLiteral("/bin/sh"), watchdogArguments(0));
    if (!m_watchdog.waitForStarted(10000)) {
        m_folder->setAutoRemove(true);
        *error = QStringLiteral("cannot start the watchdog of the PostgreSQL server: %1").arg(m_watchdog.errorString());
        return false;
    }
    return true;
}

bool PostgresServer::watchRun(qint64 runPid, QString* error)
{
    // Detached and in a session of its own, it outlives this program and a Ctrl-C to ctest.
    QProcess watchdog;
    watchdog.setProgram(QStringLiteral("setsid"));
    watchdog.setArguments(QStringList { QStringLiteral("/bin/sh") } + watchdogArguments(runPid));
    watchdog.setStandardInputFile(QProcess::nullDevice());
    watchdog.setStandardOutputFile(QProcess::nullDevice());
    watchdog.setStandardErrorFile(QProcess::nullDevice());
    if (!watchdog.startDetached()) {
        *error = QStringLiteral("cannot start the watchdog of the PostgreSQL server: %1").arg(watchdog.errorString());
        return false;
    }
    return true;
}

void PostgresServer::stop()
{
    const bool running = std::exchange(m_running, false);
    if (m_watchdog.state() != QProcess::NotRunning) {
        m_watchdog.closeWriteChannel();
        if (m_watchdog.waitForFinished(120000))
            return;
    }
    if (!m_folder)
        return;
    if (running) {
        QString error;
        runTool(m_binaries + QStringLiteral("/pg_ctl"),
            { QStringLiteral("-D"), m_folder->filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop") },
            &error);
    }
    m_folder->setAutoRemove(true);
}

bool PostgresServer::runAdmin(const QString& statement, QString* error) const
{
    const QString connection = QStringLiteral("grn-test-admin");
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        admin.setHostName(QStringLiteral("127.0.0.1"));
        admin.setPort(m_port);
        admin.setUserName(QStringLiteral("postgres"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            *error = admin.lastError().text();
        } else {
            QSqlQuery query(admin);
            if (!query.exec(statement))
                *error = query.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return error->isEmpty();
}

QString PostgresServer::createDatabase(const QString& prefix, QString* error)
{
    // Programs of one run create their databases on one server at the same time.
    static int count = 0;
    const QString name = QStringLiteral("%1_%2_%3_%4")
                             .arg(prefix)
                             .arg(QCoreApplication::applicationPid())
                             .arg(++count)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // The name is made above from the callers' constants, never outside input.
    if (!runAdmin(QStringLiteral("CREATE DATABASE %1").arg(name), error))
        return {};
    m_created << name;
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2").arg(m_port).arg(name);
}

void PostgresServer::dropCreated()
{
    // The connections of a backend that could not be stopped are ended with it.
    for (const QString& name : std::as_const(m_created)) {
        QString error;
        if (!runAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name), &error))
            qWarning("cannot drop the test database %s: %s", qPrintable(name), qPrintable(error));
    }
    m_created.clear();
}
