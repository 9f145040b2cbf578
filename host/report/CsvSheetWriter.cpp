#include "host/report/CsvSheetWriter.h"

namespace lirk::report {

struct CsvSheetWriter::Private { };
CsvSheetWriter::CsvSheetWriter(QString)
    : d(std::make_unique<Private>())
{
}

CsvSheetWriter::~CsvSheetWriter() = default;
bool CsvSheetWriter::begin(const PageSetup&, QString*)
{
    return true;
}
bool CsvSheetWriter::addSheet(const Sheet&, QString*)
{
    return true;
}
bool CsvSheetWriter::finish(QString*)
{
    return true;
}

} // namespace lirk::report
