/*
 * Measures text with Qt font metrics taken on a one-pixel image of fixed resolution, converts the
 * results to millimetres and keeps the metrics per font for later calls.
 */
#include "host/report/ReportFonts.h"
#include "host/report/TextMeasure_p.h"

namespace lirk::report {

namespace {
constexpr double kDotsPerInch = 720.0;
constexpr double kDotsPerMm = kDotsPerInch / 25.4;
} // namespace

TextMeasure::TextMeasure()
    : m_device(1, 1, QImage::Format_RGB32)
{
    // 720 / 0.0254 is 28346.46 dots per metre, rounded to 28346.
    m_device.setDotsPerMeterX(int(kDotsPerInch / 0.0254 + 0.5));
    m_device.setDotsPerMeterY(int(kDotsPerInch / 0.0254 + 0.5));
}

// The metrics sit behind pointers, so a returned reference stays valid when the vector grows.
QFontMetricsF& TextMeasure::metrics(const FontStyle& font)
{
    for (auto& [style, fm] : m_metrics) {
        if (style == font)
            return *fm;
    }
    m_metrics.emplace_back(font, std::make_unique<QFontMetricsF>(ToQFont(font), &m_device));
    return *m_metrics.back().second;
}

double TextMeasure::heightMm(const FontStyle& font, const QString& text, double widthMm, bool wordWrap)
{
    QFontMetricsF& fm = metrics(font);
    const double widthPx = widthMm * kDotsPerMm;
    if (text.isEmpty())
        return fm.height() / kDotsPerMm;
    if (!text.contains(u'\n') && (!wordWrap || fm.horizontalAdvance(text) <= widthPx))
        return fm.height() / kDotsPerMm;
    const int flags = wordWrap ? int(Qt::TextWordWrap) : 0;
    // The box is made very tall so that only its width shapes the result.
    const QRectF box = fm.boundingRect(QRectF(0, 0, widthPx, 1e7), flags, text);
    return box.height() / kDotsPerMm;
}

bool TextMeasure::takesOneLine(const FontStyle& font, const QString& text, double widthMm, bool wordWrap)
{
    if (text.contains(u'\n'))
        return false;
    const double line = metrics(font).height() / kDotsPerMm;
    // Half a line of tolerance: with 4 mm lines the limit is 6 mm, so one line passes and two,
    // about 8 mm, do not.
    return heightMm(font, text, widthMm, wordWrap) < line * 1.5;
}

} // namespace lirk::report
