/*
 * Turns the command line into a TShellOptions value. The options are declared, handed to the
 * parser, and read only after it has processed the arguments. Help, an unknown option or a bad
 * timeout ends the process inside Parse, so the caller needs no error path. Text options that were
 * not given come back empty; files, folders and addresses are passed on without a check.
 */
#include "shell/TShellOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

TShellOptions TShellOptions::Parse(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Desktop host of the goods-receipt module."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"),
        QStringLiteral("Backend address, e.g. https://grn.example:8443."), QStringLiteral("URL"));
    // A token given together with --user or --password-file is not turned away here; all three are
    // passed on.
    const QCommandLineOption token(QStringLiteral("token"),
        QStringLiteral("Use this bearer token instead of logging in."), QStringLiteral("TOKEN"));
    const QCommandLineOption user(
        QStringLiteral("user"), QStringLiteral("Log in as this user."), QStringLiteral("NAME"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
        QStringLiteral("Log in with the password held in this file (with --user)."), QStringLiteral("FILE"));
    // The code is not compared with the languages named in the help text.
    const QCommandLineOption language(
        QStringLiteral("language"), QStringLiteral("Language of the texts (en, id)."), QStringLiteral("CODE"));
    const QCommandLineOption package(
        QStringLiteral("package"), QStringLiteral("The package to load."), QStringLiteral("FILE"));
    const QCommandLineOption open(
        QStringLiteral("open"), QStringLiteral("Open the screen of this class at start."), QStringLiteral("CLASS"));
    const QCommandLineOption list(
        QStringLiteral("list-screens"), QStringLiteral("Print the registered screen classes, one a line, and exit."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the main window once the screens have started."), QStringLiteral("FILE"));
    const QCommandLineOption quit(QStringLiteral("quit"), QStringLiteral("Exit once started (after the screenshot)."));
    const QCommandLineOption reportOut(QStringLiteral("report-out"),
        QStringLiteral("Write every report shown as a PDF file into this folder instead of previewing it."),
        QStringLiteral("DIR"));
    // The limits in this text are written by hand and must change together with the two constants
    // checked below.
    const QCommandLineOption timeout(QStringLiteral("request-timeout"),
        QStringLiteral("Seconds a request to the backend may take before the clerk is told (1 to 600; default 30)."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
        QStringLiteral("PEM file of the site's certificate authorities, trusted for https:// besides the system's."),
        QStringLiteral("FILE"));
    // An option left out of this list is unknown to the parser: giving it on the command line
    // would end the program with an error.
    parser.addOptions({ server, token, user, passwordFile, language, package, open, list, screenshot, quit, reportOut,
        timeout, caFile });
    // process() exits by itself for --help, an unknown option or a missing value, so the code
    // below sees only arguments that parsed.
    parser.process(app);

    TShellOptions options;
    options.server = parser.value(server);
    options.token = parser.value(token);
    options.userName = parser.value(user);
    options.passwordFile = parser.value(passwordFile);
    options.language = parser.value(language);
    options.packageFile = parser.value(package);
    // values() keeps repeated options in order: "--open A --open B" gives A and B, whereas value()
    // returns only the last one given.
    options.openClasses = parser.values(open);
    options.listScreens = parser.isSet(list);
    options.screenshotFile = parser.value(screenshot);
    options.quitAfterStart = parser.isSet(quit);
    options.reportOutDir = parser.value(reportOut);
    options.caFile = parser.value(caFile);
    // Without the option, requestTimeoutSeconds keeps the value the struct starts with.
    if (parser.isSet(timeout)) {
        bool ok = false;
        options.requestTimeoutSeconds = parser.value(timeout).toInt(&ok);
        // toInt reports failure for text such as "30s" or "1.5". Both limits are themselves
        // allowed.
        if (!ok || options.requestTimeoutSeconds < kMinTimeoutSeconds
            || options.requestTimeoutSeconds > kMaxTimeoutSeconds) {
            std::fprintf(stderr, "--request-timeout takes a number of seconds from %d to %d\n\n", kMinTimeoutSeconds,
                kMaxTimeoutSeconds);
            // showHelp() does not return: it prints the help and exits with code 2, so a value out
            // of range never reaches the caller.
            parser.showHelp(2);
        }
    }
    return options;
}
