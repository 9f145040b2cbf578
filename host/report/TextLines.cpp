#include "host/report/TextLines_p.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>

namespace lirk::report {

namespace {

// Printable ASCII that no default feature of a Latin face changes: kerning is off in every
// report font (ReportFonts), and the ligatures of the faces in use all begin with "f". Such a
// text is one run of the face's own glyphs at their advances, as HarfBuzz would shape it.
bool ShapesAsItsCharacters(const QString& text)
{
    if (text.isEmpty() || text.back() == u' ')
        return false; // a trailing space is not part of a line's width
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u'f')
            return false;
    return true;
}

} // namespace

// A text of the face's own glyphs side by side, without a text layout: most texts of a long
// list (numbers, codes, dates) are met once, and laying each out is most of their cost.
bool LineShaper::shapeDirectly(const Table& table, const QString& text, ShapedLine& shaped)
{
    if (!table.raw.isValid() || !ShapesAsItsCharacters(text))
        return false;
    const QList<quint32> glyphs = table.raw.glyphIndexesForString(text);
    if (glyphs.size() != text.size() || glyphs.contains(0u))
        return false; // a character the face lacks comes from another face
    const QList<QPointF> advances = table.raw.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = 0.0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(x, 0.0));
        x += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(table.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(table.font.underline());
    run.setStrikeOut(table.font.strikeOut());
    run.setOverline(table.font.overline());
    shaped.runs = { run };
    shaped.width = x;
    return true;
}

const ShapedLine& LineShaper::line(const QFont& font, const QPaintDevice* device, const QString& text)
{
    Table& table = tableOf(font, device);
    auto it = table.lines.constFind(text);
    if (it != table.lines.constEnd())
        return *it;
    if (table.lines.size() >= kMaxLines)
        table.lines.clear();
    {
        ShapedLine shaped;
        shaped.ascent = table.ascent;
        shaped.descent = table.descent;
        shaped.height = table.height;
        if (shapeDirectly(table, text, shaped))
            return *table.lines.insert(text, std::move(shaped));
    }
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(device));
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    ShapedLine shaped;
    shaped.ascent = table.ascent;
    shaped.descent = table.descent;
    shaped.height = table.height;
    // Its advance, as QPainter aligns a text by (the natural width adds an italic overhang).
    shaped.width = textLine.isValid() ? textLine.horizontalAdvance() : 0.0;
    shaped.runs = layout.glyphRuns();
    const double ascent = textLine.isValid() ? textLine.ascent() : 0.0;
    for (QGlyphRun& run : shaped.runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= ascent;
        run.setPositions(positions);
    }
    // The face as the text layout resolves it on this device, for the texts shaped directly.
    if (!table.raw.isValid() && shaped.runs.size() == 1 && ShapesAsItsCharacters(text))
        table.raw = shaped.runs.front().rawFont();
    return *table.lines.insert(text, std::move(shaped));
}

LineShaper::Table& LineShaper::tableOf(const QFont& font, const QPaintDevice* device)
{
    for (Table& table : m_tables) {
        if (table.font == font)
            return table;
    }
    const QFontMetricsF metrics(font, device);
    m_tables.push_back({ font, {}, metrics.ascent(), metrics.descent(), metrics.height(), {} });
    return m_tables.back();
}

// Most cells hold one line that fits: placing it by its metrics spares the text layout of
// a wrapping text, which is most of the cost of a long list.
PlacedLine PlaceOneLine(const QRectF& box, const DisplayItem& item, const QFont& font, const QPaintDevice* device,
    double dotsPerMm, TextMeasure& layoutMeasure, LineShaper& shaper)
{
    if (item.text.contains(u'\n') || (item.alignment & Qt::AlignJustify))
        return {};
    const ShapedLine& line = shaper.line(font, device, item.text);
    const double width = line.width;
    // A text the layout gave one line is drawn on one line, inside its box: at a coarse
    // resolution (a preview zoomed out, a PNG) glyphs come out a little wider, and wrapping
    // there would cut off a second line in a cell sized for one.
    if (width > box.width() && item.wordWrap
        && !layoutMeasure.takesOneLine(item.font, item.text, box.width() / dotsPerMm, item.wordWrap))
        return {};
    double y = box.top() + line.ascent;
    if (item.alignment & Qt::AlignBottom)
        y = box.bottom() - line.descent;
    else if (item.alignment & Qt::AlignVCenter)
        y = box.top() + (box.height() - line.height) / 2 + line.ascent;
    // Squeezed into its box rather than running under the next cell.
    if (width > box.width())
        return { &line, QPointF(box.left(), y), box.width() / width };
    double x = box.left();
    if (item.alignment & Qt::AlignRight)
        x = box.right() - width;
    else if (item.alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    return { &line, QPointF(x, y), 1.0 };
}

} // namespace lirk::report
