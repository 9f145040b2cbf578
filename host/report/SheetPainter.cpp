/*
 * Turns the items of a laid-out sheet into QPainter calls, scaling millimetres to device pixels on
 * the way. Each item goes through paintOne, which converts its rectangle and branches on its kind;
 * a text is drawn from a shaped line when PlaceOneLine yields one, and by QPainter's own layout
 * otherwise. Pen, brush and font stay on the painter from item to item, so a branch sets what it
 * needs, or saves and restores around its changes.
 */
#include "host/report/SheetPainter.h"

#include "host/report/ReportFonts.h"
#include "host/report/TextLines_p.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>

namespace lirk::report {

namespace {

// The origin is already in pixels and is not scaled: at 4 dots per mm and origin (10, 10), a 20 x
// 10 mm box at (5, 5) becomes 80 x 40 pixels at (30, 30).
QRectF toDevice(const QRectF& mm, double dotsPerMm, QPointF origin)
{
    return { origin.x() + mm.x() * dotsPerMm, origin.y() + mm.y() * dotsPerMm, mm.width() * dotsPerMm,
        mm.height() * dotsPerMm };
}

void setPenWidth(QPainter& painter, double widthMm, double dotsPerMm)
{
    QPen pen(Qt::black);
    // At least one pixel wide: 0.1 mm at 4 dots per mm would be 0.4 of a pixel.
    pen.setWidthF(std::max(widthMm * dotsPerMm, 1.0));
    // Square caps run half a pen width past the ends, so sides drawn as separate lines close their
    // corners.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
}

void drawFrame(QPainter& painter, const QRectF& r, FrameSides sides, double widthMm, double dotsPerMm)
{
    // Tested here because setPenWidth would raise a width of zero to a visible pixel.
    if (sides == FrameNone || widthMm <= 0.0)
        return;
    setPenWidth(painter, widthMm, dotsPerMm);
    if (sides == FrameAll) {
        // drawRect fills with the current brush, which would cover the text already drawn in the
        // cell.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        return;
    }
    if (sides & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (sides & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (sides & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// Points are device-independent only through the device's own resolution; scale them so
// that a text takes the same millimetres at any zoom and on any device.
QFont deviceFont(const FontStyle& style, const QPainter& painter, double dotsPerMm)
{
    QFont font = ToQFont(style);
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    // On a 96 dpi device at 200 dots per inch of paper (7.874 per mm), 12 points become 12 * 200 /
    // 96 = 25, which Qt turns back into the pixels wanted.
    font.setPointSizeF(style.pointSize * dotsPerMm * 25.4 / deviceDpi);
    return font;
}

void drawLine(QPainter& painter, const ShapedLine& line, QPointF baseline)
{
    for (const QGlyphRun& run : line.runs)
        painter.drawGlyphRun(baseline, run);
}

void drawText(QPainter& painter, const QRectF& box, const DisplayItem& item, double dotsPerMm,
    TextMeasure& layoutMeasure, LineShaper& shaper)
{
    const PlacedLine placed
        = PlaceOneLine(box, item, painter.font(), painter.device(), dotsPerMm, layoutMeasure, shaper);
    if (!placed.line) {
        painter.drawText(box, item.alignment | (item.wordWrap ? int(Qt::TextWordWrap) : 0), item.text);
        return;
    }
    if (placed.xScale != 1.0) {
        painter.save();
        // The origin moves to the baseline before scaling, so only the glyphs are squeezed; scaled
        // by 0.9 about the old origin, a text at x = 100 would start at 90.
        painter.translate(placed.baseline);
        painter.scale(placed.xScale, 1.0);
        drawLine(painter, *placed.line, QPointF(0, 0));
        painter.restore();
        return;
    }
    drawLine(painter, *placed.line, placed.baseline);
}

void paintOne(QPainter& painter, const DisplayItem& item, double dotsPerMm, QPointF origin, TextMeasure& measure,
    LineShaper& shaper)
{
    const QRectF r = toDevice(item.rectMm, dotsPerMm, origin);
    switch (item.kind) {
    case ItemKind::Text: {
        if (!item.text.isEmpty()) {
            const QMarginsF pad(item.paddingMm.left() * dotsPerMm, item.paddingMm.top() * dotsPerMm,
                item.paddingMm.right() * dotsPerMm, item.paddingMm.bottom() * dotsPerMm);
            const QFont font = deviceFont(item.font, painter, dotsPerMm);
            // drawText reads the font back from the painter, so it has to be set by now.
            if (painter.font() != font)
                painter.setFont(font);
            // Glyphs take only the pen's colour: the frames' pen serves, and each change of pen
            // is a change of state written into the PDF for every cell.
            if (painter.pen().style() == Qt::NoPen || painter.pen().color() != Qt::black)
                painter.setPen(Qt::black);
            drawText(painter, r.marginsRemoved(pad), item, dotsPerMm, measure, shaper);
        }
        // Drawn over the text and for empty cells too, on the full rectangle: the padding narrows
        // only the text's box.
        drawFrame(painter, r, item.frame, item.lineWidthMm, dotsPerMm);
        break;
    }
    case ItemKind::Frame:
        drawFrame(painter, r, item.frame, item.lineWidthMm, dotsPerMm);
        break;
    case ItemKind::Line:
        setPenWidth(painter, item.lineWidthMm, dotsPerMm);
        // The rectangle may have a negative width or height; its corners are then still the line's
        // two end points.
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ItemKind::Barcode: {
        if (!item.barsMm.empty()) {
            painter.save();
            // No outline, as a pen would widen the bars; the restore keeps this pen and brush from
            // the next item.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            for (const QRectF& bar : item.barsMm)
                painter.drawRect(QRectF(r.left() + bar.left() * dotsPerMm, r.top() + bar.top() * dotsPerMm,
                    bar.width() * dotsPerMm, bar.height() * dotsPerMm));
            painter.restore();
        }
        // Runs even without bars. The recursion ends because the item returned is expected to be
        // of another kind than Barcode.
        paintOne(painter, BarcodeTextLine(item), dotsPerMm, origin, measure, shaper);
        break;
    }
    case ItemKind::Picture: {
        if (!item.picture.isNull()) {
            const QRectF target = PictureTarget(item, r);
            painter.drawImage(target, item.picture);
        }
        drawFrame(painter, r, item.frame, item.lineWidthMm, dotsPerMm);
        break;
    }
    }
}

} // namespace

struct SheetPainter::Private {
    // Tells each text whether the layout gave it one line, on the layout's own resolution.
    TextMeasure& measure = TextMeasure::ofThisThread();
    LineShaper shaper;
};

SheetPainter::SheetPainter()
    : d(std::make_unique<Private>())
{
}

// Defaulted here, where Private is complete; unique_ptr could not delete it from the header.
SheetPainter::~SheetPainter() = default;

void SheetPainter::draw(QPainter& painter, const Sheet& sheet, double dotsPerMm, QPointF origin)
{
    // List order is painting order: a later item covers an earlier one.
    for (const DisplayItem& item : sheet.items)
        paintOne(painter, item, dotsPerMm, origin, d->measure, d->shaper);
}

void SheetPainter::paint(QPainter& painter, const Sheet& sheet, double dotsPerMm, QPointF origin)
{
    SheetPainter().draw(painter, sheet, dotsPerMm, origin);
}

void SheetPainter::paintItem(QPainter& painter, const DisplayItem& item, double dotsPerMm, QPointF origin)
{
    Private once;
    paintOne(painter, item, dotsPerMm, origin, once.measure, once.shaper);
}

} // namespace lirk::report
