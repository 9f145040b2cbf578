#pragma once
// lirk-report's work, apart from main() so tests and benchmarks can run it in-process:
//   lirk-report TEMPLATE --data NAME=FILE.json ... [--var NAME=TEXT ...] --out FILE
// (its suffix picks the kind of output: host/report/SheetWriterKinds.h).
// Returns the exit code; errors (naming the file and line) go to err.

#include <QStringList>
#include <QTextStream>

namespace lirk::tools {

int RunReportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace lirk::tools
