/*
 * Turns dates and time stamps into text and back. Parsing checks the shape by position first, then
 * lets QDate and QTime refuse impossible values, and a refusal comes back as an invalid value.
 * Stamps with a zone are converted, so parsed stamps come out in local time.
 */
#include "core/WireFormat.h"

#include <QTimeZone>

namespace core::wire {

namespace {

// Checks the length itself, so callers may ask beyond the end of the text.
bool isDigits(QStringView text, qsizetype from, qsizetype count)
{
    if (from + count > text.size())
        return false;
    for (qsizetype i = from; i < from + count; ++i)
        if (!text[i].isDigit())
            return false;
    return true;
}

// Checks nothing: isDigits must have passed for the same range.
int number(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 10 + text[i].digitValue();
    return value;
}

bool hasDateShape(QStringView text)
{
    return text.size() >= 10 && isDigits(text, 0, 4) && text[4] == u'-' && isDigits(text, 5, 2) && text[7] == u'-'
        && isDigits(text, 8, 2);
}

} // namespace

QString formatDate(QDate date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QDate parseDate(QStringView text)
{
    if (text.size() != 10 || !hasDateShape(text))
        return {};
    // The shape alone admits 2023-02-30; QDate makes that an invalid date.
    return QDate(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2));
}

QString formatLocalDateTime(const QDateTime& stamp)
{
    if (!stamp.isValid())
        return {};
    // Fractions of a second are dropped.
    return stamp.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString formatUtcDateTime(const QDateTime& stamp)
{
    if (!stamp.isValid())
        return {};
    return stamp.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

QDateTime parseDateTime(QStringView text)
{
    if (!hasDateShape(text))
        return {};
    const QDate date = parseDate(text.first(10));
    if (!date.isValid())
        return {};
    // A date alone stands for its local midnight.
    if (text.size() == 10)
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    // The size test comes before text[13] to text[18] are read; the order keeps the indexes in
    // range.
    if ((text[10] != u'T' && text[10] != u' ') || !isDigits(text, 11, 2) || text.size() < 19 || text[13] != u':'
        || !isDigits(text, 14, 2) || text[16] != u':' || !isDigits(text, 17, 2))
        return {};
    int millis = 0;
    qsizetype pos = 19;
    if (pos < text.size() && text[pos] == u'.') {
        qsizetype digits = 0;
        ++pos;
        while (pos < text.size() && text[pos].isDigit()) {
            // Only three digits count and further ones are passed over, so .123456 gives 123
            // without rounding, and a long fraction cannot overflow.
            if (digits < 3)
                millis = millis * 10 + text[pos].digitValue();
            ++digits;
            ++pos;
        }
        if (digits == 0)
            return {};
        // Fills up short fractions: .5 reads as 5 and becomes 500.
        for (qsizetype d = digits; d < 3; ++d)
            millis *= 10;
    }
    const QTime time(number(text, 11, 2), number(text, 14, 2), number(text, 17, 2), millis);
    if (!time.isValid())
        return {};
    const QStringView zone = text.sliced(pos);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone == u"Z")
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    if (zone.size() == 6 && (zone[0] == u'+' || zone[0] == u'-') && isDigits(zone, 1, 2) && zone[3] == u':'
        && isDigits(zone, 4, 2)) {
        // Seconds east of UTC: +02:00 gives 7200, so 12:00:00+02:00 is 10:00:00 UTC before it is
        // turned into local time.
        int offset = number(zone, 1, 2) * 3600 + number(zone, 4, 2) * 60;
        if (zone[0] == u'-')
            offset = -offset;
        return QDateTime(date, time, QTimeZone(offset)).toLocalTime();
    }
    // Any other tail, a lower-case z or an offset without its colon included, makes the whole
    // stamp invalid.
    return {};
}

} // namespace core::wire
