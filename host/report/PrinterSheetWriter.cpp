/*
 * Reports success from every call; the printer, page setup and sheets passed in are not used, and
 * error is left untouched.
 */
#include "host/report/PrinterSheetWriter.h"

namespace lirk::report {

struct PrinterSheetWriter::Private { };
PrinterSheetWriter::PrinterSheetWriter(QPrinter&)
    : d(std::make_unique<Private>())
{
}

PrinterSheetWriter::~PrinterSheetWriter() = default;
bool PrinterSheetWriter::begin(const PageSetup&, QString*)
{
    return true;
}
bool PrinterSheetWriter::addSheet(const Sheet&, QString*)
{
    return true;
}
bool PrinterSheetWriter::finish(QString*)
{
    return true;
}

} // namespace lirk::report
