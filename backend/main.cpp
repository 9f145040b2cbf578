// grn-backend: the reference REST backend of the goods-receipt module.
#include "backend/admin/AdminCommand.h"
#include "backend/admin/UpgradeCopy.h"
#include "backend/app/BackendOptions.h"
#include "backend/app/BackendRoutes.h"
#include "backend/app/DatabaseAnswers.h"
#include "backend/app/StopSignal.h"
#include "backend/app/UserPasswords.h"
#include "backend/app/WarmUp.h"
#include "backend/auth/SessionStore.h"
#include "backend/base/Logging.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"
#include "backend/db/SchemaLock.h"
#include "backend/db/SchemaMigrator.h"
#include "backend/demo/DemoSeeder.h"
#include "backend/http/ApiError.h"
#include "backend/http/HttpServer.h"
#include "backend/notes/NoteRights.h"
#include "backend/notes/ReceiptLimit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

using namespace backend;

namespace {

// Status 2 stands for a start refused because of its arguments; the failures that main handles
// later return 1.
int fail(const QString& message)
{
    std::fprintf(stderr, "grn-backend: %s\n", qPrintable(message));
    return 2;
}

// Called from the catch blocks of prepareDatabase, where the SchemaLock of the try block has
// already been released. It gives back false so that they can return it directly.
bool notPrepared(const QString& why)
{
    qCCritical(lcBackend).noquote() << "cannot prepare the database:" << logSafe(why);
    Database::releaseCurrent();
    return false;
}

/// Migrates, then seeds or sets a password as asked; false when that failed.
bool prepareDatabase(const BackendOptions& options)
{
    try {
        // Backends started together on one database take turns; the later ones find it ready.
        const SchemaLock lock;
        Database& database = Database::current();
        // The copy has to come before migrate, which may change the schema it is meant to
        // preserve.
        if (!options.noUpgradeBackup)
            keepCopyBeforeUpgrade(database);
        // Seeding and setting a password come after this, so both work on the migrated schema.
        const int version = SchemaMigrator::migrate(database);
        qCInfo(lcDb).noquote() << "database" << logSafe(Database::configuration().redacted()) << "at schema version"
                               << version;
        if (options.seedDemo) {
            QString error;
            const QString password = readPasswordFile(options.demoPasswordFile, &error);
            // An empty password counts as a failure, and the whole preparation ends before
            // anything is seeded.
            if (password.isEmpty()) {
                qCCritical(lcBackend).noquote() << logSafe(error);
                return false;
            }
            switch (DemoSeeder::run(database, password)) {
            case DemoSeeder::Outcome::Seeded:
                break;
            case DemoSeeder::Outcome::PasswordsReset:
                qCInfo(lcBackend) << "demo data present; the demo users' password was set from the file";
                break;
            // Only a warning: the preparation goes on and the backend can still start on these
            // data.
            case DemoSeeder::Outcome::SkippedForeignData:
                qCWarning(lcBackend) << "the database holds data that are not demo data; nothing was seeded";
                break;
            }
        }
        // Comes after the seeding, so if both are asked for, this password is the one written
        // last.
        if (!options.setPasswordUser.isEmpty()) {
            QString error;
            const QString password = readPasswordFile(options.passwordFile, &error);
            if (password.isEmpty()) {
                qCCritical(lcBackend).noquote() << logSafe(error);
                return false;
            }
            setUserPassword(database, options.setPasswordUser, password, options.makeAdmin, options.userRole);
            qCInfo(lcBackend).noquote() << "password set for" << logSafe(options.setPasswordUser);
        }
    } catch (const DatabaseError& error) {
        return notPrepared(error.message());
    } catch (const ApiError& error) {
        // The demo data refused by the writers they go through.
        return notPrepared(error.message());
    }
    Database::releaseCurrent();
    return true;
}

// Every open connection is a descriptor; the soft limit is often far below the hard one.
void raiseOpenFileLimit()
{
    rlimit limit {};
    // A process may raise its soft limit up to the hard one without special rights. If either call
    // fails, the server simply goes on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Made first, so that a stop asked for during the preparation can be seen further down, and
    // destroyed last, after the server that its callbacks refer to.
    StopSignal stopSignal;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("grn-backend"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd HH:mm:ss.zzz} %{category} %{type}: %{message}"));

    QString error;
    const auto options = BackendOptions::parse(QCoreApplication::arguments(), &error);
    if (!options)
        return fail(error);
    const auto url = DatabaseUrl::parse(options->database, &error);
    if (!url)
        return fail(error);
    // Has to come before anything that asks for Database::current(), as prepareDatabase does.
    Database::configure(*url);
    // These two settings are set through the classes and not passed along, so they are in place
    // before either an admin command or the server runs.
    ReceiptLimit::setAllowancePercent(options->overReceiptPercent);
    NoteRights::setSelfApprovalAllowed(options->allowSelfApproval);
    // Refused before any database is opened or created, so a mistyped command leaves no trace.
    if (!options->command.isEmpty() && !isAdminCommand(options->command.first()))
        return fail(QStringLiteral("unexpected argument %1").arg(options->command.first()));
    // A mistyped path must not start an empty site.
    const bool restoring = options->command.value(0) == u"restore";
    // Applies to SQLite only, where the database is a file. Creating, seeding and restoring are
    // the cases in which a missing file is accepted.
    if (url->kind == DatabaseUrl::Kind::Sqlite && !QFileInfo::exists(url->path) && !options->createDatabase
        && !options->seedDemo && !restoring) {
        qCCritical(lcBackend).noquote() << "the database file" << logSafe(url->path)
                                        << "does not exist; start with --create-database to create it";
        return 1;
    }

    // Branches off before prepareDatabase, so main itself migrates nothing for an admin command;
    // the command gets the two options concerned and its result becomes the exit status.
    if (!options->command.isEmpty())
        return runAdminCommand(options->command, AdminContext { options->createDatabase, options->noUpgradeBackup });
    if (!prepareDatabase(*options))
        return 1;
    // Setting a password is a job of its own: the process ends with success and does not serve. A
    // stop requested during the preparation also ends it here.
    if (!options->setPasswordUser.isEmpty() || stopSignal.requested())
        return 0;

    const bool tls = !options->http.tlsCertificateFile.isEmpty();
    // Only warns and carries on. QHostAddress parses addresses and resolves no names, so a host
    // name would count as not loopback.
    if (!tls && !QHostAddress(options->host).isLoopback()) {
        qCWarning(lcBackend).noquote() << "serving plain HTTP on" << logSafe(options->host)
                                       << "(allow-plain-http): passwords and tokens cross the network in clear";
    }

    // Done before the server is made, so the raised limit already holds when connections are
    // accepted.
    raiseOpenFileLimit();
    // Declared before the server because the server's callbacks hold it by reference; locals are
    // destroyed in reverse order, so the server goes first.
    SessionStore sessions;
    const LoginThrottle throttle(options->throttle);
    // A copy, since the options are const. The hooks below must be added to it before the server
    // is constructed from it.
    HttpServer::Settings http = options->http;
    attachDatabase(http);
    attachWarmUp(http, sessions);
    http.trustedSession = [&sessions](const QString& token) { return sessions.trustedSession(token); };
    HttpServer server([&sessions](const QString& token) { return sessions.find(token); }, http);
    // The routes are installed before bind() and run(), so no request can meet a table that is
    // still being filled.
    installBackendRoutes(server, sessions, throttle);
    // Negative means failure; otherwise this port, and not the one asked for, is printed in the
    // listening line.
    const int port = server.bind(options->host, options->port);
    if (port < 0) {
        qCCritical(lcBackend).noquote() << "cannot listen on" << logSafe(options->host) << options->port;
        return 1;
    }
    // The callback holds the server by reference, which is why it is replaced by an empty one
    // after run() returns.
    stopSignal.onStop([&server] { server.stop(); });
    // Without TLS there are no files to read again, so no reload handler is set. A failed reload
    // is logged and the server keeps running.
    if (tls) {
        stopSignal.onReload([&server] {
            QString why;
            if (server.reloadTls(&why))
                qCInfo(lcBackend) << "TLS certificate and key read again";
            else
                qCCritical(lcBackend).noquote() << logSafe(why) << "(the ones before stay in use)";
        });
    }
    // Connections wait in the listen queue meanwhile; whoever starts the backend is told
    // it listens once it is also ready.
    while (!server.isWarm() && !stopSignal.requested())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A stop request also ends the wait above, so this line can appear before the server is warm;
    // run() is called in that case too.
    std::printf("listening on %s:%d%s\n", qPrintable(options->host), port, tls ? " (https)" : "");
    // Output to a pipe or file is buffered in blocks, so without the flush whoever waits for this
    // line might not see it while run() is busy.
    std::fflush(stdout);
    const bool served = server.run();
    // Both callbacks are cleared while the server still exists, so a late signal cannot reach a
    // destroyed one.
    stopSignal.onStop({});
    stopSignal.onReload({});
    qCInfo(lcBackend) << "stopped";
    // A requested stop counts as success even if run() returned false; status 1 is left for a
    // server that ended without being asked.
    return served || stopSignal.requested() ? 0 : 1;
}
