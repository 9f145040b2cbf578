#include "backend/app/BackendOptions.h"

#include <QCommandLineParser>
#include <QFile>

namespace backend {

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
    const QCommandLineOption role(QStringLiteral("role"),
        QStringLiteral("With --set-password: the user's role (clerk: opens and releases notes)."),
        QStringLiteral("role"));
    const QCommandLineOption threads(QStringLiteral("threads"),
        QStringLiteral("Worker threads, one database connection each (default 16)."), QStringLiteral("count"));
    const QCommandLineOption maxBody(QStringLiteral("max-body-kib"),
        QStringLiteral("Largest request body accepted, in KiB (default 1024)."), QStringLiteral("kib"));
    const QCommandLineOption overReceipt(QStringLiteral("over-receipt-percent"),
        QStringLiteral("How far past the ordered quantity an order line may be received, in percent (default 0)."),
        QStringLiteral("percent"));
    parser.addOptions(
        { listen, db, seed, demoPassword, setPassword, passwordFile, admin, role, threads, maxBody, overReceipt });
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    BackendOptions options;
    if (parser.isSet(listen)) {
        const QString value = parser.value(listen);
        const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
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
    options.demoPasswordFile
        = parser.isSet(demoPassword) ? parser.value(demoPassword) : qEnvironmentVariable(kPasswordFileVariable);
    if (options.seedDemo && options.demoPasswordFile.isEmpty()) {
        *error = QStringLiteral("--seed-demo needs --demo-password-file FILE (or %1); no password is built in")
                     .arg(QLatin1String(kPasswordFileVariable));
        return std::nullopt;
    }
    options.setPasswordUser = parser.value(setPassword);
    options.passwordFile = parser.value(passwordFile);
    options.makeAdmin = parser.isSet(admin);
    options.userRole = parser.value(role);
    if (!options.userRole.isEmpty() && options.userRole != QLatin1String("clerk")) {
        *error = QStringLiteral("--role takes clerk");
        return std::nullopt;
    }
    if (!options.setPasswordUser.isEmpty() && options.passwordFile.isEmpty()) {
        *error = QStringLiteral("--set-password needs --password-file FILE");
        return std::nullopt;
    }
    const auto number = [&](const QCommandLineOption& option, int min, int max, int& target) {
        if (!parser.isSet(option))
            return true;
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        if (!ok || value < min || value > max) {
            *error = QStringLiteral("--%1 takes a number from %2 to %3").arg(option.names().first()).arg(min).arg(max);
            return false;
        }
        target = value;
        return true;
    };
    if (!number(threads, 2, 256, options.threads) || !number(maxBody, 1, 1024 * 1024, options.maxBodyKiB))
        return std::nullopt;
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

QString readPasswordFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString());
        return {};
    }
    QString password = QString::fromUtf8(file.readLine(4096));
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    if (password.size() < 8) {
        *error = QStringLiteral("the password in %1 must have at least 8 characters").arg(path);
        return {};
    }
    return password;
}

} // namespace backend
