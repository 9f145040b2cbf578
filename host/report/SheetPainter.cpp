#include "host/report/SheetPainter.h"

#include "host/report/ReportFonts.h"
#include "host/report/TextMeasure_p.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <vector>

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

// A text of one line as HarfBuzz shaped it for a font on the device: its glyph runs, drawn
// with their baseline at y = 0, and its width.
struct ShapedLine {
    QList<QGlyphRun> runs;
    double width = 0.0;
};

// The lines shaped for each font met, so that a text met again (a vendor, an item, a unit, a
// date of a long list) is neither measured nor shaped again. Bounded: a font's table starts
// again when it holds kMaxLines.
class LineShaper {
public:
    const ShapedLine& line(const QFont& font, const QPaintDevice* device, const QString& text)
    {
        Table& table = tableOf(font);
        auto it = table.lines.constFind(text);
        if (it != table.lines.constEnd())
            return *it;
        if (table.lines.size() >= kMaxLines)
            table.lines.clear();
        QTextLayout layout(text, font, const_cast<QPaintDevice*>(device));
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        layout.endLayout();
        ShapedLine shaped;
        shaped.width = textLine.isValid() ? textLine.naturalTextWidth() : 0.0;
        shaped.runs = layout.glyphRuns();
        const double ascent = textLine.isValid() ? textLine.ascent() : 0.0;
        for (QGlyphRun& run : shaped.runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p.ry() -= ascent;
            run.setPositions(positions);
        }
        return *table.lines.insert(text, std::move(shaped));
    }

private:
    static constexpr qsizetype kMaxLines = 8192;
    struct Table {
        QFont font;
        QHash<QString, ShapedLine> lines;
    };

    Table& tableOf(const QFont& font)
    {
        for (Table& table : m_tables) {
            if (table.font == font)
                return table;
        }
        m_tables.push_back({ font, {} });
        return m_tables.back();
    }

    std::vector<Table> m_tables;
};

void drawLine(QPainter& painter, const ShapedLine& line, QPointF baseline)
{
    for (const QGlyphRun& run : line.runs)
        painter.drawGlyphRun(baseline, run);
}

// Most cells hold one line that fits: placing it by its metrics spares the text layout
// that drawText(rect) runs for every call, which is most of the cost of a long list.
void drawText(QPainter& painter, const QRectF& box, const DisplayItem& item, double dotsPerMm,
    TextMeasure& layoutMeasure, LineShaper& shaper)
{
    const int flags = item.alignment | (item.wordWrap ? int(Qt::TextWordWrap) : 0);
    if (item.text.contains(u'\n') || (item.alignment & Qt::AlignJustify)) {
        painter.drawText(box, flags, item.text);
        return;
    }
    const QFontMetricsF metrics(painter.font(), painter.device());
    const ShapedLine& line = shaper.line(painter.font(), painter.device(), item.text);
    const double width = line.width;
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
        drawLine(painter, line, QPointF(0, 0));
        painter.restore();
        return;
    }
    double x = box.left();
    if (item.alignment & Qt::AlignRight)
        x = box.right() - width;
    else if (item.alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    drawLine(painter, line, QPointF(x, y));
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
            if (painter.font() != font)
                painter.setFont(font);
            // Glyphs take only the pen's colour: the frames' pen serves, and each change of pen
            // is a change of state written into the PDF for every cell.
            if (painter.pen().style() == Qt::NoPen || painter.pen().color() != Qt::black)
                painter.setPen(Qt::black);
            drawText(painter, r.marginsRemoved(pad), item, dotsPerMm, measure, shaper);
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

struct SheetPainter::Private {
    // Tells each text whether the layout gave it one line, on the layout's own resolution.
    TextMeasure measure;
    LineShaper shaper;
};

SheetPainter::SheetPainter()
    : d(std::make_unique<Private>())
{
}

SheetPainter::~SheetPainter() = default;

void SheetPainter::draw(QPainter& painter, const Sheet& sheet, double dotsPerMm, QPointF origin)
{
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
