#pragma once
// Display formats of grid columns and editors, applied to a record set's values.
//
// Numbers: a ',' anywhere asks for thousands separators; the '0' and '#' after the '.' are
// the decimals ('0' always shown, '#' only when not zero). So "0.0,0" and "#,##0.00" give
// "1,234.50". Dates and date-times: "yyyy", "yy", "mm" (month), "mmm", "dd", "hh", "nn"
// (minutes), "ss"; "mm" right after "hh:" means minutes. No format: plain text.

#include "host/LirkExport.h"
#include "host/data/TFieldType.h"

#include <QString>
#include <QVariant>

namespace lirk {

LIRK_EXPORT QString FormatValue(const QVariant& value, TFieldType type, const QString& format);
LIRK_EXPORT QString FormatNumber(double value, const QString& format);

} // namespace lirk
