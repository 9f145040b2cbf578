#pragma once
// Draws one sheet of a display list with QPainter at a given resolution. Used by the PDF,
// printer and PNG writers and by the preview. Texts are drawn as text, so a PDF keeps them
// selectable and searchable.

#include "host/LirkExport.h"
#include "host/report/DisplayList.h"

#include <QPointF>

class QPainter;

namespace lirk::report {

class LIRK_EXPORT SheetPainter {
public:
    /// dotsPerMm: device pixels per millimetre; origin: where the sheet's corner goes, in
    /// device pixels. Fonts are sized from the device's logical resolution.
    static void paint(QPainter& painter, const Sheet& sheet, double dotsPerMm, QPointF origin = {});
    static void paintItem(QPainter& painter, const DisplayItem& item, double dotsPerMm, QPointF origin = {});
};

} // namespace lirk::report
