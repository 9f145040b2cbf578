/*
 * Converts dates and date-times between Qt values, 64-bit cell words and wire texts. Parsing
 * checks the shape and the calendar, then computes the Julian day by integer arithmetic; writing
 * splits the word back into day and time. A plain local stamp is handled without QDateTime, while
 * other stamps go through core::wire and are converted to local time. Whether stamps are written
 * as local time or UTC depends on the LocalTimeStamps setting.
 */
#include "core/WireFormat.h"
#include "host/data/DateCells_p.h"
#include "host/data/JsonTimeStamps.h"

namespace lirk::cells {

namespace {

bool Digits(const char* p, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        // A character below '0' wraps to a huge unsigned number, so the one comparison rejects
        // both sides. The caller must have checked that count bytes exist.
        const unsigned digit = static_cast<unsigned char>(p[i]) - '0';
        if (digit > 9)
            return false;
        value = value * 10 + static_cast<int>(digit);
    }
    return true;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // Division in C++ truncates towards zero. For word -1 it gives day 0, and the correction makes
    // it -1, which leaves 86399999 ms, a valid time of day.
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Julian day of a proleptic Gregorian date (days_from_civil, shifted to Julian days).
std::int64_t JulianDay(int y, int m, int d)
{
    // Counting years from March puts the leap day last, so month lengths follow one formula.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 is 0 and the
    // result is 2440588.
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468 + 2440588;
}

bool ValidDate(int y, int m, int d)
{
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The month is checked before it indexes kDays.
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap);
}

void Put2(char* out, int value)
{
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

void Put4(char* out, int value)
{
    Put2(out, value / 100);
    Put2(out + 2, value % 100);
}

} // namespace

bool DateInRange(QDate date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

std::int64_t DayOf(std::int64_t dateTimeWord)
{
    return FloorDiv(dateTimeWord, kMsPerDay);
}

std::int64_t DateWord(QDate date)
{
    return date.toJulianDay();
}

QDate DateOf(std::int64_t word)
{
    return QDate::fromJulianDay(word);
}

std::int64_t DateTimeWord(const QDateTime& stamp)
{
    // The word keeps no offset, so both passes of an hour repeated at a clock change give the same
    // word.
    const QDateTime local = stamp.timeSpec() == Qt::LocalTime ? stamp : stamp.toLocalTime();
    return local.date().toJulianDay() * kMsPerDay + local.time().msecsSinceStartOfDay();
}

QDateTime DateTimeOf(std::int64_t word)
{
    const std::int64_t day = FloorDiv(word, kMsPerDay);
    const auto ms = static_cast<int>(word - day * kMsPerDay);
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms), Qt::LocalTime);
}

std::optional<std::int64_t> ParseDateWord(QByteArrayView text)
{
    int y = 0, m = 0, d = 0;
    // The length test comes first, which makes the fixed positions readable.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text.data(), 4, y)
        || !Digits(text.data() + 5, 2, m) || !Digits(text.data() + 8, 2, d) || !ValidDate(y, m, d))
        return std::nullopt;
    return JulianDay(y, m, d);
}

std::optional<std::int64_t> ParseDateTimeWord(QByteArrayView text)
{
    // A text of this shape that fails is rejected at once and does not reach the general parser.
    if (text.size() == 19 && text[10] == 'T' && text[13] == ':' && text[16] == ':') {
        const std::optional<std::int64_t> day = ParseDateWord(text.first(10));
        int h = 0, mi = 0, s = 0;
        if (day && Digits(text.data() + 11, 2, h) && Digits(text.data() + 14, 2, mi) && Digits(text.data() + 17, 2, s)
            && QTime::isValid(h, mi, s))
            return *day * kMsPerDay + ((h * 60 + mi) * 60 + s) * 1000;
        return std::nullopt;
    }
    const QDateTime stamp = core::wire::parseDateTime(QString::fromUtf8(text));
    if (!stamp.isValid() || !DateInRange(stamp.date()))
        return std::nullopt;
    return DateTimeWord(stamp);
}

void WriteDate(std::int64_t word, char* out)
{
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(word).getDate(&y, &m, &d);
    Put4(out, y);
    out[4] = '-';
    Put2(out + 5, m);
    out[7] = '-';
    Put2(out + 8, d);
}

void AppendDateTime(std::int64_t word, QByteArray& out)
{
    if (!LocalTimeStamps()) {
        out.append(core::wire::formatUtcDateTime(DateTimeOf(word)).toLatin1());
        return;
    }
    const std::int64_t day = FloorDiv(word, kMsPerDay);
    const auto ms = static_cast<int>(word - day * kMsPerDay);
    char text[19];
    WriteDate(day, text);
    text[10] = 'T';
    // Milliseconds are dropped here: 3661999 ms gives 3661 seconds, written as 01:01:01.
    const int secs = ms / 1000;
    Put2(text + 11, secs / 3600);
    text[13] = ':';
    Put2(text + 14, secs / 60 % 60);
    text[16] = ':';
    Put2(text + 17, secs % 60);
    out.append(text, 19);
}

} // namespace lirk::cells
