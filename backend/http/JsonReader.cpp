/*
 * Turns the members of one JSON object into typed values and collects what is wrong with them.
 * Each typed accessor goes through read(), directly or by way of number(): take() settles presence
 * and null, then a small converter either yields the value or yields nothing, which is recorded as
 * a wrong type. Nothing throws or stops at the first error, so a caller can read on and find the
 * messages of several members together in the shared FieldErrors. An empty Member value alone does
 * not say whether the member was absent, null or refused.
 */
#include "backend/http/JsonReader.h"

#include "core/WireFormat.h"

#include <cmath>
#include <limits>

namespace backend {

namespace {

// Both bounds are inclusive. The lowest qint64 doubles as the failure marker of toInteger, so it
// is never returned, even if `min` would allow it.
std::optional<qint64> wholeNumber(const QJsonValue& value, qint64 min, qint64 max)
{
    if (!value.isDouble())
        return std::nullopt;
    const double asDouble = value.toDouble();
    // 3.0 passes and 3.5 does not. Infinity equals its own truncation, so it needs the separate
    // finite test.
    if (!std::isfinite(asDouble) || std::trunc(asDouble) != asDouble)
        return std::nullopt;
    // Integers beyond 2^53 are kept exactly by the parser; read them as integers.
    const qint64 whole = value.toInteger(std::numeric_limits<qint64>::min());
    // A whole double that does not fit, such as 1e30, makes toInteger give back its default, which
    // this first test catches.
    if (whole == std::numeric_limits<qint64>::min() || whole < min || whole > max)
        return std::nullopt;
    return whole;
}

} // namespace

// The object is held by value but the errors by reference, so the FieldErrors must outlive the
// reader.
JsonReader::JsonReader(const QJsonObject& object, QString pathPrefix, FieldErrors& errors)
    : m_object(object)
    , m_prefix(std::move(pathPrefix))
    , m_errors(errors)
{
}

QString JsonReader::path(const QString& name) const
{
    // The top-level object has an empty prefix, and its members then get no leading dot.
    return m_prefix.isEmpty() ? name : m_prefix + QLatin1Char('.') + name;
}

std::optional<QJsonValue> JsonReader::take(const QString& name, Need need, bool& present)
{
    const auto it = m_object.constFind(name);
    // Set before the null test, so that an explicit null leaves `present` true and
    // Member::isNull() can tell it from an absent member.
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

// A value that fails to convert leaves `present` true and the value empty, just as a null does;
// only the recorded error sets the two apart.
template <class T, class Convert>
Member<T> JsonReader::read(const QString& name, Need need, const char* expected, Convert convert)
{
    Member<T> member;
    const auto value = take(name, need, member.present);
    if (!value)
        return member;
    if (std::optional<T> converted = convert(*value))
        member.value = std::move(*converted);
    else
        wrongType(name, QString::fromUtf8(expected));
    return member;
}

Member<qint32> JsonReader::int32(const QString& name, Need need)
{
    return read<qint32>(
        name, need, "a whole number of at most 10 digits", [](const QJsonValue& v) -> std::optional<qint32> {
            // The range is checked on the 64-bit number first, so the cast below cannot cut
            // anything off: 2147483648 is refused rather than wrapped to a negative id.
            if (const auto whole
                = wholeNumber(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))
                return static_cast<qint32>(*whole);
            return std::nullopt;
        });
}

Member<qint64> JsonReader::int64(const QString& name, Need need)
{
    return read<qint64>(name, need, "a whole number", [](const QJsonValue& v) {
        // Starts one above the lowest qint64 because wholeNumber uses that one as its failure
        // marker.
        return wholeNumber(v, std::numeric_limits<qint64>::min() + 1, std::numeric_limits<qint64>::max());
    });
}

Member<double> JsonReader::number(const QString& name, Need need)
{
    return read<double>(name, need, "a number", [](const QJsonValue& v) -> std::optional<double> {
        if (v.isDouble() && std::isfinite(v.toDouble()))
            return v.toDouble();
        return std::nullopt;
    });
}

Member<core::Quantity> JsonReader::quantity(const QString& name, Need need)
{
    // number() has already reported a missing or mistyped member, so the early return below adds
    // no second message.
    const Member<double> number = this->number(name, need);
    Member<core::Quantity> member { number.present, std::nullopt };
    if (!number.value)
        return member;
    // Tested before the conversion, so that a negative number gets its own message and not the one
    // about size.
    if (*number.value < 0) {
        m_errors.add(path(name), QStringLiteral("must not be negative"));
        return member;
    }
    member.value = core::Quantity::fromNumber(*number.value);
    if (!member.value)
        m_errors.add(path(name), QStringLiteral("is too large for a quantity"));
    return member;
}

Member<QString> JsonReader::text(const QString& name, int maxLength, Need need)
{
    Member<QString> member = read<QString>(name, need, "a text", [](const QJsonValue& v) -> std::optional<QString> {
        if (v.isString())
            return v.toString();
        return std::nullopt;
    });
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
    // as two. A `maxLength` of 0 or less means no limit. A refused text is also reset, so it
    // cannot be used by mistake.
    if (member.value && maxLength > 0 && member.value->size() > maxLength) {
        m_errors.add(path(name), QStringLiteral("must not be longer than %1 characters").arg(maxLength));
        member.value.reset();
    } else if (member.value && member.value->contains(QChar(u'\0'))) {
        // Neither database stores a NUL in a text: it must not get that far.
        m_errors.add(path(name), QStringLiteral("must not hold a NUL character"));
        member.value.reset();
    }
    return member;
}

Member<QDate> JsonReader::date(const QString& name, Need need)
{
    return read<QDate>(name, need, "a date written YYYY-MM-DD", [](const QJsonValue& v) -> std::optional<QDate> {
        // Anything but a string becomes an invalid date and is refused the same way as a string
        // that does not parse.
        const QDate date = v.isString() ? core::wire::parseDate(v.toString()) : QDate();
        if (date.isValid())
            return date;
        return std::nullopt;
    });
}

Member<QDateTime> JsonReader::stamp(const QString& name, Need need)
{
    return read<QDateTime>(
        name, need, "a date and time written YYYY-MM-DDTHH:MM:SS", [](const QJsonValue& v) -> std::optional<QDateTime> {
            QDateTime stamp = v.isString() ? core::wire::parseDateTime(v.toString()) : QDateTime();
            if (!stamp.isValid())
                return std::nullopt;
            const QTime time = stamp.time();
            // Keeps whole seconds only, cutting and not rounding: 10:20:30.750 would become
            // 10:20:30.
            stamp.setTime(QTime(time.hour(), time.minute(), time.second()));
            return stamp;
        });
}

Member<bool> JsonReader::boolean(const QString& name, Need need)
{
    return read<bool>(name, need, "true or false", [](const QJsonValue& v) -> std::optional<bool> {
        // The numbers 0 and 1 and the string "true" are not booleans here and are refused.
        if (v.isBool())
            return v.toBool();
        return std::nullopt;
    });
}

Member<QJsonObject> JsonReader::object(const QString& name, Need need)
{
    return read<QJsonObject>(name, need, "an object", [](const QJsonValue& v) -> std::optional<QJsonObject> {
        if (v.isObject())
            return v.toObject();
        return std::nullopt;
    });
}

Member<QJsonArray> JsonReader::array(const QString& name, Need need)
{
    // Only the list itself is checked; its elements are returned as they came, whatever their
    // types.
    return read<QJsonArray>(name, need, "a list", [](const QJsonValue& v) -> std::optional<QJsonArray> {
        if (v.isArray())
            return v.toArray();
        return std::nullopt;
    });
}

} // namespace backend
