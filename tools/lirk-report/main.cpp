// lirk-report: renders a report template from JSON data sets without the screens.
#include "tools/lirk-report/ReportCommand.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // Text is measured with real fonts; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return lirk::tools::RunReportCommand(app.arguments().mid(1), out, err);
}
