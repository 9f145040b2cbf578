/*
 * Text is measured against a one-pixel image set to 720 dots per inch, so a millimetre is about
 * 28.35 dots wherever the code runs. Each font gets one entry holding its metrics and two tables,
 * of single-line advances and of wrapped heights, which heightMm fills as it meets texts.
 * takesOneLine asks heightMm and compares the answer with one line's height.
 */
#include "host/report/ReportFonts.h"
#include "host/report/TextMeasure_p.h"

namespace lirk::report {

namespace {
constexpr double kDotsPerInch = 720.0;
constexpr double kDotsPerMm = kDotsPerInch / 25.4;
// A face's table starts again past it: small, as most texts of a long list are met once (the
// detail list's time per row at 100,000 rows was 1.3 times that at 1,000 with 8,192).
constexpr qsizetype kMaxAdvances = 1024;
} // namespace

TextMeasure::TextMeasure()
    : m_device(1, 1, QImage::Format_RGB32)
{
    m_device.setDotsPerMeterX(int(kDotsPerInch / 0.0254 + 0.5));
    m_device.setDotsPerMeterY(int(kDotsPerInch / 0.0254 + 0.5));
}

TextMeasure& TextMeasure::ofThisThread()
{
    static thread_local TextMeasure measure;
    return measure;
}

TextMeasure::Face& TextMeasure::face(const FontStyle& font)
{
    for (Face& face : m_faces) {
        if (face.style == font)
            return face;
    }
    // A new face may move the vector's elements, so a reference from face() holds until a font not
    // yet met is asked for.
    m_faces.push_back({ font, std::make_unique<QFontMetricsF>(ToQFont(font), &m_device), {}, {} });
    return m_faces.back();
}

double TextMeasure::advance(Face& face, const QString& text)
{
    auto it = face.advances.constFind(text);
    if (it != face.advances.constEnd())
        return *it;
    if (face.advances.size() >= kMaxAdvances)
        face.advances.clear();
    return *face.advances.insert(text, face.metrics->horizontalAdvance(text));
}

double TextMeasure::heightMm(const FontStyle& font, const QString& text, double widthMm, bool wordWrap)
{
    Face& shown = face(font);
    QFontMetricsF& fm = *shown.metrics;
    const double widthPx = widthMm * kDotsPerMm;
    if (text.isEmpty())
        return fm.height() / kDotsPerMm;
    if (!text.contains(u'\n') && (!wordWrap || advance(shown, text) <= widthPx))
        return fm.height() / kDotsPerMm;
    const int flags = wordWrap ? int(Qt::TextWordWrap) : 0;
    // Without wrapping the width does not change the height, so -1 stands in for it and one entry
    // serves all widths.
    std::pair<QString, double> key { text, wordWrap ? widthPx : -1.0 };
    auto it = shown.wrapped.constFind(key);
    if (it != shown.wrapped.constEnd())
        return *it;
    if (shown.wrapped.size() >= kMaxAdvances)
        shown.wrapped.clear();
    const QRectF box = fm.boundingRect(QRectF(0, 0, widthPx, 1e7), flags, text);
    return *shown.wrapped.insert(std::move(key), box.height() / kDotsPerMm);
}

bool TextMeasure::takesOneLine(const FontStyle& font, const QString& text, double widthMm, bool wordWrap)
{
    if (text.contains(u'\n'))
        return false;
    const double line = face(font).metrics->height() / kDotsPerMm;
    // Half a line of slack keeps rounding from deciding: one line gives about 1.0 and two about
    // 2.0.
    return heightMm(font, text, widthMm, wordWrap) < line * 1.5;
}

} // namespace lirk::report
