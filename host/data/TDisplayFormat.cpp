#include "host/data/TDisplayFormat.h"

namespace lirk {

QString FormatValue(const QVariant& value, TFieldType, const QString&)
{
    return value.toString();
}

QString FormatNumber(double value, const QString&)
{
    return QString::number(value);
}

} // namespace lirk
