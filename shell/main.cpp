// lirk-shell: loads the package, offers its screens in a menu, opens them in tabs.

#include "host/lang/Langresu.h"
#include "host/registry/TClassRegistry.h"
#include "host/registry/TPackageLoader.h"
#include "host/reportshell/TLirkDm.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/rest/RestReauthentication.h"
#include "host/rest/RestSettings.h"
#include "host/ui/Messages.h"
#include "shell/TLoginDialog.h"
#include "shell/TMainWindow.h"
#include "shell/TShellLogin.h"
#include "shell/TShellOptions.h"
#include "shell/TUnattendedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Turns the command line and the stored settings into process-wide state (REST address and
// timeout, language, report folders, dialog provider) and then runs the main window on it. An
// option wins over its stored setting, and a built-in default comes last. This state is set before
// the package loads and the window opens; signing in comes after, because SignIn writes the
// session into the window. A run that lists screens ends before a window exists. From main, exit
// code 2 means the report folder could not be made, and 1 that the package failed in a listing or
// quitting run.
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QList<TMenuRecord> ScreenMenu()
{
    return {
        { QStringLiteral("Goods Receipt Notes"), QStringLiteral("TGoodsRecNotesFrm"), lirk::Langresu::_sHeaderGRN },
        { QStringLiteral("Goods Receipt Report"), QStringLiteral("TGoodsRecNotesRepFrm"),
            lirk::Langresu::_sLabelGoodsReceiptReport },
    };
}

constexpr auto kDefaultServer = "http://127.0.0.1:8080";

// False for a --quit run and on the offscreen platform. The platform name is known once the
// application object exists, so main calls this after building it.
bool IsInteractive(const TShellOptions& options)
{
    return !options.quitAfterStart && QGuiApplication::platformName() != QLatin1String("offscreen");
}

// The bearer token for this run: given, logged in with a password file, or asked for.
// Without one the screens still open; their requests are then refused by the backend.
void SignIn(const TShellOptions& options, TMainWindow& window)
{
    // A given token wins over a user name and password file and needs no login; the session then
    // has no user name.
    if (!options.token.isEmpty()) {
        lirk::SetRestBearerToken(options.token);
        window.SetSession(QString(), lirk::RestServerName());
        return;
    }
    if (!options.userName.isEmpty() && !options.passwordFile.isEmpty()) {
        QString password;
        QString error;
        if (ReadPasswordFile(options.passwordFile, &password, &error)) {
            const TLoginResult result = ShellLogin(options.userName, password);
            if (result.ok) {
                lirk::SetRestBearerToken(result.token);
                window.SetSession(result.userName, lirk::RestServerName());
                return;
            }
            error = result.error;
        }
        // The message comes from reading the file or from the login itself. The code then goes on,
        // so an interactive run still gets the login dialog, while an unattended one stays without
        // a token.
        QTextStream(stderr) << "login failed: " << error << Qt::endl;
    }
    if (IsInteractive(options))
        window.LogIn(options.userName);
}

QString DefaultPackage()
{
    return QStringLiteral(LIRK_DEFAULT_PACKAGE);
}

void SaveScreenshot(TMainWindow& window, const QString& file)
{
    // Let every screen finish showing (its start-up requests run inside its show).
    QCoreApplication::processEvents();
    if (window.grab().save(file))
        QTextStream(stdout) << "screenshot saved to " << file << Qt::endl;
    else
        QTextStream(stderr) << "could not save the screenshot to " << file << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is built, so it must be set first. A
    // platform the caller has chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !HasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("lirk"));
    QApplication::setApplicationName(QStringLiteral("lirk-shell"));
    const TShellOptions options = TShellOptions::Parse(app);
    if (!IsInteractive(options))
        lirk::SetDialogProvider(std::make_unique<TUnattendedDialogs>());

    // QSettings finds its store by the organization and application names, so both must be set by
    // now.
    QSettings settings;
    QString server
        = options.server.isEmpty() ? settings.value(QStringLiteral("server/url")).toString() : options.server;
    if (server.isEmpty())
        server = QString::fromLatin1(kDefaultServer);
    lirk::SetRestBaseUrl(QUrl(server));
    int timeoutSeconds = options.requestTimeoutSeconds;
    if (timeoutSeconds == 0)
        timeoutSeconds
            = settings.value(QStringLiteral("server/request_timeout_s"), TShellOptions::kDefaultTimeoutSeconds).toInt();
    // A stored value that is not a number reads as 0 and becomes 1 s; a stored 5000 becomes 600 s.
    timeoutSeconds = std::clamp(timeoutSeconds, TShellOptions::kMinTimeoutSeconds, TShellOptions::kMaxTimeoutSeconds);
    lirk::SetRestTimeout(std::chrono::seconds(timeoutSeconds));
    const QString language
        = options.language.isEmpty() ? settings.value(QStringLiteral("ui/language")).toString() : options.language;
    if (!language.isEmpty() && !lirk::Langresu::SetLanguage(language))
        QTextStream(stderr) << "unknown language " << language << ", using " << lirk::Langresu::Language() << Qt::endl;

    // Where the report shell reads its templates: the setting, else beside the programs.
    lirk::OrvanReport.SetTemplateFolder(settings.value(QStringLiteral("report/templates")).toString());
    if (!options.reportOutDir.isEmpty()) {
        if (!QDir().mkpath(options.reportOutDir)) {
            QTextStream(stderr) << "cannot make the report folder " << options.reportOutDir << Qt::endl;
            return 2;
        }
        lirk::OrvanReport.SetOutputFolder(options.reportOutDir);
    }

    lirk::TPackageLoader package;
    const QString packageFile = options.packageFile.isEmpty() ? DefaultPackage() : options.packageFile;
    const bool loaded = package.Load(packageFile);

    if (options.listScreens) {
        if (!loaded) {
            QTextStream(stderr) << package.ErrorString() << Qt::endl;
            return 1;
        }
        QTextStream out(stdout);
        for (const QString& name : lirk::TClassRegistry::Instance().Names())
            out << name << Qt::endl;
        return 0;
    }

    // Declared after the package, so it is destroyed before it.
    TMainWindow window(ScreenMenu());
    window.show();
    if (!loaded)
        lirk::MsgErr(package.ErrorString());
    // A session that ends in the middle of work is taken up again by a new login; without a
    // user to ask, the request fails as it came.
    if (IsInteractive(options))
        lirk::SetRestReauthenticator([&window] { return window.LogInAgain(); });
    SignIn(options, window);
    if (!lirk::RestBearerToken().isEmpty())
        lirk::LirkDm().LoadHeader();
    for (const QString& formClass : options.openClasses)
        window.OpenScreen(formClass);

    // The timer fires once app.exec() runs, after the screens asked for have been opened. The
    // captured references stay valid, as main does not leave before exec returns.
    if (!options.screenshotFile.isEmpty() || options.quitAfterStart) {
        QTimer::singleShot(0, &window, [&] {
            if (!options.screenshotFile.isEmpty())
                SaveScreenshot(window, options.screenshotFile);
            if (options.quitAfterStart && !window.close())
                QCoreApplication::quit(); // nobody is there to answer a screen that wants to stay open
        });
    }
    const int code = app.exec();
    // The callback refers to window, which is destroyed when main returns, so it is taken out
    // first.
    lirk::SetRestReauthenticator({});
    // Compared with the language asked for at the start: one given for this run and left alone is
    // not stored, while one switched to during the run is.
    if (lirk::Langresu::Language() != language)
        settings.setValue(QStringLiteral("ui/language"), lirk::Langresu::Language());
    // A failed load becomes 1 only with --quit; otherwise the event loop's own code counts.
    return loaded || !options.quitAfterStart ? code : 1;
}
