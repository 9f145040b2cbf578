/*
 * Tells the date and time from one process-wide override, or from the system clock while that
 * override is invalid.
 */
#include "host/ui/TClock.h"

namespace lirk::TClock {
namespace {

QDateTime& FixedNow()
{
    static QDateTime fixed;
    return fixed;
}

} // namespace

QDate Today()
{
    return Now().date();
}

QDateTime Now()
{
    return FixedNow().isValid() ? FixedNow() : QDateTime::currentDateTime();
}

void SetNow(const QDateTime& now)
{
    FixedNow() = now;
}

} // namespace lirk::TClock
