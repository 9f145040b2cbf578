#pragma once
// Small value helpers shared by the screens.

#include <QVariant>

namespace lirk::TUtils {

/// The value, or defaultValue when the value is null or invalid (a null record-set cell).
QVariant IfNull(const QVariant& value, const QVariant& defaultValue);

} // namespace lirk::TUtils
