/*
 * Splits the query of a request target into decoded name and value pairs, then reads them by type.
 * The typed readers look a parameter up with find() and treat a missing one as no error; a value
 * of the wrong shape is added to the caller's error list and comes back empty. An empty result
 * alone therefore does not tell absent from wrong.
 */
#include "backend/http/QueryParams.h"

#include "core/WireFormat.h"

#include <QByteArray>

namespace backend {

namespace {

// Takes an optional minus and then digits only, so "+5", " 5", "-" and the empty text are refused,
// while "007" reads as 7.
std::optional<qint64> parseWhole(const std::string& text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    // At most 18 digits, which always fit a qint64, so the loop below cannot overflow.
    if (i == text.size() || text.size() - i > 18)
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

} // namespace

QueryParams::QueryParams(Map params)
    : m_params(std::move(params))
{
}

QueryParams QueryParams::fromTarget(std::string_view target)
{
    Map params;
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos)
        return QueryParams(std::move(params));
    std::string_view query = target.substr(question + 1);
    // Form encoding, as browsers and most HTTP libraries write queries: "+" is a space and
    // a literal plus travels as "%2B".
    const auto decode = [](std::string_view text) {
        // The plus signs are replaced before the percent decoding; the other way round, a "%2B"
        // would end up as a space.
        QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
        bytes.replace('+', ' ');
        return QByteArray::fromPercentEncoding(bytes).toStdString();
    };
    // Pairs are split before they are decoded, so an encoded "%26" or "%3D" stays part of its
    // value. For "a=1&&b&q=x%3Dy" this gives a = "1", skips the empty pair, and gives b = "" and q
    // = "x=y".
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            params.emplace(decode(pair), std::string());
        else
            params.emplace(decode(pair.substr(0, equals)), decode(pair.substr(equals + 1)));
    }
    return QueryParams(std::move(params));
}

const std::string* QueryParams::find(const char* name) const
{
    // Of a repeated parameter the first one sent counts.
    const auto it = m_params.lower_bound(name);
    // lower_bound() stops at the next greater name when this one is missing, hence the comparison.
    // The pointer refers into the map and is valid only as long as this object holds it.
    return it == m_params.end() || it->first != name ? nullptr : &it->second;
}

bool QueryParams::has(const char* name) const
{
    return find(name) != nullptr;
}

QString QueryParams::text(const char* name, int maxLength, FieldErrors& errors) const
{
    const std::string* raw = find(name);
    if (!raw)
        return {};
    QString text = QString::fromUtf8(*raw);
    // Measured after decoding from UTF-8, in UTF-16 units and not in bytes sent.
    if (text.size() > maxLength) {
        errors.add(QString::fromLatin1(name), QStringLiteral("must not be longer than %1 characters").arg(maxLength));
        return {};
    }
    // Neither database stores a NUL in a text: it must not get that far.
    if (text.contains(QChar(u'\0'))) {
        errors.add(QString::fromLatin1(name), QStringLiteral("must not hold a NUL character"));
        return {};
    }
    return text;
}

std::optional<qint64> QueryParams::integer(const char* name, qint64 min, qint64 max, FieldErrors& errors) const
{
    const std::string* raw = find(name);
    if (!raw)
        return std::nullopt;
    const auto value = parseWhole(*raw);
    // Malformed and out-of-range numbers share one message; both bounds are inclusive.
    if (!value || *value < min || *value > max) {
        errors.add(QString::fromLatin1(name), QStringLiteral("must be a whole number from %1 to %2").arg(min).arg(max));
        return std::nullopt;
    }
    return value;
}

// A bare name without "=" is stored with an empty value, so it is reported here and does not count
// as true.
std::optional<bool> QueryParams::flag(const char* name, FieldErrors& errors) const
{
    const std::string* raw = find(name);
    if (!raw)
        return std::nullopt;
    if (*raw == "0")
        return false;
    if (*raw == "1")
        return true;
    errors.add(QString::fromLatin1(name), QStringLiteral("must be 0 or 1"));
    return std::nullopt;
}

std::optional<QDate> QueryParams::date(const char* name, FieldErrors& errors) const
{
    const std::string* raw = find(name);
    if (!raw)
        return std::nullopt;
    const QDate date = core::wire::parseDate(QString::fromUtf8(*raw));
    if (!date.isValid()) {
        errors.add(QString::fromLatin1(name), QStringLiteral("must be a date written YYYY-MM-DD"));
        return std::nullopt;
    }
    return date;
}

} // namespace backend
