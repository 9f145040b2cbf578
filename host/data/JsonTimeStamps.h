#pragma once
// How record sets write and read date-times in JSON, one choice for the whole process.
//
// On: written and read as local time without a zone ("YYYY-MM-DDTHH:MM:SS").
// Off (the default): written as UTC with a trailing "Z"; a stamp read with a zone or "Z" is
// converted to local time, one without a zone is taken as local time.

#include "host/LirkExport.h"

namespace lirk {

LIRK_EXPORT void SetLocalTimeStamps(bool local);
LIRK_EXPORT bool LocalTimeStamps();

} // namespace lirk
