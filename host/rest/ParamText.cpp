/*
 * Turns one request parameter into the text that is sent, or refuses it with a readable message.
 * ParamText picks a converter by the declared data type, and that converter checks whether it can
 * take the type of the value. The text is set only on success and the error only on failure, so
 * test the result before using either.
 */
#include "host/rest/ParamText.h"

#include "core/WireFormat.h"
#include "host/data/JsonTimeStamps.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace lirk {

namespace {

constexpr qint64 kMin32 = std::numeric_limits<qint32>::min();
constexpr qint64 kMax32 = std::numeric_limits<qint32>::max();

QString outOfRange(const THttpParam& param, const QString& written)
{
    return QStringLiteral("The number %1 given for \"%2\" does not fit in a record number "
                          "(%3 to %4). Nothing was sent to the server.")
        .arg(written, param.Name)
        .arg(kMin32)
        .arg(kMax32);
}

QString notA(const THttpParam& param, const char* what)
{
    return QStringLiteral("The value \"%1\" given for \"%2\" is not %3. Nothing was sent to the server.")
        .arg(param.Value.toString(), param.Name, QLatin1String(what));
}

// Widens the value to 64 bits by its stored type and checks the range there, so 2147483647 passes
// and 2147483648 is refused instead of wrapping to a negative number.
bool integerText(const THttpParam& param, QString& text, QString& error)
{
    const QVariant& v = param.Value;
    if (!v.isValid() || v.isNull()) {
        error = QStringLiteral("No number was given for \"%1\". Nothing was sent to the server.").arg(param.Name);
        return false;
    }
    std::optional<qint64> value;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        value = v.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        value = v.toLongLong();
        break;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // Checked before the cast: 18446744073709551615 would turn into -1 and pass the range
        // check below.
        if (u > static_cast<qulonglong>(kMax32)) {
            error = outOfRange(param, QString::number(u));
            return false;
        }
        value = static_cast<qint64>(u);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN and infinity stop here, and so does a fraction: 3.0 goes on, 3.5 is refused rather
        // than rounded.
        if (!std::isfinite(d) || d != std::trunc(d)) {
            error = notA(param, "a whole number");
            return false;
        }
        // The range must be tested on the double, because casting one that does not fit in qint64
        // is undefined behaviour.
        if (d < static_cast<double>(kMin32) || d > static_cast<double>(kMax32)) {
            error = outOfRange(param, QString::number(d, 'f', 0));
            return false;
        }
        value = static_cast<qint64>(d);
        break;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString s = v.toString();
        bool ok = false;
        const qint64 parsed = s.toLongLong(&ok);
        // Only the plain decimal form is taken: "42" survives the round trip, while "+42" and "
        // 42" parse but come back as "42" and are refused.
        if (!ok || s != QString::number(parsed)) {
            // Digits too many for 64 bits are still a number that does not fit.
            static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
            error = digits.match(s).hasMatch() ? outOfRange(param, s) : notA(param, "a whole number");
            return false;
        }
        value = parsed;
        break;
    }
    default:
        error = notA(param, "a whole number");
        return false;
    }
    if (*value < kMin32 || *value > kMax32) {
        error = outOfRange(param, QString::number(*value));
        return false;
    }
    text = QString::number(*value);
    return true;
}

bool dateText(const THttpParam& param, QString& text, QString& error)
{
    const QVariant& v = param.Value;
    QDate date;
    if (v.metaType().id() == QMetaType::QDate)
        date = v.toDate();
    else if (v.metaType().id() == QMetaType::QDateTime)
        date = v.toDateTime().date();
    else if (v.metaType().id() == QMetaType::QString)
        date = core::wire::parseDate(v.toString());
    // A value of another type, or a text that does not parse, ends here; a date-time was accepted
    // above and loses its time of day.
    if (!date.isValid()) {
        error = notA(param, "a valid date");
        return false;
    }
    text = core::wire::formatDate(date);
    return true;
}

// A bare date stands for the first moment of that day in local time; the time-stamp option then
// chooses the written form.
bool dateTimeText(const THttpParam& param, QString& text, QString& error)
{
    const QVariant& v = param.Value;
    QDateTime stamp;
    if (v.metaType().id() == QMetaType::QDateTime)
        stamp = v.toDateTime();
    else if (v.metaType().id() == QMetaType::QDate)
        stamp = v.toDate().startOfDay();
    else if (v.metaType().id() == QMetaType::QString)
        stamp = core::wire::parseDateTime(v.toString());
    if (!stamp.isValid()) {
        error = notA(param, "a valid date and time");
        return false;
    }
    text = LocalTimeStamps() ? core::wire::formatLocalDateTime(stamp) : core::wire::formatUtcDateTime(stamp);
    return true;
}

} // namespace

bool ParamText(const THttpParam& param, QString& text, QString& error)
{
    switch (param.DataType) {
    case pdtString:
        // A null value is no error for a text and is written as empty, where the other data types
        // refuse it.
        text = param.Value.isNull() ? QString() : param.Value.toString();
        return true;
    case pdtInteger:
        return integerText(param, text, error);
    case pdtDate:
        return dateText(param, text, error);
    case pdtDateTime:
        return dateTimeText(param, text, error);
    }
    // Reached only when DataType holds a number outside the enum.
    error = QStringLiteral("\"%1\" has an unknown data type. Nothing was sent to the server.").arg(param.Name);
    return false;
}

} // namespace lirk
