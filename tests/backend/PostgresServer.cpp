/*
 * Sets up a private PostgreSQL server in a temporary folder, hands out databases on it and takes
 * it all down again. start() finds the programs, makes the data folder, starts the server and then
 * the watchdog; a failure at any step leaves an error text. The pg_ctl and initdb calls made from
 * C++ go through runTool(), which switches user when run as root. Once the watchdog runs it owns
 * the cleanup, and stop() does the work itself only when the watchdog cannot.
 */
#include "tests/backend/PostgresServer.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <pwd.h>
#include <unistd.h>

namespace {

std::unique_ptr<PostgresServer> g_server;
// The text of a failed shared start. While it is set, shared() gives the same answer again without
// another attempt.
QString g_failure;

// Returns the bin folder of the newest version that has both programs needed here, or an empty
// text, which start() turns into an error.
QString findBinaries()
{
    // Debian keeps the server programs in a versioned folder that is not on PATH.
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Versions are compared as numbers, highest first; as text, 9 would rank above 16. A name that
    // is not a number counts as 0 and goes last.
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
    // Port 0 lets the system choose a free port. The probe closes on return, which frees the port
    // for the server.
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
    // Error output is merged into the normal output, so readAll() below picks up the program's own
    // complaint.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (asRoot())
        process.start(QStringLiteral("runuser"),
            QStringList { QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program }
                + arguments);
    else
        process.start(program, arguments);
    // pg_ctl is given 60 seconds to start a server, so it gives up and explains itself before the
    // 120 seconds here run out.
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000) || process.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

} // namespace

PostgresServer* PostgresServer::shared(QString* error)
{
    // At most one failed start is made per program; a server that started is kept until
    // stopShared().
    if (!g_server && g_failure.isEmpty()) {
        std::unique_ptr<PostgresServer> server(new PostgresServer);
        if (server->start(&g_failure))
            g_server = std::move(server);
    }
    *error = g_failure;
    return g_server.get();
}

void PostgresServer::stopShared()
{
    // The destructor stops the server. No failure is recorded, so a later shared() would start a
    // new one.
    g_server.reset();
}

std::unique_ptr<PostgresServer> PostgresServer::startOwn(QString* error)
{
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<PostgresServer> server(new PostgresServer);
    if (!server->start(error))
        return nullptr;
    return server;
}

// The same settings are passed again, so the port stays the same and addresses from
// createDatabase() still hold. The fast mode ends open sessions instead of waiting for the clients
// to leave.
bool PostgresServer::restart(QString* error)
{
    return runTool(m_binaries + QStringLiteral("/pg_ctl"),
        { QStringLiteral("-D"), m_folder->filePath(QStringLiteral("data")), QStringLiteral("-o"), m_settings,
            QStringLiteral("-l"), m_folder->filePath(QStringLiteral("server.log")), QStringLiteral("-m"),
            QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
            QStringLiteral("restart") },
        error);
}

// m_running stays true and the watchdog keeps waiting, so the folder is still removed at the end
// even if resume() never comes.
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
    stop();
}

bool PostgresServer::start(QString* error)
{
    m_binaries = findBinaries();
    if (m_binaries.isEmpty()) {
        *error = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql/*/bin; install the "
                                "package postgresql (scripts/install-deps does)");
        return false;
    }
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/grn-pg-XXXXXX"));
    if (!m_folder->isValid()) {
        *error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    if (asRoot()) {
        const passwd* postgres = getpwnam("postgres");
        if (!postgres) {
            *error = QStringLiteral("running as root, but there is no postgres user to run the server as");
            return false;
        }
        // A temporary folder is open to its owner only, so the postgres user must own it before
        // initdb, run as that user, can write there.
        if (chown(QFile::encodeName(m_folder->path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            *error = QStringLiteral("cannot hand %1 to the postgres user").arg(m_folder->path());
            return false;
        }
    }
    const QString data = m_folder->filePath(QStringLiteral("data"));
    // With trust, connections need no password, which is how createDatabase() and the address it
    // returns get in.
    if (!runTool(m_binaries + QStringLiteral("/initdb"),
            { QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync"),
                QStringLiteral("--no-locale") },
            error))
        return false;
    m_port = freePort();
    // Turning off the syncing gives up durability in a system crash, which a throwaway server does
    // not need. The -k option puts the Unix socket into the server's own folder.
    m_settings = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                                "-c synchronous_commit=off -c full_page_writes=off")
                     .arg(m_port)
                     .arg(m_folder->path());
    if (!runTool(m_binaries + QStringLiteral("/pg_ctl"),
            { QStringLiteral("-D"), data, QStringLiteral("-o"), m_settings, QStringLiteral("-l"),
                m_folder->filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                QStringLiteral("60"), QStringLiteral("start") },
            error))
        return false;
    // Set before watch(), because stop() does nothing while it is false and a failed watch() would
    // leave the server running.
    m_running = true;
    if (!watch(error)) {
        stop();
        return false;
    }
    return true;
}

bool PostgresServer::watch(QString* error)
{
    // Waits for the end of its input, which only our exit brings, then stops and removes.
    static const QString script
        = QStringLiteral("read line\n"
                         "if [ \"$4\" = root ]; then runuser -u postgres -- \"$1\" -D \"$2\" -m fast -w stop;\n"
                         "else \"$1\" -D \"$2\" -m fast -w stop; fi >/dev/null 2>&1\n"
                         "rm -rf \"$3\"\n");
    // From here the script removes the folder, after it has stopped the server that uses it.
    m_folder->setAutoRemove(false);
    // Out of the test program's process group, so a Ctrl-C that ends the program spares it.
    m_watchdog.setChildProcessModifier([] { ::setsid(); });
    // The watchdog may outlive this program, so its output must not go to a pipe that nobody reads
    // any more.
    m_watchdog.setStandardOutputFile(QProcess::nullDevice());
    m_watchdog.setStandardErrorFile(QProcess::nullDevice());
    // The argument after the script becomes $0, so pg_ctl is $1, the data folder $2, the whole
    // folder $3 and the kind of user $4.
    m_watchdog.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), script, QStringLiteral("sh"), m_binaries + QStringLiteral("/pg_ctl"),
            m_folder->filePath(QStringLiteral("data")), m_folder->path(),
            asRoot() ? QStringLiteral("root") : QStringLiteral("user") });
    if (!m_watchdog.waitForStarted(10000)) {
        // With no watchdog the folder is ours to remove again; start() then calls stop() to end
        // the server.
        m_folder->setAutoRemove(true);
        *error = QStringLiteral("cannot start the watchdog of the PostgreSQL server: %1").arg(m_watchdog.errorString());
        return false;
    }
    return true;
}

void PostgresServer::stop()
{
    if (!m_running)
        return;
    // Cleared first, so the destructor's call after an earlier stop() does nothing.
    m_running = false;
    if (m_watchdog.state() != QProcess::NotRunning) {
        // Closing the pipe ends the script's read, so the normal end takes the same path as a
        // crash. The script removes the folder too, which is why auto-remove stays off on this
        // return.
        m_watchdog.closeWriteChannel();
        if (m_watchdog.waitForFinished(120000))
            return;
    }
    // Reached when the watchdog is gone or too slow. The error is dropped, since stop() has no way
    // to report it.
    QString error;
    runTool(m_binaries + QStringLiteral("/pg_ctl"),
        { QStringLiteral("-D"), m_folder->filePath(QStringLiteral("data")), QStringLiteral("-m"),
            QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop") },
        &error);
    m_folder->setAutoRemove(true);
}

// Success is judged by an empty error text, so the caller must pass one that is empty. The name
// goes in unquoted and PostgreSQL folds it to lower case, so it must be lower case to match the
// returned address.
QString PostgresServer::createDatabase(const QString& name, QString* error)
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
            QSqlQuery create(admin);
            // The name is the tests' own constant, never outside input.
            if (!create.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
                *error = create.lastError().text();
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed; the block
    // above ends both first.
    QSqlDatabase::removeDatabase(connection);
    if (!error->isEmpty())
        return {};
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2").arg(m_port).arg(name);
}
