#pragma once
// Measures how tall a cell's text is when wrapped to the cell's width, in millimetres, on a
// fixed reference resolution so that a layout never depends on the screen it runs under.

#include "host/report/ReportVocabulary.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace lirk::report {

class TextMeasure {
public:
    TextMeasure();
    /// The thread's own: the layout and the writers drawing its sheets (on the same thread)
    /// then measure a text once between them.
    static TextMeasure& ofThisThread();
    /// Height of text in a box widthMm wide (one line when it fits or wordWrap is off).
    double heightMm(const FontStyle& font, const QString& text, double widthMm, bool wordWrap);
    /// Whether the layout gives text one line in a box widthMm wide: it fits, or wordWrap
    /// is off, or it has no place to break.
    bool takesOneLine(const FontStyle& font, const QString& text, double widthMm, bool wordWrap);

private:
    struct Face {
        FontStyle style;
        std::unique_ptr<QFontMetricsF> metrics;
        QHash<QString, double> advances; // of texts met, so a repeated one is shaped once
        QHash<std::pair<QString, double>, double> wrapped; // heights of texts wrapped to a width
    };
    Face& face(const FontStyle& font);
    double advance(Face& face, const QString& text);

    QImage m_device;
    std::vector<Face> m_faces;
};

} // namespace lirk::report
