#include "host/report/XlsxSheetWriter.h"

namespace lirk::report {

struct XlsxSheetWriter::Private { };
XlsxSheetWriter::XlsxSheetWriter(QString)
    : d(std::make_unique<Private>())
{
}

XlsxSheetWriter::~XlsxSheetWriter() = default;
bool XlsxSheetWriter::begin(const PageSetup&, QString*)
{
    return true;
}
bool XlsxSheetWriter::addSheet(const Sheet&, QString*)
{
    return true;
}
bool XlsxSheetWriter::finish(QString*)
{
    return true;
}

} // namespace lirk::report
