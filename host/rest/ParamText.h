#pragma once
// How a parameter's value is written on the wire: texts as they are, integers in decimal
// (they must fit in 32 bits: record ids are 32-bit on the wire and are never wrapped or
// cut), dates "YYYY-MM-DD", date-times as local or UTC stamps per the time-stamp option.

#include "host/LirkExport.h"
#include "host/rest/THttpParams.h"

#include <QString>

namespace lirk {

/// False with a clerk-readable error when the value cannot be written as its data type.
LIRK_EXPORT bool ParamText(const THttpParam& param, QString& text, QString& error);

} // namespace lirk
