// lirk-shell: loads the package, offers its screens in a menu, opens them in tabs.

#include "host/registry/TClassRegistry.h"
#include "host/registry/TPackageLoader.h"
#include "shell/TMainWindow.h"
#include "shell/TShellOptions.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QList<TMenuRecord> ScreenMenu()
{
    return {
        {QObject::tr("Goods Receipt Notes"), QStringLiteral("TGoodsRecNotesFrm")},
        {QObject::tr("Goods Receipt Report"), QStringLiteral("TGoodsRecNotesRepFrm")},
    };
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !HasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("lirk"));
    QApplication::setApplicationName(QStringLiteral("lirk-shell"));
    const TShellOptions options = TShellOptions::Parse(app);

    QSettings settings;
    const QString server = options.server.isEmpty() ? settings.value(QStringLiteral("server/url")).toString()
                                                    : options.server;
    Q_UNUSED(server)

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

    TMainWindow window(ScreenMenu());
    window.show();
    if (!loaded) {
        if (options.quitAfterStart)
            QTextStream(stderr) << package.ErrorString() << Qt::endl;
        else
            QMessageBox::critical(&window, window.windowTitle(), package.ErrorString());
    }
    for (const QString& formClass : options.openClasses)
        window.OpenScreen(formClass);

    if (!options.screenshotFile.isEmpty() || options.quitAfterStart) {
        QTimer::singleShot(0, &window, [&] {
            if (!options.screenshotFile.isEmpty())
                SaveScreenshot(window, options.screenshotFile);
            if (options.quitAfterStart)
                window.close();
        });
    }
    const int code = app.exec();
    return loaded || !options.quitAfterStart ? code : 1;
}
