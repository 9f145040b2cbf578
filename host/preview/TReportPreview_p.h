#pragma once
// What the preview's sources share: the zoom steps and the screen's resolution.

#include <QWidget>

namespace lirk::preview_p {

/// Zoom steps of + and -, as factors of the paper's real size.
inline constexpr double kZoomSteps[] = { 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0 };

inline double ScreenPixelsPerMm(const QWidget* widget)
{
    return widget->logicalDpiX() / 25.4;
}

} // namespace lirk::preview_p
