/*
 * Turns a QVariant into the text a report cell prints. A percent format is parsed into decimals
 * and grouping, which the caller passes to CellFormatter::value beside the format string itself.
 * That method branches on the variant's type, sending numbers to number() and dates through
 * DatePattern.
 */
#include "host/report/CellFormat_p.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace lirk::report {

NumberFormat ParseNumberFormat(const QString& format)
{
    NumberFormat out;
    if (!format.startsWith(u'%') || format.size() < 2)
        return out;
    const QChar kind = format.back();
    if (kind != u'n' && kind != u'f')
        return out;
    // Takes the digits between the dot and the closing letter: "%2.2n" has its dot at 2 and 5
    // characters, so mid(3, 1) gives 2. Nothing readable there counts as 0 decimals.
    const qsizetype dot = format.indexOf(u'.');
    out.decimals = dot < 0 ? 0 : format.mid(dot + 1, format.size() - dot - 2).toInt();
    out.grouped = kind == u'n';
    return out;
}

bool IsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

CellFormatter::CellFormatter(const QLocale& locale)
    : m_grouped(locale)
    , m_plain(locale)
{
    // Set explicitly, since the locale handed in may itself carry options that leave the
    // separators out.
    m_grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    m_plain.setNumberOptions(QLocale::OmitGroupSeparator);
}

QString CellFormatter::number(double value, const NumberFormat& format) const
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    if (format.decimals < 0)
        return QString::number(value, 'g', 15);
    // a value that rounds to zero prints as zero, never "-0.00"
    if (std::abs(value) < 0.5 * std::pow(10.0, -format.decimals))
        value = 0.0;
    return (format.grouped ? m_grouped : m_plain).toString(value, 'f', format.decimals);
}

namespace {

// A date without a time printed through a pattern with hours would show the letters
// themselves ("02/01/2027 HH:mm"): such a value keeps the pattern's date part only.
QString WithoutTimeOfDay(const QString& pattern)
{
    // Letters between single quotes are literal text, so an h in a quoted word does not end the
    // date part.
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted
            && (c == u'H' || c == u'h' || c == u'm' || c == u's' || c == u'z' || c == u'a' || c == u'A' || c == u't')) {
            QString date = pattern.left(i);
            while (!date.isEmpty() && QStringView(u" ,;-T@").contains(date.back()))
                date.chop(1);
            return date;
        }
    }
    return pattern;
}

} // namespace

QString DatePattern(const QVariant& value, const QString& format)
{
    const bool withTime = value.typeId() == QMetaType::QDateTime;
    // A percent format says nothing about dates, so a date under one falls back to the default
    // pattern, as with no format.
    if (!format.isEmpty() && !format.startsWith(u'%'))
        return withTime ? format : WithoutTimeOfDay(format);
    return withTime ? QStringLiteral("dd/MM/yyyy HH:mm") : QStringLiteral("dd/MM/yyyy");
}

QString CellFormatter::value(const QVariant& value, const QString& format, const NumberFormat& number) const
{
    if (value.isNull() || !value.isValid())
        return {};
    if (IsNumber(value)) {
        // Integer types without a number format skip number(), whose 15 digits would turn
        // 1234567890123456789 into 1.23456789012346e+18.
        if (number.decimals < 0 && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
            return QString::number(value.toLongLong());
        return this->number(value.toDouble(), number);
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return m_grouped.toString(value.toDate(), DatePattern(value, format));
    case QMetaType::QDateTime:
        return m_grouped.toString(value.toDateTime(), DatePattern(value, format));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    default:
        return value.toString();
    }
}

} // namespace lirk::report
