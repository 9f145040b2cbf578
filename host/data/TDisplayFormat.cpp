/*
 * Turns record-set values into display text by field type and format pattern. FormatValue picks
 * the route: fixed-point and float fields, and integers with a format, go through FormatNumber,
 * while dates have their pattern translated for Qt by QtDatePattern. Null values give empty text,
 * and separators come from the application's default locale.
 */
#include "host/data/TDisplayFormat.h"

#include "core/WireFormat.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace lirk {

namespace {

struct NumberPattern {
    bool grouping = false;
    int requiredDecimals = 0;
    int optionalDecimals = 0;
};

// Counts the characters after the first '.': "0.0,0" gives grouping and two required decimals,
// "0.0##" one required and two optional. A ',' among the decimals is passed over, and any other
// character ends the count.
NumberPattern ParseNumberPattern(const QString& format)
{
    NumberPattern pattern;
    pattern.grouping = format.contains(u',');
    const qsizetype point = format.indexOf(u'.');
    if (point < 0)
        return pattern;
    for (qsizetype i = point + 1; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'0')
            ++pattern.requiredDecimals;
        else if (c == u'#')
            ++pattern.optionalDecimals;
        else if (c != u',')
            break;
    }
    return pattern;
}

// Delphi-style date patterns to Qt's: "m" is the month, "n" the minute, and "mm" right
// after an hour means minutes too.
QString QtDatePattern(const QString& format)
{
    // Works through runs of the same letter, whatever its case: "dd/mm/yyyy hh:nn" becomes
    // "dd/MM/yyyy HH:mm".
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c.toLower())
            ++run;
        const QChar lower = c.toLower();
        if (lower == u'y') {
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (lower == u'm') {
            out += QString(run, afterHour ? u'm' : u'M');
        } else if (lower == u'n') {
            out += QString(std::min<qsizetype>(run, 2), u'm');
        } else if (lower == u'd') {
            out += QString(run, u'd');
        } else if (lower == u'h') {
            out += QString(std::min<qsizetype>(run, 2), u'H');
        } else if (lower == u's') {
            out += QString(std::min<qsizetype>(run, 2), u's');
        } else if (lower.isLetter()) {
            // Qt would read some letters as fields of its own, so letters without a meaning here
            // are quoted to come out literally.
            out += u'\'' + format.mid(i, run) + u'\'';
        } else {
            out += format.mid(i, run);
        }
        // Colons and blanks keep the hour in force, so the "mm" in "hh:mm" turns into minutes. The
        // next other run, that "mm" included, ends it, and a later "mm" is the month again.
        if (lower == u'h')
            afterHour = true;
        else if (lower != u':' && !lower.isSpace())
            afterHour = false;
        i += run;
    }
    return out;
}

} // namespace

// Infinities and NaN give empty text; an empty format gives the shortest text that reads back as
// the same double.
QString FormatNumber(double value, const QString& format)
{
    if (!std::isfinite(value))
        return {};
    if (format.isEmpty())
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    const NumberPattern pattern = ParseNumberPattern(format);
    const int decimals = pattern.requiredDecimals + pattern.optionalDecimals;
    QLocale locale;
    locale.setNumberOptions(pattern.grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', decimals);
    // Formats with the most decimals first, then cuts at most the optional number of trailing
    // zeros. With "0.0##", 1.5 is written as 1.500 and cut to 1.5; with "0.##", 2 goes from 2.00
    // to "2." and then loses the bare decimal point.
    if (pattern.optionalDecimals > 0) {
        const QString point = locale.decimalPoint();
        qsizetype keep = text.size();
        int dropped = 0;
        while (dropped < pattern.optionalDecimals && keep > 0 && text[keep - 1] == u'0') {
            --keep;
            ++dropped;
        }
        text.truncate(keep);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // A rounded -0.00 reads as a loss where there is none.
    const QString zero = locale.toString(0.0, 'f', decimals);
    if (text.startsWith(locale.negativeSign()) && text.mid(locale.negativeSign().size()) == zero)
        text = zero;
    return text;
}

QString FormatValue(const QVariant& value, TFieldType type, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case TFieldType::Float:
    case TFieldType::Currency:
    case TFieldType::Quantity:
        return FormatNumber(value.toDouble(), format);
    case TFieldType::LargeInt:
    case TFieldType::Integer:
    case TFieldType::SmallInt:
        // An integer without a format is printed directly, with no detour through double.
        return format.isEmpty() ? QString::number(value.toLongLong())
                                : FormatNumber(static_cast<double>(value.toLongLong()), format);
    case TFieldType::Date:
        return format.isEmpty() ? QLocale().toString(value.toDate(), QLocale::ShortFormat)
                                : value.toDate().toString(QtDatePattern(format));
    case TFieldType::DateTime:
        return format.isEmpty() ? QLocale().toString(value.toDateTime(), QLocale::ShortFormat)
                                : value.toDateTime().toString(QtDatePattern(format));
    case TFieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::String:
    case TFieldType::Memo:
        return value.toString();
    }
    return {};
}

} // namespace lirk
