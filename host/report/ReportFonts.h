#pragma once
// The faces templates name, mapped to the installed metric-compatible ones: "Arial" and
// "Helvetica" to Liberation Sans, "Times New Roman" to Liberation Serif, "Courier New" to
// Liberation Mono (fonts-liberation2), so text measures alike wherever it is laid out.

#include "host/LirkExport.h"
#include "host/report/ReportVocabulary.h"

#include <QFont>
#include <QString>

namespace lirk::report {

LIRK_EXPORT QString ResolveFontFamily(const QString& family);
/// A QFont in points for style; its pixel size follows the device it is used on.
LIRK_EXPORT QFont ToQFont(const FontStyle& style);

} // namespace lirk::report
