#pragma once
// The content stream of one PDF page drawn from a sheet's items: frames and lines as
// stroked paths, barcodes and underlines as filled rectangles, pictures as image objects,
// texts as one TJ operator a line in the document's embedded fonts. Items are placed as
// SheetPainter places them, on a device of kDotsPerInch.

#include "host/report/DisplayList.h"
#include "host/report/PdfFonts_p.h"
#include "host/report/TextLines_p.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <functional>

namespace lirk::report {

class PdfContent {
public:
    static constexpr double kDotsPerInch = 1200.0;
    /// Gives the resource name ("Im1") of a picture, writing it at its first use.
    using ImageNamer = std::function<QByteArray(const QImage&)>;

    PdfContent(PdfFonts& fonts, ImageNamer images);

    /// Starts a page pageHeightPt high.
    void begin(double pageHeightPt);
    void draw(const DisplayItem& item);
    /// The page's content stream.
    QByteArray finish();

private:
    struct TextState {
        int font = -1;
        double size = 0.0;
        // Where the text line matrix stands, in hundredths of a point, when a line's Td may
        // move it from there (unscaled, and not moved by the last line's own operators).
        bool placed = false;
        long long x = 0, y = 0;
    };
    double x(double dots) const { return dots * kPointsPerDot; }
    double y(double dots) const { return m_pageHeight - dots * kPointsPerDot; }
    void number(QByteArray& out, double value, int decimals = 2);
    void point(QByteArray& out, QPointF dots);

    void drawText(const QRectF& box, const DisplayItem& item);
    struct WrappedLine {
        ShapedLine shaped;
        QPointF origin; // of its glyph runs, from the box's top left
        QPointF baseline; // where its underline starts
    };
    struct Wrapped {
        std::vector<WrappedLine> lines;
        bool clip = false; // the lines overflow the box
    };
    struct WrapKey {
        QString text;
        FontStyle font;
        int alignment = 0;
        bool wordWrap = true;
        qint64 width = 0, height = 0; // of the box, in sixteenths of a dot
        friend bool operator==(const WrapKey&, const WrapKey&) = default;
        friend size_t qHash(const WrapKey& key, size_t seed = 0)
        {
            return qHashMulti(
                seed, key.text, key.font.family, key.font.pointSize, key.alignment, key.width, key.height);
        }
    };
    static constexpr qsizetype kMaxWrapped = 1024; // the table starts again past it
    const Wrapped& wrapped(const QRectF& box, const DisplayItem& item, const QFont& font);
    void drawWrapped(const QRectF& box, const DisplayItem& item, const QFont& font);
    void drawFrame(const QRectF& r, FrameSides sides, double widthMm);
    void drawUnderline(const QFont& font, QPointF baseline, double width);
    void pen(double widthMm);
    void endPath();
    void fillRect(const QRectF& dots);

    /// The line's text operators, made once: relative to its origin, in its fonts.
    const ShapedLine& encoded(const ShapedLine& line, const QString& text);
    void encodeRuns(const QList<QGlyphRun>& runs, const QString& text, const ShapedLine& into);
    void putLine(QByteArray& out, TextState& state, const ShapedLine& line, QPointF baseline, double xScale);
    void putOutlines(const QList<QGlyphRun>& runs, QPointF baseline, double xScale);

    static constexpr double kPointsPerDot = 72.0 / kDotsPerInch;
    PdfFonts& m_fonts;
    ImageNamer m_images;
    QImage m_device; // what texts are shaped and measured on
    FontStyle m_style; // of the last text, and its font
    QFont m_font;
    TextMeasure& m_measure = TextMeasure::ofThisThread();
    LineShaper m_shaper;
    QHash<WrapKey, Wrapped> m_wrapped;
    double m_pageHeight = 0.0;
    QByteArray m_graphics;
    QByteArray m_text;
    TextState m_textState;
    double m_penWidth = -1.0; // pt
    bool m_pathOpen = false;
};

} // namespace lirk::report
