#pragma once
// Measures how tall a cell's text is when wrapped to the cell's width, in millimetres, on a
// fixed reference resolution so that a layout never depends on the screen it runs under.

#include "host/report/ReportVocabulary.h"

#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace lirk::report {

class TextMeasure {
public:
    TextMeasure();
    /// Height of text in a box widthMm wide (one line when it fits or wordWrap is off).
    double heightMm(const FontStyle& font, const QString& text, double widthMm, bool wordWrap);
    /// Whether the layout gives text one line in a box widthMm wide: it fits, or wordWrap
    /// is off, or it has no place to break.
    bool takesOneLine(const FontStyle& font, const QString& text, double widthMm, bool wordWrap);

private:
    QFontMetricsF& metrics(const FontStyle& font);

    QImage m_device;
    std::vector<std::pair<FontStyle, std::unique_ptr<QFontMetricsF>>> m_metrics;
};

} // namespace lirk::report
