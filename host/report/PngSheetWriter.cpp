#include "host/report/PngSheetWriter.h"

namespace lirk::report {

PngSheetWriter::PngSheetWriter(QString path, int dotsPerInch)
    : m_path(std::move(path))
    , m_dpi(dotsPerInch)
{
}

bool PngSheetWriter::addSheet(const Sheet&, QString*)
{
    return true;
}
QString PngSheetWriter::pathOf(int) const
{
    return m_path;
}
QImage PngSheetWriter::renderSheet(const Sheet&, int)
{
    return {};
}

} // namespace lirk::report
