#include "host/report/PdfSheetWriter.h"

namespace lirk::report {

struct PdfSheetWriter::Private { };
PdfSheetWriter::PdfSheetWriter(QString, QString)
    : d(std::make_unique<Private>())
{
}

PdfSheetWriter::~PdfSheetWriter() = default;
bool PdfSheetWriter::begin(const PageSetup&, QString*)
{
    return true;
}
bool PdfSheetWriter::addSheet(const Sheet&, QString*)
{
    return true;
}
bool PdfSheetWriter::finish(QString*)
{
    return true;
}

} // namespace lirk::report
