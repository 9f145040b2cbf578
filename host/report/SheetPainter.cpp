#include "host/report/SheetPainter.h"

#include <QPainter>

namespace lirk::report {

void SheetPainter::paint(QPainter& painter, const Sheet& sheet, double dotsPerMm, QPointF origin)
{
    for (const DisplayItem& item : sheet.items)
        paintItem(painter, item, dotsPerMm, origin);
}

void SheetPainter::paintItem(QPainter&, const DisplayItem&, double, QPointF)
{
}

} // namespace lirk::report
