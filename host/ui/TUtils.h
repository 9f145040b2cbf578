#pragma once
// Small value helpers shared by the screens.

#include "host/LirkExport.h"

#include <QVariant>

namespace lirk::TUtils {

/// The value, or defaultValue when the value is null or invalid (a null record-set cell).
LIRK_EXPORT QVariant IfNull(const QVariant& value, const QVariant& defaultValue);

} // namespace lirk::TUtils
