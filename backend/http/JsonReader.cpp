#include "backend/http/JsonReader.h"

#include "core/WireFormat.h"

#include <cmath>
#include <limits>

namespace backend {

namespace {

std::optional<qint64> wholeNumber(const QJsonValue& value, qint64 min, qint64 max)
{
    if (!value.isDouble())
        return std::nullopt;
    const double asDouble = value.toDouble();
    if (!std::isfinite(asDouble) || std::trunc(asDouble) != asDouble)
        return std::nullopt;
    // Integers beyond 2^53 are kept exactly by the parser; read them as integers.
    const qint64 whole = value.toInteger(std::numeric_limits<qint64>::min());
    if (whole == std::numeric_limits<qint64>::min() || whole < min || whole > max)
        return std::nullopt;
    return whole;
}

} // namespace

JsonReader::JsonReader(const QJsonObject& object, QString pathPrefix, FieldErrors& errors)
    : m_object(object)
    , m_prefix(std::move(pathPrefix))
    , m_errors(errors)
{
}

QString JsonReader::path(const QString& name) const
{
    return m_prefix.isEmpty() ? name : m_prefix + QLatin1Char('.') + name;
}

std::optional<QJsonValue> JsonReader::take(const QString& name, Need need, bool& present)
{
    const auto it = m_object.constFind(name);
    present = it != m_object.constEnd();
    if (!present || it->isNull()) {
        if (need == Need::Required)
            m_errors.add(path(name), QStringLiteral("is required"));
        return std::nullopt;
    }
    return *it;
}

void JsonReader::wrongType(const QString& name, const QString& expected)
{
    m_errors.add(path(name), QStringLiteral("must be %1").arg(expected));
}

Member<qint32> JsonReader::int32(const QString& name, Need need)
{
    Member<qint32> member;
    const auto value = take(name, need, member.present);
    if (!value)
        return member;
    if (const auto whole = wholeNumber(*value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))
        member.value = static_cast<qint32>(*whole);
    else
        wrongType(name, QStringLiteral("a whole number of at most 10 digits"));
    return member;
}

Member<qint64> JsonReader::int64(const QString& name, Need need)
{
    Member<qint64> member;
    const auto value = take(name, need, member.present);
    if (!value)
        return member;
    if (const auto whole
        = wholeNumber(*value, std::numeric_limits<qint64>::min() + 1, std::numeric_limits<qint64>::max()))
        member.value = *whole;
    else
        wrongType(name, QStringLiteral("a whole number"));
    return member;
}

Member<double> JsonReader::number(const QString& name, Need need)
{
    Member<double> member;
    const auto value = take(name, need, member.present);
    if (!value)
        return member;
    if (value->isDouble() && std::isfinite(value->toDouble()))
        member.value = value->toDouble();
    else
        wrongType(name, QStringLiteral("a number"));
    return member;
}

Member<QString> JsonReader::text(const QString& name, int maxLength, Need need)
{
    Member<QString> member;
    const auto value = take(name, need, member.present);
    if (!value)
        return member;
    if (!value->isString()) {
        wrongType(name, QStringLiteral("a text"));
        return member;
    }
    const QString text = value->toString();
    if (maxLength > 0 && text.size() > maxLength) {
        m_errors.add(path(name), QStringLiteral("must not be longer than %1 characters").arg(maxLength));
        return member;
    }
    member.value = text;
    return member;
}

Member<QDate> JsonReader::date(const QString& name, Need need)
{
    Member<QDate> member;
    const auto value = take(name, need, member.present);
    if (!value)
        return member;
    const QDate date = value->isString() ? core::wire::parseDate(value->toString()) : QDate();
    if (date.isValid())
        member.value = date;
    else
        wrongType(name, QStringLiteral("a date written YYYY-MM-DD"));
    return member;
}

Member<QDateTime> JsonReader::stamp(const QString& name, Need need)
{
    Member<QDateTime> member;
    const auto value = take(name, need, member.present);
    if (!value)
        return member;
    QDateTime stamp = value->isString() ? core::wire::parseDateTime(value->toString()) : QDateTime();
    if (stamp.isValid()) {
        const QTime time = stamp.time();
        stamp.setTime(QTime(time.hour(), time.minute(), time.second()));
        member.value = stamp;
    } else {
        wrongType(name, QStringLiteral("a date and time written YYYY-MM-DDTHH:MM:SS"));
    }
    return member;
}

Member<bool> JsonReader::boolean(const QString& name, Need need)
{
    Member<bool> member;
    const auto value = take(name, need, member.present);
    if (!value)
        return member;
    if (value->isBool())
        member.value = value->toBool();
    else
        wrongType(name, QStringLiteral("true or false"));
    return member;
}

Member<QJsonObject> JsonReader::object(const QString& name, Need need)
{
    Member<QJsonObject> member;
    const auto value = take(name, need, member.present);
    if (!value)
        return member;
    if (value->isObject())
        member.value = value->toObject();
    else
        wrongType(name, QStringLiteral("an object"));
    return member;
}

Member<QJsonArray> JsonReader::array(const QString& name, Need need)
{
    Member<QJsonArray> member;
    const auto value = take(name, need, member.present);
    if (!value)
        return member;
    if (value->isArray())
        member.value = value->toArray();
    else
        wrongType(name, QStringLiteral("a list"));
    return member;
}

} // namespace backend
