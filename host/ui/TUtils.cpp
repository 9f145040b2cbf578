/*
 * Substitutes a default for a QVariant that holds no value.
 */
#include "host/ui/TUtils.h"

namespace lirk::TUtils {

QVariant IfNull(const QVariant& value, const QVariant& defaultValue)
{
    return (!value.isValid() || value.isNull()) ? defaultValue : value;
}

} // namespace lirk::TUtils
