#include "tools/lirk-report/ReportCommand.h"

namespace lirk::tools {

int RunReportCommand(const QStringList&, QTextStream&, QTextStream& err)
{
    err << "lirk-report: not built yet\n";
    return 2;
}

} // namespace lirk::tools
