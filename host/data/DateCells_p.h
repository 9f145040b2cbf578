#pragma once
// How dates and date-times sit in a record set's 64-bit cells (not API), and their fast
// wire texts. A date is its Julian day; a date-time is the local wall-clock time as
// Julian day × 86 400 000 + milliseconds of the day, so reading it needs no time-zone look-up.

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <optional>

namespace lirk::cells {

constexpr std::int64_t kMsPerDay = 86'400'000;

/// Dates the wire texts can carry: years 1 to 9999.
bool DateInRange(QDate date);

std::int64_t DateWord(QDate date);
/// The Julian day of a date-time cell.
std::int64_t DayOf(std::int64_t dateTimeWord);
QDate DateOf(std::int64_t word);
/// The local wall-clock time of the stamp (converted to local time first).
std::int64_t DateTimeWord(const QDateTime& stamp);
QDateTime DateTimeOf(std::int64_t word);

/// "YYYY-MM-DD"; empty when not a valid date of that exact shape (years 1 to 9999).
std::optional<std::int64_t> ParseDateWord(QByteArrayView text);
/// Date-time texts as core::wire::parseDateTime accepts them, years 1 to 9999; the plain
/// "YYYY-MM-DDTHH:MM:SS" takes a fast path that needs no time-zone look-up.
std::optional<std::int64_t> ParseDateTimeWord(QByteArrayView text);

/// Writes "YYYY-MM-DD" (10 bytes) to out.
void WriteDate(std::int64_t word, char* out);
/// Appends the stamp's wire text: local "YYYY-MM-DDTHH:MM:SS" when local time stamps are on,
/// UTC with "Z" otherwise.
void AppendDateTime(std::int64_t word, QByteArray& out);

} // namespace lirk::cells
