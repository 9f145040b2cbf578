/*
 * Turns the command line into a BackendOptions, or into one error text for the caller. The options
 * are declared first, then parsed together, then copied over the defaults of the struct, so an
 * option that is not given generally leaves its default alone. Whole-number options are described
 * by a table that serves both for registering and for reading them. Checks that involve two
 * options come after both values are known, and the first fault found ends the parsing.
 */
#include "backend/app/BackendOptions.h"

#include <QCommandLineParser>
#include <functional>
#include <vector>

namespace backend {

// The first argument is taken as the program's name, as QCommandLineParser expects, and is not
// read as an option. error is written only on failure and must not be null.
std::optional<BackendOptions> BackendOptions::parse(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The goods-receipt REST backend."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
        QStringLiteral("Address to listen on; port 0 picks a free one (default 127.0.0.1:8080)."),
        QStringLiteral("host:port"));
    const QCommandLineOption db(QStringLiteral("db"),
        QStringLiteral("sqlite:PATH (default sqlite:grn-backend.sqlite) or "
                       "postgresql://USER@HOST:PORT/DATABASE."),
        QStringLiteral("url"));
    const QCommandLineOption seed(QStringLiteral("seed-demo"),
        QStringLiteral("Fill an empty database with demo data (on a demo database: reset the "
                       "demo users' password)."));
    const QCommandLineOption create(QStringLiteral("create-database"),
        QStringLiteral("Create the SQLite file when it does not exist (without it a missing file stops the start)."));
    const QCommandLineOption demoPassword(QStringLiteral("demo-password-file"),
        QStringLiteral("File whose first line is the demo users' password (or set %1).")
            .arg(QLatin1String(kPasswordFileVariable)),
        QStringLiteral("file"));
    const QCommandLineOption setPassword(QStringLiteral("set-password"),
        QStringLiteral("Set the password of USER from --password-file and exit "
                       "(creates the user when missing)."),
        QStringLiteral("user"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
        QStringLiteral("File whose first line is the password for --set-password."), QStringLiteral("file"));
    const QCommandLineOption admin(
        QStringLiteral("admin"), QStringLiteral("With --set-password: the user administers."));
    // Options that take a whole number, with their range and where the value goes.
    struct Number {
        QCommandLineOption option;
        // Both bounds are inclusive.
        int min;
        int max;
        // Receives a value already checked against the bounds and converts it to the unit of its
        // setting, such as KiB to bytes or a count to milliseconds.
        std::function<void(BackendOptions&, int)> apply;
    };
    // Keeps the table entries short; the texts are read as Latin-1, so they cannot hold characters
    // beyond it.
    const auto option = [](const char* name, const char* help, const char* valueName) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help), QString::fromLatin1(valueName));
    };
    // A new whole-number option needs just an entry here, as the two loops below register and read
    // it. The defaults in the help texts are only words: the real ones sit in the settings structs
    // and must be kept in step by hand. The sizes are widened to std::size_t before they are
    // multiplied; the largest body, 1024 * 1024 KiB, comes to 1073741824 bytes.
    const std::vector<Number> numbers {
        { option("threads", "Database workers, one connection each (default 16).", "count"), 1, 256,
            [](BackendOptions& o, int v) { o.http.threads = v; } },
        { option("queue-limit", "Requests that may wait for a database worker; more get 503 (default 512).", "count"),
            1, 100000, [](BackendOptions& o, int v) { o.http.queueLimit = v; } },
        { option("login-threads", "Workers of the login, which hashes passwords (default 2).", "count"), 1, 64,
            [](BackendOptions& o, int v) { o.http.loginThreads = v; } },
        { option("io-threads", "Threads reading and writing the connections (default 2).", "count"), 1, 64,
            [](BackendOptions& o, int v) { o.http.ioThreads = v; } },
        { option("max-body-kib", "Largest request body accepted, in KiB (default 1024).", "kib"), 1, 1024 * 1024,
            [](BackendOptions& o, int v) { o.http.maxBodyBytes = static_cast<std::size_t>(v) * 1024; } },
        { option("max-header-kib", "Largest request header accepted, in KiB (default 32).", "kib"), 1, 1024,
            [](BackendOptions& o, int v) { o.http.maxHeaderBytes = static_cast<std::size_t>(v) * 1024; } },
        { option("header-timeout-ms", "Time a client has to send a whole header (default 10000).", "ms"), 10, 3600000,
            [](BackendOptions& o, int v) { o.http.headerTimeout = std::chrono::milliseconds(v); } },
        { option("body-timeout-ms", "Time each read of a body and each write of an answer may take (default 10000).",
              "ms"),
            10, 3600000, [](BackendOptions& o, int v) { o.http.bodyReadTimeout = std::chrono::milliseconds(v); } },
        { option(
              "idle-timeout-ms", "Time a kept-alive connection may wait for its next request (default 30000).", "ms"),
            10, 3600000, [](BackendOptions& o, int v) { o.http.idleTimeout = std::chrono::milliseconds(v); } },
        { option("max-connections", "Open connections in all (default 4096).", "count"), 1, 1000000,
            [](BackendOptions& o, int v) { o.http.maxConnections = v; } },
        { option("max-connections-per-address", "Open connections from one client address (default 256).", "count"), 1,
            1000000, [](BackendOptions& o, int v) { o.http.maxConnectionsPerAddress = v; } },
        { option("login-failures-per-user", "Failed logins for one user name before it is slowed down (default 5).",
              "count"),
            1, 1000, [](BackendOptions& o, int v) { o.throttle.failuresPerUser = v; } },
        { option("login-failures-per-address",
              "Failed logins from one client address before it is slowed down (default 20).", "count"),
            1, 100000, [](BackendOptions& o, int v) { o.throttle.failuresPerAddress = v; } },
        { option(
              "login-lockout-seconds", "First wait after too many failed logins; it doubles (default 2).", "seconds"),
            1, 86400, [](BackendOptions& o, int v) { o.throttle.firstLockout = std::chrono::seconds(v); } },
        { option("login-lockout-max-seconds", "Longest wait after failed logins (default 900).", "seconds"), 1, 86400,
            [](BackendOptions& o, int v) { o.throttle.maxLockout = std::chrono::seconds(v); } },
    };
    const QCommandLineOption role(QStringLiteral("role"),
        QStringLiteral("With --set-password: the user's role (clerk: opens and releases notes)."),
        QStringLiteral("role"));
    const QCommandLineOption overReceipt(QStringLiteral("over-receipt-percent"),
        QStringLiteral("How far past the ordered quantity an order line may be received, in percent (default 0)."),
        QStringLiteral("percent"));
    const QCommandLineOption noUpgradeBackup(QStringLiteral("no-upgrade-backup"),
        QStringLiteral("Upgrade a SQLite file without keeping a copy PATH.before-vN of it first."));
    const QCommandLineOption selfApproval(QStringLiteral("allow-self-approval"),
        QStringLiteral("Let a note's creator take its approval steps too (default: never)."));
    parser.addOptions({ listen, db, seed, create, demoPassword, setPassword, passwordFile, admin, role, overReceipt,
        noUpgradeBackup, selfApproval });
    parser.addPositionalArgument(QStringLiteral("command"),
        QStringLiteral("An administrator's command (import, export, user, company, backup, restore, migrate) and its "
                       "arguments; without one the backend serves."),
        QStringLiteral("[COMMAND [ARGS]]"));
    // What follows the command is the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // Has to happen before parse(), which reports an option it does not know as an error.
    for (const Number& number : numbers)
        parser.addOption(number.option);
    // parse() only reports a failure, whereas process() would print it and end the program; this
    // way the caller decides what to do with the text.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // parse() does not act on --help or --version itself. showHelp and showVersion end the
    // process, so they come before the value checks and work even beside a value that would be
    // refused.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    BackendOptions options;
    // Holds the command and everything after it, unread options included; an empty list means that
    // no command was given.
    options.command = parser.positionalArguments();
    options.noUpgradeBackup = parser.isSet(noUpgradeBackup);
    if (parser.isSet(listen)) {
        const QString value = parser.value(listen);
        // The last colon separates the port, so a host may contain colons itself: "[::1]:8080"
        // gives the host "[::1]", brackets kept, and port 8080.
        const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        // A colon at position 0 is refused as well, so ":8080" without a host is an error. In that
        // case ok stays false and the -1 is never used as a port.
        const int port = colon > 0 ? value.mid(colon + 1).toInt(&ok) : -1;
        if (!ok || port < 0 || port > 65535) {
            *error = QStringLiteral("--listen takes HOST:PORT, as in 127.0.0.1:8080");
            return std::nullopt;
        }
        options.host = value.left(colon);
        options.port = port;
    }
    if (parser.isSet(db))
        options.database = parser.value(db);
    options.seedDemo = parser.isSet(seed);
    options.createDatabase = parser.isSet(create);
    // The option wins over the environment variable, even when its value is empty.
    options.demoPasswordFile
        = parser.isSet(demoPassword) ? parser.value(demoPassword) : qEnvironmentVariable(kPasswordFileVariable);
    // Checked only for seeding, so a variable left set in the environment does no harm to an
    // ordinary start.
    if (options.seedDemo && options.demoPasswordFile.isEmpty()) {
        *error = QStringLiteral("--seed-demo needs --demo-password-file FILE (or %1); no password is built in")
                     .arg(QLatin1String(kPasswordFileVariable));
        return std::nullopt;
    }
    // value() gives an empty text for an option that was not set, and the checks below take empty
    // as not given.
    options.setPasswordUser = parser.value(setPassword);
    options.passwordFile = parser.value(passwordFile);
    options.makeAdmin = parser.isSet(admin);
    options.allowSelfApproval = parser.isSet(selfApproval);
    options.userRole = parser.value(role);
    // Only "clerk" is a role here, because the administrator's right is a separate flag set by
    // --admin.
    if (!options.userRole.isEmpty() && options.userRole != QLatin1String("clerk")) {
        *error = QStringLiteral("--role takes clerk");
        return std::nullopt;
    }
    // Checked here so that a missing file option is reported as a wrong command line before any
    // password work begins.
    if (!options.setPasswordUser.isEmpty() && options.passwordFile.isEmpty()) {
        *error = QStringLiteral("--set-password needs --password-file FILE");
        return std::nullopt;
    }
    // Numbers that were not given are skipped and keep their default. With --threads, 256 is
    // accepted, while 0, 257 and "abc" are refused; toInt also fails on a number too large for an
    // int.
    for (const Number& number : numbers) {
        if (!parser.isSet(number.option))
            continue;
        bool ok = false;
        const int value = parser.value(number.option).toInt(&ok);
        if (!ok || value < number.min || value > number.max) {
            *error = QStringLiteral("--%1 takes a number from %2 to %3")
                         .arg(number.option.names().first())
                         .arg(number.min)
                         .arg(number.max);
            return std::nullopt;
        }
        number.apply(options, value);
    }
    // Stands after the loop because either value may have been changed there or still be the
    // default. Giving only a first wait of 1000 seconds fails against a longest wait of 900; equal
    // values pass.
    if (options.throttle.maxLockout < options.throttle.firstLockout) {
        *error = QStringLiteral("--login-lockout-max-seconds must not be below --login-lockout-seconds");
        return std::nullopt;
    }
    if (parser.isSet(overReceipt)) {
        bool ok = false;
        const double percent = parser.value(overReceipt).toDouble(&ok);
        if (!ok || !(percent >= 0 && percent <= 1000)) {
            *error = QStringLiteral("--over-receipt-percent takes a number from 0 to 1000");
            return std::nullopt;
        }
        options.overReceiptPercent = percent;
    }
    return options;
}

} // namespace backend
