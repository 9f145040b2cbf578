#pragma once
// TClock: "today" and "now" for the screens. The system clock unless a test has fixed the
// moment, so that dates a screen fills in by itself can be checked.

#include <QDate>
#include <QDateTime>

namespace lirk::TClock {

QDate Today();
QDateTime Now();
/// Fixes the moment the clock tells; an invalid date-time returns to the system clock.
void SetNow(const QDateTime& now);

} // namespace lirk::TClock
