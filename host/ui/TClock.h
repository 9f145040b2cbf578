#pragma once
// TClock: "today" and "now" for the screens. The system clock unless a test has fixed the
// moment, so that dates a screen fills in by itself can be checked.

#include "host/LirkExport.h"

#include <QDate>
#include <QDateTime>

namespace lirk::TClock {

LIRK_EXPORT QDate Today();
LIRK_EXPORT QDateTime Now();
/// Fixes the moment the clock tells; an invalid date-time returns to the system clock.
LIRK_EXPORT void SetNow(const QDateTime& now);

} // namespace lirk::TClock
