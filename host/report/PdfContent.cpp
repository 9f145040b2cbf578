/*
 * Turns a page's display items into the operators of a PDF content stream. begin() has to come
 * first, since y is flipped against the page height it takes; draw() then adds items, and finish()
 * returns the bytes. Geometry is worked out in dots of 1/1200 inch with y down, and becomes points
 * with y up only as numbers are written. Graphics and ordinary text grow in two buffers, and the
 * text is put behind the graphics in one BT block, so it lies over them. Stroked segments gather
 * in one open path, which must be ended before operators that cannot stand inside a path.
 */
#include "host/report/PdfContent_p.h"
#include "host/report/ReportFonts.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace lirk::report {

namespace {
constexpr double kDotsPerMm = PdfContent::kDotsPerInch / 25.4;
// A glyph placed off the font's own advance by less than this (thousandths of the size)
// keeps the advance: the shaper's positions are rounded to 1/64 of a dot.
constexpr double kAdjustAtLeast = 0.5;

// Writes four hex digits, high one first, so glyph 42 (0x2A) becomes 002A. Leading zeros must
// stay, because the codes follow each other in the string with nothing between them; bits above
// the lowest 16 are dropped.
void AppendHexGlyph(QByteArray& out, quint32 glyph)
{
    static const char digits[] = "0123456789ABCDEF";
    out.append(digits[(glyph >> 12) & 15]).append(digits[(glyph >> 8) & 15]);
    out.append(digits[(glyph >> 4) & 15]).append(digits[glyph & 15]);
}

// At 1200 / 25.4, about 47.24 dots a millimetre, a side of 25.4 mm becomes 1200 dots.
QRectF ToDots(const QRectF& mm)
{
    return { mm.x() * kDotsPerMm, mm.y() * kDotsPerMm, mm.width() * kDotsPerMm, mm.height() * kDotsPerMm };
}
} // namespace

PdfContent::PdfContent(PdfFonts& fonts, ImageNamer images)
    : m_fonts(fonts)
    , m_images(std::move(images))
    , m_device(1, 1, QImage::Format_RGB32)
    , m_font(ToQFont(m_style))
{
    // The image is one pixel large and only lends its resolution: 1200 / 0.0254 rounds to 47244
    // dots a metre, so fonts measured on it come out in the same dots as the boxes.
    const int dotsPerMeter = qRound(kDotsPerInch / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

void PdfContent::begin(double pageHeightPt)
{
    m_pageHeight = pageHeightPt;
    m_graphics.clear();
    m_text.clear();
    // A new page's stream starts with no font, matrix or line width of the last one. The text
    // state is emptied and the pen width set to -1, which no real width equals, so the first use
    // of each writes its operator again. The wrapped layouts hold no page position and are kept.
    m_textState = {};
    m_penWidth = -1.0;
    m_pathOpen = false;
    // Square caps and mitred corners, as the painter's pen draws frames.
    m_graphics += "2 J 0 j\n";
}

QByteArray PdfContent::finish()
{
    // Segments still waiting for their stroke would otherwise be lost, and BT may not stand inside
    // a path.
    endPath();
    if (m_text.isEmpty())
        return m_graphics;
    return m_graphics + "BT\n" + m_text + "ET\n";
}

void PdfContent::number(QByteArray& out, double value, int decimals)
{
    AppendPdfNumber(out, value, decimals);
    out += ' ';
}

// Takes dots from the page's top left. With a page 842 pt high, the point (1200, 1200) is written
// as 72 and 770.
void PdfContent::point(QByteArray& out, QPointF dots)
{
    number(out, x(dots.x()));
    number(out, y(dots.y()));
}

void PdfContent::endPath()
{
    if (m_pathOpen)
        m_graphics += "S\n";
    m_pathOpen = false;
}

void PdfContent::pen(double widthMm)
{
    const double width = std::max(widthMm * kDotsPerMm, 1.0) * kPointsPerDot;
    if (std::abs(width - m_penWidth) < 1e-6)
        return;
    // The waiting segments belong to the old width, and S strokes a whole path with the width in
    // force at that moment, so they are stroked before w changes it.
    endPath();
    number(m_graphics, width, 3);
    m_graphics += "w\n";
    m_penWidth = width;
}

void PdfContent::fillRect(const QRectF& r)
{
    endPath();
    // The bottom left in dots is the lower left corner once y points up, so width and height stay
    // positive.
    point(m_graphics, r.bottomLeft());
    number(m_graphics, r.width() * kPointsPerDot);
    number(m_graphics, r.height() * kPointsPerDot);
    m_graphics += "re f\n";
}

void PdfContent::drawFrame(const QRectF& r, FrameSides sides, double widthMm)
{
    if (sides == FrameNone || widthMm <= 0.0)
        return;
    // Called before the path is marked open, since a change of width strokes the old path and
    // clears the mark.
    pen(widthMm);
    m_pathOpen = true;
    // A full frame is one closed rectangle, so its corners are joined; separate sides only meet by
    // their square caps.
    if (sides == FrameAll) {
        point(m_graphics, r.bottomLeft());
        number(m_graphics, r.width() * kPointsPerDot);
        number(m_graphics, r.height() * kPointsPerDot);
        m_graphics += "re\n";
        return;
    }
    auto side = [&](QPointF from, QPointF to) {
        point(m_graphics, from);
        m_graphics += "m ";
        point(m_graphics, to);
        m_graphics += "l\n";
    };
    if (sides & FrameLeft)
        side(r.topLeft(), r.bottomLeft());
    if (sides & FrameTop)
        side(r.topLeft(), r.topRight());
    if (sides & FrameRight)
        side(r.topRight(), r.bottomRight());
    if (sides & FrameBottom)
        side(r.bottomLeft(), r.bottomRight());
}

void PdfContent::draw(const DisplayItem& item)
{
    const QRectF r = ToDots(item.rectMm);
    switch (item.kind) {
    case ItemKind::Text:
        if (!item.text.isEmpty()) {
            const QMarginsF pad(item.paddingMm.left() * kDotsPerMm, item.paddingMm.top() * kDotsPerMm,
                item.paddingMm.right() * kDotsPerMm, item.paddingMm.bottom() * kDotsPerMm);
            drawText(r.marginsRemoved(pad), item);
        }
        drawFrame(r, item.frame, item.lineWidthMm);
        break;
    case ItemKind::Frame:
        drawFrame(r, item.frame, item.lineWidthMm);
        break;
    case ItemKind::Line: {
        // Unlike a frame, a line of width 0 is still drawn, one dot wide.
        pen(item.lineWidthMm);
        m_pathOpen = true;
        point(m_graphics, r.topLeft());
        m_graphics += "m ";
        point(m_graphics, r.bottomRight());
        m_graphics += "l\n";
        break;
    }
    case ItemKind::Barcode: {
        // The bars are in millimetres from the item's top left, so they are moved to the page
        // before the change to dots.
        for (const QRectF& bar : item.barsMm)
            fillRect(ToDots(bar.translated(item.rectMm.topLeft())));
        draw(BarcodeTextLine(item));
        break;
    }
    case ItemKind::Picture: {
        if (!item.picture.isNull()) {
            const QRectF target = PictureTarget(item, r);
            // An image fills the unit square, so the matrix scales that square to the target's
            // size and moves it to its lower left corner. q and Q keep the matrix to this image,
            // and neither may stand inside a path.
            endPath();
            m_graphics += "q ";
            number(m_graphics, target.width() * kPointsPerDot);
            m_graphics += "0 0 ";
            number(m_graphics, target.height() * kPointsPerDot);
            point(m_graphics, target.bottomLeft());
            m_graphics += "cm /" + m_images(item.picture) + " Do Q\n";
        }
        drawFrame(r, item.frame, item.lineWidthMm);
        break;
    }
    }
}

void PdfContent::drawText(const QRectF& box, const DisplayItem& item)
{
    // The font is rebuilt only when the style changes. m_style and m_font must change together, or
    // later texts would be drawn in a stale font.
    if (!(item.font == m_style)) {
        m_style = item.font;
        m_font = ToQFont(item.font);
    }
    const QFont& font = m_font;
    const PlacedLine placed = PlaceOneLine(box, item, font, &m_device, kDotsPerMm, m_measure, m_shaper);
    // No placed line means the text needs the layout of several lines.
    if (!placed.line) {
        drawWrapped(box, item, font);
        return;
    }
    const ShapedLine& line = encoded(*placed.line, item.text);
    // A font of -1 marks glyphs that cannot be embedded; they go to the graphics as shapes.
    // Otherwise 0 and up names the line's one font, and -2 says its operators set their own.
    if (line.writtenFont == -1)
        putOutlines(line.runs, placed.baseline, placed.xScale);
    else
        putLine(m_text, m_textState, line, placed.baseline, placed.xScale);
    if (item.font.underline)
        drawUnderline(font, placed.baseline, line.width * placed.xScale);
}

// A text of several lines, wrapped to its box as QPainter::drawText(rect, flags) wraps it:
// lines a leading apart on whole dots, the block aligned in the box, each line aligned in
// it, and clipped to the box when it overflows. Laid out once for a text, font and box.
const PdfContent::Wrapped& PdfContent::wrapped(const QRectF& box, const DisplayItem& item, const QFont& font)
{
    // Box sizes count in sixteenths of a dot, so widths of 100.00 and 100.03 dots both give 1600
    // and share a layout. The position is not in the key, because the result is relative to the
    // box. The returned reference points into the table and must not be kept across another call,
    // which may clear or grow it.
    WrapKey key { item.text, item.font, item.alignment, item.wordWrap, qRound64(box.width() * 16),
        qRound64(box.height() * 16) };
    auto it = m_wrapped.constFind(key);
    if (it != m_wrapped.constEnd())
        return *it;
    if (m_wrapped.size() >= kMaxWrapped)
        m_wrapped.clear();
    QString text = item.text;
    // QTextLayout breaks at a line separator, not at a newline. One character replaces one, so
    // text positions stay the same.
    text.replace(u'\n', QChar::LineSeparator);
    QTextOption option;
    option.setWrapMode(item.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    // Only justifying is left to the layout; right and centred lines are laid out from the left
    // and shifted below.
    option.setAlignment((item.alignment & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
    QTextLayout layout(text, font, &m_device);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font, &m_device);
    const double leading = metrics.leading();
    double height = -leading;
    double width = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    double yOffset = 0.0;
    if (item.alignment & Qt::AlignBottom)
        yOffset = box.height() - height;
    else if (item.alignment & Qt::AlignVCenter)
        yOffset = (box.height() - height) / 2;
    double blockX = 0.0;
    if (item.alignment & Qt::AlignRight)
        blockX = box.width() - width;
    else if (item.alignment & Qt::AlignHCenter)
        blockX = (box.width() - width) / 2;
    Wrapped result;
    // A block taller than the box gets a negative offset when centred or at the bottom, and so
    // fails this test as well as one that runs out below.
    result.clip = !QRectF(QPointF(), box.size()).contains(QRectF(blockX, yOffset, width, height));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        double xOffset = 0.0;
        if (!(item.alignment & Qt::AlignJustify)) {
            if (item.alignment & Qt::AlignRight)
                xOffset = box.width() - line.horizontalAdvance();
            else if (item.alignment & Qt::AlignHCenter)
                xOffset = (box.width() - line.horizontalAdvance()) / 2;
        }
        WrappedLine shown;
        shown.shaped.runs = line.glyphRuns();
        shown.shaped.width = line.horizontalAdvance();
        encoded(shown.shaped, text.mid(line.textStart(), line.textLength()));
        // The glyph positions already hold the line's own place in the layout, so the origin adds
        // only the alignment shift. The underline has no such positions and needs the line's y and
        // ascent added.
        shown.origin = QPointF(xOffset, yOffset);
        shown.baseline = shown.origin + QPointF(line.x(), line.y() + line.ascent());
        result.lines.push_back(std::move(shown));
    }
    return *m_wrapped.insert(std::move(key), std::move(result));
}

void PdfContent::drawWrapped(const QRectF& box, const DisplayItem& item, const QFont& font)
{
    const Wrapped& shown = wrapped(box, item, font);
    // Clipped lines go to the graphics inside q and Q, as the clip must not reach the shared text
    // block. They start from a fresh text state because they form a BT block of their own, and
    // m_textState keeps describing m_text alone.
    QByteArray clipped;
    TextState clippedState;
    if (shown.clip) {
        endPath();
        m_graphics += "q ";
        point(m_graphics, box.bottomLeft());
        number(m_graphics, box.width() * kPointsPerDot);
        number(m_graphics, box.height() * kPointsPerDot);
        // W n makes the box the clip without painting it. Nothing drawn until Q sets a line width,
        // so m_penWidth still holds afterwards.
        m_graphics += "re W n\n";
    }
    for (const WrappedLine& line : shown.lines) {
        const QPointF origin = box.topLeft() + line.origin;
        if (line.shaped.writtenFont == -1)
            putOutlines(line.shaped.runs, origin, 1.0);
        else if (shown.clip)
            putLine(clipped, clippedState, line.shaped, origin, 1.0);
        else
            putLine(m_text, m_textState, line.shaped, origin, 1.0);
        if (item.font.underline)
            drawUnderline(font, box.topLeft() + line.baseline, line.shaped.width);
    }
    if (!shown.clip)
        return;
    if (!clipped.isEmpty())
        m_graphics += "BT\n" + clipped + "ET\n";
    m_graphics += "Q\n";
}

void PdfContent::drawUnderline(const QFont& font, QPointF baseline, double width)
{
    const QFontMetricsF metrics(font, &m_device);
    // Where QPainter draws it: centred on the first whole dot under the font's position.
    const double thickness = std::max(metrics.lineWidth(), 1.0);
    const double centre = std::min(std::ceil(metrics.underlinePos()) + 0.5, metrics.descent());
    // With the centre at 61.5 dots and a thickness of 40, the bar runs from 41.5 to 81.5 dots
    // under the baseline.
    fillRect(QRectF(baseline.x(), baseline.y() + centre - thickness / 2, width, thickness));
}

const ShapedLine& PdfContent::encoded(const ShapedLine& line, const QString& text)
{
    // The operators are stored in the line itself, so a line drawn again, on this page or a later
    // one, is not encoded again. They hold no page position, which makes that possible.
    if (line.writtenFont == ShapedLine::kNotWritten)
        encodeRuns(line.runs, text, line);
    return line;
}

// Text operators for runs relative to where the caller's Tm puts their origin: a Td to each
// run's first glyph, then its glyphs in one TJ, with an adjustment only where the shaper
// placed a glyph off its advance (kerning, marks). One font: onlyFont and onlySize name it
// and the caller sets it; several: each run sets its own (onlyFont -2); a face that cannot be
// embedded: nothing is written, onlyFont -1 (the glyphs are drawn as outlines).
void PdfContent::encodeRuns(const QList<QGlyphRun>& runs, const QString& text, const ShapedLine& into)
{
    QByteArray& out = into.written;
    int& onlyFont = into.writtenFont;
    double& onlySize = into.writtenSize;
    out.clear();
    // All fonts are looked up before anything is written, so one face that cannot be embedded
    // leaves the whole line without operators or glyphs marked as used.
    std::vector<int> fonts;
    for (const QGlyphRun& run : runs) {
        fonts.push_back(m_fonts.fontOf(run.rawFont()));
        if (fonts.back() < 0) {
            onlyFont = -1;
            return;
        }
    }
    onlyFont = runs.isEmpty() ? -2 : fonts.front();
    onlySize = runs.isEmpty() ? 0.0 : runs.front().rawFont().pixelSize() * kPointsPerDot;
    for (int f : fonts)
        if (f != onlyFont)
            onlyFont = -2;
    QPointF at(0, 0); // the text line matrix's origin, in pt from the line's
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QGlyphRun& run = runs[r];
        const int font = fonts[size_t(r)];
        const double size = run.rawFont().pixelSize() * kPointsPerDot;
        if (size <= 0)
            continue;
        m_fonts.use(font, run, text, runs.size() == 1);
        if (onlyFont == -2) {
            out += '/' + m_fonts.name(font) + ' ';
            number(out, size, 3);
            out += "Tf ";
        }
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        double pen = 0.0;
        double segmentY = 0.0;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPointF p(positions[i].x() * kPointsPerDot, -positions[i].y() * kPointsPerDot);
            // TJ adjustments shift glyphs only along the line, so a glyph at another height ends
            // the array and starts a new one behind a Td.
            if (i == 0 || std::abs(p.y() - segmentY) > 0.001) {
                if (i > 0)
                    out += ">]TJ ";
                if (p != at) {
                    // Td counts from the start of the text line, not from the end of the last
                    // glyph, so the move is taken from the last Td's target.
                    number(out, p.x() - at.x(), 3);
                    number(out, p.y() - at.y(), 3);
                    out += "Td ";
                    at = p;
                }
                out += "[<";
                pen = p.x();
                segmentY = p.y();
            } else {
                // In thousandths of the size, positive to the left: at size 10 with the pen at 25
                // and the glyph wanted at 24.8, it is 20. The pen is set to the wanted place only
                // when an adjustment is written, so smaller differences add up until they are
                // corrected and cannot drift.
                const double adjust = (pen - p.x()) * 1000.0 / size;
                if (std::abs(adjust) >= kAdjustAtLeast) {
                    out += '>';
                    AppendPdfNumber(out, adjust, 1);
                    out += '<';
                    pen = p.x();
                }
            }
            AppendHexGlyph(out, glyphs[i]);
            pen += m_fonts.width(font, glyphs[i]) * size / 1000.0;
        }
        if (!glyphs.isEmpty())
            out += ">]TJ\n";
    }
    // Tells putLine() that these operators moved the line matrix, so the next line cannot be
    // placed relative to this one's start.
    into.writtenMoves = at != QPointF(0, 0);
}

void PdfContent::putLine(QByteArray& out, TextState& state, const ShapedLine& line, QPointF baseline, double xScale)
{
    if (line.written.isEmpty())
        return;
    if (line.writtenFont >= 0 && (line.writtenFont != state.font || line.writtenSize != state.size)) {
        out += '/' + m_fonts.name(line.writtenFont) + ' ';
        number(out, line.writtenSize, 3);
        out += "Tf\n";
        state = { line.writtenFont, line.writtenSize };
    }
    // Positions are rounded to whole hundredths before they are subtracted, so rounding does not
    // build up over many moves. From y 700.25 to 686.10 is 68610 - 70025 = -1415, written as
    // -14.15.
    const long long x = std::llround(this->x(baseline.x()) * 100), y = std::llround(this->y(baseline.y()) * 100);
    if (xScale == 1.0 && state.placed) {
        // Moved from the last line's start: shorter than a whole matrix, and exact in
        // hundredths of a point.
        AppendPdfNumber(out, double(x - state.x) / 100, 2);
        out += ' ';
        AppendPdfNumber(out, double(y - state.y) / 100, 2);
        out += " Td ";
    } else {
        number(out, xScale, 4);
        out += "0 0 1 ";
        AppendPdfNumber(out, double(x) / 100, 2);
        out += ' ';
        AppendPdfNumber(out, double(y) / 100, 2);
        out += " Tm ";
    }
    // A scaled matrix would stretch the next Td too, so after a scaled line, or one that moved the
    // matrix, a full Tm follows.
    state.placed = xScale == 1.0 && !line.writtenMoves;
    state.x = x;
    state.y = y;
    out += line.written;
    // The line's runs set fonts of their own, so the font in force is no longer known here and the
    // next line with a single font must name it.
    if (line.writtenFont < 0) {
        state.font = -1;
        state.size = 0.0;
    }
}

// Glyphs of a face that cannot be embedded are drawn as their outlines: they look the same,
// though a reader cannot copy them as text.
void PdfContent::putOutlines(const QList<QGlyphRun>& runs, QPointF baseline, double xScale)
{
    endPath();
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPainterPath path = raw.pathForGlyph(glyphs[i]);
            // Only x is scaled, as the Tm of encoded text does. Outline points are relative to the
            // glyph's origin with y down, and point() flips them.
            auto place = [&](QPointF p) {
                return QPointF(
                    baseline.x() + (positions[i].x() + p.x()) * xScale, baseline.y() + positions[i].y() + p.y());
            };
            for (int e = 0; e < path.elementCount(); ++e) {
                const QPainterPath::Element element = path.elementAt(e);
                if (element.isMoveTo()) {
                    point(m_graphics, place(element));
                    m_graphics += "m\n";
                } else if (element.isLineTo()) {
                    point(m_graphics, place(element));
                    m_graphics += "l\n";
                } else if (element.isCurveTo() && e + 2 < path.elementCount()) {
                    // Qt stores a cubic curve as three elements, two control points and the end,
                    // which are the operands of c in the same order; the index then skips the two
                    // used up.
                    point(m_graphics, place(element));
                    point(m_graphics, place(path.elementAt(e + 1)));
                    point(m_graphics, place(path.elementAt(e + 2)));
                    m_graphics += "c\n";
                    e += 2;
                }
            }
        }
    }
    m_graphics += "f\n";
}

} // namespace lirk::report
