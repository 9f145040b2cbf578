#pragma once
// Draws one sheet of a display list with QPainter at a given resolution. Used by the PDF,
// printer and PNG writers and by the preview. Texts are drawn as text, so a PDF keeps them
// selectable and searchable. A painter kept across sheets (as a writer keeps it) shapes each
// distinct text of a font once and draws the kept glyphs wherever the text comes again.

#include "host/LirkExport.h"
#include "host/report/DisplayList.h"

#include <QPointF>
#include <memory>

class QPainter;

namespace lirk::report {

class LIRK_EXPORT SheetPainter {
public:
    SheetPainter();
    ~SheetPainter();
    SheetPainter(const SheetPainter&) = delete;
    SheetPainter& operator=(const SheetPainter&) = delete;

    /// dotsPerMm: device pixels per millimetre; origin: where the sheet's corner goes, in
    /// device pixels. Fonts are sized from the device's logical resolution. Every sheet drawn
    /// by one painter object goes to devices of the same resolution.
    void draw(QPainter& painter, const Sheet& sheet, double dotsPerMm, QPointF origin = {});

    /// One sheet, or one item, with nothing kept.
    static void paint(QPainter& painter, const Sheet& sheet, double dotsPerMm, QPointF origin = {});
    static void paintItem(QPainter& painter, const DisplayItem& item, double dotsPerMm, QPointF origin = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lirk::report
