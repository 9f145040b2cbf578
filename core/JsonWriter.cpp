/*
 * Appends JSON text to a byte array that belongs to the caller. Each scalar method calls
 * separate() before it writes, and name() clears m_comma so that no comma comes between a name and
 * its value. Strings are encoded to UTF-8 and escaped in one pass by quoted(), with asciiUnit and
 * escapedUnit doing the escapes. value(), object() and array() call one another to write a whole
 * Qt tree, and compact() does this for one object in a fresh array.
 */
#include "core/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace core::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

/// Qt keeps a double that is a whole number no larger than 2^53 as an integer.
constexpr double kExactIntegers = 9007199254740992.0;

char* escapedUnit(char* cursor, char16_t unit)
{
    *cursor++ = '\\';
    *cursor++ = 'u';
    *cursor++ = kHex[(unit >> 12) & 0xf];
    *cursor++ = kHex[(unit >> 8) & 0xf];
    *cursor++ = kHex[(unit >> 4) & 0xf];
    *cursor++ = kHex[unit & 0xf];
    return cursor;
}

/// One unit below 0x80, escaped by the JSON rules as Qt escapes it.
char* asciiUnit(char* cursor, char16_t unit)
{
    if (unit >= 0x20 && unit != '"' && unit != '\\') {
        *cursor++ = static_cast<char>(unit);
        return cursor;
    }
    *cursor++ = '\\';
    switch (unit) {
    case '"':
        *cursor++ = '"';
        break;
    case '\\':
        *cursor++ = '\\';
        break;
    case '\b':
        *cursor++ = 'b';
        break;
    case '\f':
        *cursor++ = 'f';
        break;
    case '\n':
        *cursor++ = 'n';
        break;
    case '\r':
        *cursor++ = 'r';
        break;
    case '\t':
        *cursor++ = 't';
        break;
    default:
        cursor = escapedUnit(cursor - 1, unit);
    }
    return cursor;
}

} // namespace

void Writer::quoted(QStringView text)
{
    // The worst case is reserved up front so that the loop can write through a bare pointer
    // without checking for room. The pointer is taken only after the resize, which may move the
    // data.
    const qsizetype start = m_out.size();
    // At most six bytes a UTF-16 unit (an escape), plus the quotes.
    m_out.resize(start + 6 * text.size() + 2);
    char* const first = m_out.data() + start;
    char* cursor = first;
    *cursor++ = '"';
    const char16_t* src = text.utf16();
    const char16_t* const end = src + text.size();
    while (src != end) {
        const char16_t unit = *src++;
        if (unit < 0x80) {
            cursor = asciiUnit(cursor, unit);
        } else if (unit < 0x800) {
            *cursor++ = static_cast<char>(0xc0 | (unit >> 6));
            *cursor++ = static_cast<char>(0x80 | (unit & 0x3f));
        } else if (unit < 0xd800 || unit > 0xdfff) {
            *cursor++ = static_cast<char>(0xe0 | (unit >> 12));
            *cursor++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3f));
            *cursor++ = static_cast<char>(0x80 | (unit & 0x3f));
        } else if (unit < 0xdc00 && src != end && *src >= 0xdc00 && *src <= 0xdfff) {
            // Joins the two halves and consumes the second: 0xd83d and 0xde00 give 0x10000 +
            // 0xf400 + 0x200 = 0x1f600, written as four bytes.
            const char32_t point = 0x10000 + ((char32_t(unit) - 0xd800) << 10) + (char32_t(*src++) - 0xdc00);
            *cursor++ = static_cast<char>(0xf0 | (point >> 18));
            *cursor++ = static_cast<char>(0x80 | ((point >> 12) & 0x3f));
            *cursor++ = static_cast<char>(0x80 | ((point >> 6) & 0x3f));
            *cursor++ = static_cast<char>(0x80 | (point & 0x3f));
        } else {
            // Half of a pair without its other half has no UTF-8 form.
            cursor = escapedUnit(cursor, unit);
        }
    }
    *cursor++ = '"';
    // Cuts off the unused part of the reserve: for a single é, four of the eight bytes remain.
    m_out.truncate(start + (cursor - first));
}

// Copies the name as it stands, so it must hold no quote, backslash, control character or byte
// above 0x7f. Names not known to be so go through the other overload.
void Writer::name(std::string_view ascii)
{
    separate();
    m_out.append('"');
    m_out.append(ascii.data(), static_cast<qsizetype>(ascii.size()));
    m_out.append("\":", 2);
    m_comma = false;
}

void Writer::name(QStringView name)
{
    separate();
    quoted(name);
    m_out.append(':');
    m_comma = false;
}

void Writer::string(QStringView text)
{
    separate();
    quoted(text);
}

void Writer::stringUtf8(std::string_view utf8)
{
    // Text beyond ASCII takes the way through QString. This must come before separate(), because
    // string() calls that itself.
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        string(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
        return;
    }
    separate();
    const qsizetype start = m_out.size();
    m_out.resize(start + 6 * static_cast<qsizetype>(utf8.size()) + 2);
    char* const first = m_out.data() + start;
    char* cursor = first;
    *cursor++ = '"';
    for (const char c : utf8)
        cursor = asciiUnit(cursor, static_cast<char16_t>(c));
    *cursor++ = '"';
    m_out.truncate(start + (cursor - first));
}

void Writer::integer(qint64 value)
{
    separate();
    // The longest value, -9223372036854775808, takes 20 characters, and to_chars adds no
    // terminator.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    m_out.append(digits, written.ptr - digits);
}

void Writer::number(double value)
{
    // Whole numbers up to 2^53 are written without an exponent, so 1e15 comes out as
    // 1000000000000000. NaN and infinity fail this test and go on to stored().
    if (value == std::trunc(value) && std::fabs(value) <= kExactIntegers)
        integer(static_cast<qint64>(value));
    else
        stored(value);
}

void Writer::stored(double value)
{
    // JSON has no form for NaN or infinity. null() separates by itself, so this check stands
    // before separate().
    if (!std::isfinite(value)) {
        null();
        return;
    }
    separate();
    // The shortest digits that read back as the same double: 0.1 stays 0.1.
    m_out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

void Writer::boolean(bool value)
{
    separate();
    if (value)
        m_out.append("true", 4);
    else
        m_out.append("false", 5);
}

void Writer::null()
{
    separate();
    m_out.append("null", 4);
}

void Writer::value(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        boolean(value.toBool());
        break;
    case QJsonValue::Double: {
        // Qt's values keep an integer apart from a double; only the variant tells which.
        const QVariant held = value.toVariant();
        if (held.typeId() == QMetaType::LongLong)
            integer(held.toLongLong());
        else
            stored(held.toDouble());
        break;
    }
    case QJsonValue::String:
        string(value.toString());
        break;
    case QJsonValue::Array:
        array(value.toArray());
        break;
    case QJsonValue::Object:
        object(value.toObject());
        break;
    case QJsonValue::Null:
    // An undefined value is written as null too, so that a name already written still gets a
    // value.
    case QJsonValue::Undefined:
        null();
        break;
    }
}

void Writer::object(const QJsonObject& object)
{
    beginObject();
    // QJsonObject iterates in the order of its keys, so members come out sorted and not in the
    // order they were inserted.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        name(it.key());
        value(it.value());
    }
    endObject();
}

void Writer::array(const QJsonArray& array)
{
    beginArray();
    for (const QJsonValue& element : array)
        value(element);
    endArray();
}

QByteArray compact(const QJsonObject& object)
{
    QByteArray out;
    // The temporary Writer fills `out` in place, so nothing has to be fetched from it.
    Writer(out).object(object);
    return out;
}

} // namespace core::json
