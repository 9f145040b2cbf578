#include "host/report/SheetPainter.h"

#include "host/report/ReportFonts.h"
#include "host/report/TextMeasure_p.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace lirk::report {

namespace {

QRectF toDevice(const QRectF& mm, double dotsPerMm, QPointF origin)
{
    return { origin.x() + mm.x() * dotsPerMm, origin.y() + mm.y() * dotsPerMm, mm.width() * dotsPerMm,
        mm.height() * dotsPerMm };
}

void setPenWidth(QPainter& painter, double widthMm, double dotsPerMm)
{
    QPen pen(Qt::black);
    pen.setWidthF(std::max(widthMm * dotsPerMm, 1.0));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
}

void drawFrame(QPainter& painter, const QRectF& r, FrameSides sides, double widthMm, double dotsPerMm)
{
    if (sides == FrameNone || widthMm <= 0.0)
        return;
    setPenWidth(painter, widthMm, dotsPerMm);
    if (sides == FrameAll) {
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
    font.setPointSizeF(style.pointSize * dotsPerMm * 25.4 / deviceDpi);
    return font;
}

// Most cells hold one line that fits: placing it by its metrics spares the text layout
// that drawText(rect) runs for every call, which is most of the cost of a long list.
void drawText(
    QPainter& painter, const QRectF& box, const DisplayItem& item, double dotsPerMm, TextMeasure& layoutMeasure)
{
    const int flags = item.alignment | (item.wordWrap ? int(Qt::TextWordWrap) : 0);
    if (item.text.contains(u'\n') || (item.alignment & Qt::AlignJustify)) {
        painter.drawText(box, flags, item.text);
        return;
    }
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double width = metrics.horizontalAdvance(item.text);
    // A text the layout gave one line is drawn on one line, inside its box: at a coarse
    // resolution (a preview zoomed out, a PNG) glyphs come out a little wider, and wrapping
    // there would cut off a second line in a cell sized for one.
    if (width > box.width() && item.wordWrap
        && !layoutMeasure.takesOneLine(item.font, item.text, box.width() / dotsPerMm, item.wordWrap)) {
        painter.drawText(box, flags, item.text);
        return;
    }
    double y = box.top() + metrics.ascent();
    if (item.alignment & Qt::AlignBottom)
        y = box.bottom() - metrics.descent();
    else if (item.alignment & Qt::AlignVCenter)
        y = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    if (width > box.width()) {
        // Squeezed into its box rather than running under the next cell.
        painter.save();
        painter.translate(box.left(), y);
        painter.scale(box.width() / width, 1.0);
        painter.drawText(QPointF(0, 0), item.text);
        painter.restore();
        return;
    }
    double x = box.left();
    if (item.alignment & Qt::AlignRight)
        x = box.right() - width;
    else if (item.alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    painter.drawText(QPointF(x, y), item.text);
}

void paintOne(QPainter& painter, const DisplayItem& item, double dotsPerMm, QPointF origin, TextMeasure& measure)
{
    const QRectF r = toDevice(item.rectMm, dotsPerMm, origin);
    switch (item.kind) {
    case ItemKind::Text: {
        if (!item.text.isEmpty()) {
            const QMarginsF pad(item.paddingMm.left() * dotsPerMm, item.paddingMm.top() * dotsPerMm,
                item.paddingMm.right() * dotsPerMm, item.paddingMm.bottom() * dotsPerMm);
            const QFont font = deviceFont(item.font, painter, dotsPerMm);
            if (painter.font() != font)
                painter.setFont(font);
            painter.setPen(Qt::black);
            drawText(painter, r.marginsRemoved(pad), item, dotsPerMm, measure);
        }
        drawFrame(painter, r, item.frame, item.lineWidthMm, dotsPerMm);
        break;
    }
    case ItemKind::Frame:
        drawFrame(painter, r, item.frame, item.lineWidthMm, dotsPerMm);
        break;
    case ItemKind::Line:
        setPenWidth(painter, item.lineWidthMm, dotsPerMm);
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ItemKind::Picture: {
        if (!item.picture.isNull()) {
            QRectF target = r;
            if (item.keepAspect) {
                const QSizeF fitted = QSizeF(item.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.topLeft(), fitted);
                target.moveCenter(r.center());
            }
            painter.drawImage(target, item.picture);
        }
        drawFrame(painter, r, item.frame, item.lineWidthMm, dotsPerMm);
        break;
    }
    }
}

} // namespace

void SheetPainter::paint(QPainter& painter, const Sheet& sheet, double dotsPerMm, QPointF origin)
{
    // Tells each text whether the layout gave it one line, on the layout's own resolution.
    TextMeasure measure;
    for (const DisplayItem& item : sheet.items)
        paintOne(painter, item, dotsPerMm, origin, measure);
}

void SheetPainter::paintItem(QPainter& painter, const DisplayItem& item, double dotsPerMm, QPointF origin)
{
    TextMeasure measure;
    paintOne(painter, item, dotsPerMm, origin, measure);
}

} // namespace lirk::report
