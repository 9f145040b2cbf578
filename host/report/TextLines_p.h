#pragma once
// A cell's text as glyph runs, shaped once and placed in its box the same way on every
// output: the QPainter outputs (preview, printer, PNG) and the PDF writer draw the same runs
// at the same places.

#include "host/report/DisplayList.h"
#include "host/report/TextMeasure_p.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <vector>

class QPaintDevice;

namespace lirk::report {

// A text of one line as HarfBuzz shaped it for a font on a device: its glyph runs, drawn
// with their baseline at y = 0, and its width.
struct ShapedLine {
    QList<QGlyphRun> runs;
    double width = 0.0;
    double ascent = 0.0, descent = 0.0, height = 0.0; // of the font on the device
    /// What a writer makes of the runs, made once with them: the PDF writer's text operators,
    /// the one font they are set in (kNotWritten before they are made) and whether they move
    /// the text line matrix.
    static constexpr int kNotWritten = -3;
    mutable QByteArray written;
    mutable int writtenFont = kNotWritten;
    mutable double writtenSize = 0.0;
    mutable bool writtenMoves = false;
};

// The lines shaped for each font met, so that a text met again (a vendor, an item, a unit, a
// date of a long list) is neither measured nor shaped again. Bounded: a font's table starts
// again when it holds kMaxLines.
class LineShaper {
public:
    const ShapedLine& line(const QFont& font, const QPaintDevice* device, const QString& text);

private:
    // Small: a long list's texts are mostly met once (numbers, codes), and a large table of
    // them only costs lookups; those that recur are shaped again after a start.
    static constexpr qsizetype kMaxLines = 1024;
    struct Table {
        QFont font;
        QHash<QString, ShapedLine> lines;
        double ascent = 0.0, descent = 0.0, height = 0.0;
        QRawFont raw; // of the first text laid out in one run
    };
    static bool shapeDirectly(const Table& table, const QString& text, ShapedLine& shaped);
    Table& tableOf(const QFont& font, const QPaintDevice* device);

    std::vector<Table> m_tables;
};

/// Where a cell's line goes: its baseline's start in device pixels, squeezed by xScale (1 when
/// it fits) into its box.
struct PlacedLine {
    const ShapedLine* line = nullptr;
    QPointF baseline;
    double xScale = 1.0;
};

/// Places item's text, one line that the layout gave one line, in box (device pixels, padding
/// removed) with font on device. Not valid (line null) when the text needs a wrapping layout:
/// more than one line, or justified.
PlacedLine PlaceOneLine(const QRectF& box, const DisplayItem& item, const QFont& font, const QPaintDevice* device,
    double dotsPerMm, TextMeasure& layoutMeasure, LineShaper& shaper);

} // namespace lirk::report
