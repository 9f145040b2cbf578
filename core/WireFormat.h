#pragma once
// The texts dates and time stamps travel as: dates "YYYY-MM-DD", time stamps
// "YYYY-MM-DDTHH:MM:SS" in local time with no zone. Parsing is strict: anything else is
// an invalid value, never a guess.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace core::wire {

QString formatDate(QDate date);
QDate parseDate(QStringView text);

/// Local time stamp without a zone.
QString formatLocalDateTime(const QDateTime& stamp);
/// Accepts "YYYY-MM-DDTHH:MM:SS" (also with a blank for the "T" and with milliseconds);
/// with a trailing "Z" or offset the stamp is converted to local time.
QDateTime parseDateTime(QStringView text);
/// UTC time stamp with a trailing "Z", for peers that do not use local time stamps.
QString formatUtcDateTime(const QDateTime& stamp);

} // namespace core::wire
