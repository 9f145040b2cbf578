#include "backend/app/BackendOptions.h"

#include "backend/app/ConfigFile.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <functional>
#include <vector>

namespace backend {

namespace {

/// One option of the command line, and (when `inFile`) a key of the configuration file.
/// `apply` takes the value ("true" for a switch on the command line) and returns what is
/// wrong with it, empty when nothing is.
struct Setting {
    QString key;
    QString help;
    QString valueName; // empty: a switch
    bool inFile = true;
    std::function<QString(BackendOptions&, const QString&)> apply;

    bool isSwitch() const { return valueName.isEmpty(); }
};

QString takeNumber(const QString& text, int min, int max, const std::function<void(int)>& store)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max)
        return QStringLiteral("takes a number from %1 to %2").arg(min).arg(max);
    store(value);
    return {};
}

QString takeSwitch(const QString& text, bool* store)
{
    if (text == QLatin1String("true"))
        *store = true;
    else if (text == QLatin1String("false"))
        *store = false;
    else
        return QStringLiteral("takes true or false");
    return {};
}

Setting number(const char* key, const char* help, const char* valueName, int min, int max,
    std::function<void(BackendOptions&, int)> store)
{
    return { QString::fromLatin1(key), QString::fromLatin1(help), QString::fromLatin1(valueName), true,
        [min, max, store = std::move(store)](BackendOptions& o, const QString& text) {
            return takeNumber(text, min, max, [&](int v) { store(o, v); });
        } };
}

Setting text(
    const char* key, const char* help, const char* valueName, QString BackendOptions::*member, bool inFile = true)
{
    return { QString::fromLatin1(key), QString::fromLatin1(help), QString::fromLatin1(valueName), inFile,
        [member](BackendOptions& o, const QString& value) {
            o.*member = value;
            return QString();
        } };
}

Setting flag(const char* key, const char* help, bool BackendOptions::*member, bool inFile = true)
{
    return { QString::fromLatin1(key), QString::fromLatin1(help), {}, inFile,
        [member](BackendOptions& o, const QString& value) { return takeSwitch(value, &(o.*member)); } };
}

std::vector<Setting> settings()
{
    std::vector<Setting> all {
        { QStringLiteral("listen"),
            QStringLiteral("Address to listen on; port 0 picks a free one (default 127.0.0.1:8080)."),
            QStringLiteral("host:port"), true,
            [](BackendOptions& o, const QString& value) {
                const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
                bool ok = false;
                const int port = colon > 0 ? value.mid(colon + 1).toInt(&ok) : -1;
                if (!ok || port < 0 || port > 65535)
                    return QStringLiteral("takes HOST:PORT, as in 127.0.0.1:8080");
                o.host = value.left(colon);
                o.port = port;
                return QString();
            } },
        text("db", "sqlite:PATH (default sqlite:grn-backend.sqlite) or postgresql://USER@HOST:PORT/DATABASE.", "url",
            &BackendOptions::database),
        flag("seed-demo", "Fill an empty database with demo data (on a demo database: reset the demo users' password).",
            &BackendOptions::seedDemo),
        flag("create-database",
            "Create the SQLite file when it does not exist (without it a missing file stops the start).",
            &BackendOptions::createDatabase),
        { QStringLiteral("demo-password-file"),
            QStringLiteral("File whose first line is the demo users' password (or set %1).")
                .arg(QLatin1String(BackendOptions::kPasswordFileVariable)),
            QStringLiteral("file"), true,
            [](BackendOptions& o, const QString& value) {
                o.demoPasswordFile = value;
                return QString();
            } },
        { QStringLiteral("tls-cert"),
            QStringLiteral("PEM file of the server's certificate, its chain after it; with --tls-key: HTTPS."),
            QStringLiteral("file"), true,
            [](BackendOptions& o, const QString& value) {
                o.http.tlsCertificateFile = value;
                return QString();
            } },
        { QStringLiteral("tls-key"), QStringLiteral("PEM file of the certificate's private key."),
            QStringLiteral("file"), true,
            [](BackendOptions& o, const QString& value) {
                o.http.tlsKeyFile = value;
                return QString();
            } },
        flag("allow-plain-http",
            "Serve plain HTTP on an address other than loopback (passwords and tokens cross the network in clear).",
            &BackendOptions::allowPlainHttp),
        flag("allow-self-approval", "Let a note's creator take its approval steps too (default: never).",
            &BackendOptions::allowSelfApproval),
        flag("no-upgrade-backup", "Upgrade a SQLite file without keeping a copy PATH.before-vN of it first.",
            &BackendOptions::noUpgradeBackup),
        // One-shot commands, not settings of a running service: a configuration file
        // naming them would set a password at every start.
        text("set-password", "Set the password of USER from --password-file and exit (creates the user when missing).",
            "user", &BackendOptions::setPasswordUser, false),
        text("password-file", "File whose first line is the password for --set-password.", "file",
            &BackendOptions::passwordFile, false),
        flag("admin", "With --set-password: the user administers.", &BackendOptions::makeAdmin, false),
        { QStringLiteral("role"),
            QStringLiteral("With --set-password: the user's role (clerk: opens and releases notes)."),
            QStringLiteral("role"), false,
            [](BackendOptions& o, const QString& value) {
                if (value != QLatin1String("clerk"))
                    return QStringLiteral("takes clerk");
                o.userRole = value;
                return QString();
            } },
        number("threads", "Database workers, one connection each (default 16).", "count", 1, 256,
            [](BackendOptions& o, int v) { o.http.threads = v; }),
        number("queue-limit", "Requests that may wait for a database worker; more get 503 (default 512).", "count", 1,
            100000, [](BackendOptions& o, int v) { o.http.queueLimit = v; }),
        number("login-threads", "Workers of the login, which hashes passwords (default 2).", "count", 1, 64,
            [](BackendOptions& o, int v) { o.http.loginThreads = v; }),
        number("io-threads", "Threads reading and writing the connections (default 2).", "count", 1, 64,
            [](BackendOptions& o, int v) { o.http.ioThreads = v; }),
        number("max-body-kib", "Largest request body accepted, in KiB (default 1024).", "kib", 1, 1024 * 1024,
            [](BackendOptions& o, int v) { o.http.maxBodyBytes = static_cast<std::size_t>(v) * 1024; }),
        number("max-header-kib", "Largest request header accepted, in KiB (default 32).", "kib", 1, 1024,
            [](BackendOptions& o, int v) { o.http.maxHeaderBytes = static_cast<std::size_t>(v) * 1024; }),
        number("header-timeout-ms", "Time a client has to send a whole header (default 10000).", "ms", 10, 3600000,
            [](BackendOptions& o, int v) { o.http.headerTimeout = std::chrono::milliseconds(v); }),
        number("body-timeout-ms", "Time each read of a body and each write of an answer may take (default 10000).",
            "ms", 10, 3600000, [](BackendOptions& o, int v) { o.http.bodyReadTimeout = std::chrono::milliseconds(v); }),
        number("idle-timeout-ms", "Time a kept-alive connection may wait for its next request (default 30000).", "ms",
            10, 3600000, [](BackendOptions& o, int v) { o.http.idleTimeout = std::chrono::milliseconds(v); }),
        number("max-connections", "Open connections in all (default 4096).", "count", 1, 1000000,
            [](BackendOptions& o, int v) { o.http.maxConnections = v; }),
        number("max-connections-per-address", "Open connections from one client address (default 256).", "count", 1,
            1000000, [](BackendOptions& o, int v) { o.http.maxConnectionsPerAddress = v; }),
        number("login-failures-per-user", "Failed logins for one user name before it is slowed down (default 5).",
            "count", 1, 1000, [](BackendOptions& o, int v) { o.throttle.failuresPerUser = v; }),
        number("login-failures-per-address",
            "Failed logins from one client address before it is slowed down (default 20).", "count", 1, 100000,
            [](BackendOptions& o, int v) { o.throttle.failuresPerAddress = v; }),
        number("login-lockout-seconds", "First wait after too many failed logins; it doubles (default 2).", "seconds",
            1, 86400, [](BackendOptions& o, int v) { o.throttle.firstLockout = std::chrono::seconds(v); }),
        number("login-lockout-max-seconds", "Longest wait after failed logins (default 900).", "seconds", 1, 86400,
            [](BackendOptions& o, int v) { o.throttle.maxLockout = std::chrono::seconds(v); }),
        { QStringLiteral("over-receipt-percent"),
            QStringLiteral("How far past the ordered quantity an order line may be received, in percent (default 0)."),
            QStringLiteral("percent"), true,
            [](BackendOptions& o, const QString& value) {
                bool ok = false;
                const double percent = value.toDouble(&ok);
                if (!ok || !(percent >= 0 && percent <= 1000))
                    return QStringLiteral("takes a number from 0 to 1000");
                o.overReceiptPercent = percent;
                return QString();
            } },
    };
    return all;
}

} // namespace

QStringList BackendOptions::configKeys()
{
    QStringList keys;
    for (const Setting& setting : settings())
        if (setting.inFile)
            keys.append(setting.key);
    return keys;
}

std::optional<BackendOptions> BackendOptions::parse(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The goods-receipt REST backend."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption config(QStringLiteral("config"),
        QStringLiteral("Read the settings from FILE (key = value lines; the command line wins)."),
        QStringLiteral("file"));
    parser.addOption(config);
    const std::vector<Setting> all = settings();
    std::vector<QCommandLineOption> options;
    options.reserve(all.size());
    for (const Setting& setting : all) {
        options.push_back(setting.isSwitch() ? QCommandLineOption(setting.key, setting.help)
                                             : QCommandLineOption(setting.key, setting.help, setting.valueName));
        parser.addOption(options.back());
    }
    parser.addPositionalArgument(QStringLiteral("command"),
        QStringLiteral("An administrator's command (import, export, user, company, backup, restore, migrate) and its "
                       "arguments; without one the backend serves."),
        QStringLiteral("[COMMAND [ARGS]]"));
    // What follows the command is the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    BackendOptions result;
    result.command = parser.positionalArguments();
    result.demoPasswordFile = qEnvironmentVariable(kPasswordFileVariable);
    // The file first, so that what the command line says replaces it.
    std::optional<ConfigFile> file;
    // Where the address came from, when the file gave it, to name that line.
    const ConfigEntry* listenEntry = nullptr;
    if (parser.isSet(config)) {
        file = ConfigFile::read(parser.value(config), error);
        if (!file)
            return std::nullopt;
        for (const ConfigEntry& entry : file->entries()) {
            if (entry.key == QLatin1String("listen"))
                listenEntry = &entry;
            const auto setting = std::find_if(
                all.begin(), all.end(), [&](const Setting& s) { return s.key == entry.key && s.inFile; });
            if (setting == all.end()) {
                *error = file->complaint(entry, QStringLiteral("unknown key %1").arg(entry.key));
                return std::nullopt;
            }
            if (const QString wrong = setting->apply(result, entry.value); !wrong.isEmpty()) {
                *error = file->complaint(entry, entry.key + QLatin1Char(' ') + wrong);
                return std::nullopt;
            }
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!parser.isSet(options[i]))
            continue;
        if (all[i].key == QLatin1String("listen"))
            listenEntry = nullptr;
        const QString value = all[i].isSwitch() ? QStringLiteral("true") : parser.value(options[i]);
        if (const QString wrong = all[i].apply(result, value); !wrong.isEmpty()) {
            *error = QStringLiteral("--%1 %2").arg(all[i].key, wrong);
            return std::nullopt;
        }
    }

    if (result.seedDemo && result.demoPasswordFile.isEmpty()) {
        *error = QStringLiteral("--seed-demo needs --demo-password-file FILE (or %1); no password is built in")
                     .arg(QLatin1String(kPasswordFileVariable));
        return std::nullopt;
    }
    if (!result.setPasswordUser.isEmpty() && result.passwordFile.isEmpty()) {
        *error = QStringLiteral("--set-password needs --password-file FILE");
        return std::nullopt;
    }
    if (result.http.tlsCertificateFile.isEmpty() != result.http.tlsKeyFile.isEmpty()) {
        *error = QStringLiteral("--tls-cert and --tls-key go together");
        return std::nullopt;
    }
    // Only a backend that serves listens; a command run with the site's file does not.
    const bool serves = result.command.isEmpty() && result.setPasswordUser.isEmpty();
    if (serves && result.http.tlsCertificateFile.isEmpty() && !result.allowPlainHttp
        && !QHostAddress(result.host).isLoopback()) {
        *error = QStringLiteral("listen on %1 without TLS would send passwords and tokens in clear; set tls-cert and "
                                "tls-key, or allow-plain-http = true")
                     .arg(result.host);
        if (listenEntry)
            *error = file->complaint(*listenEntry, *error);
        return std::nullopt;
    }
    if (result.throttle.maxLockout < result.throttle.firstLockout) {
        *error = QStringLiteral("--login-lockout-max-seconds must not be below --login-lockout-seconds");
        return std::nullopt;
    }
    return result;
}

} // namespace backend
