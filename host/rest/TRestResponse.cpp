/*
 * Hands out the answer's stored bytes as text or JSON on demand. Nothing parsed is kept: Member
 * goes through ToJsonObject to ToJson, which parses the body again at each call, so fetch the
 * object once when several members are needed.
 */
#include "host/rest/TRestResponse.h"

#include "core/JsonParse.h"

#include <QJsonArray>
#include <QJsonObject>

namespace lirk {

TRestResponse::TRestResponse(int statusCode, QByteArray reasonPhrase, TRawHeaders headers, QByteArray body)
    : m_status(statusCode)
    , m_reason(std::move(reasonPhrase))
    , m_headers(std::move(headers))
    , m_body(std::move(body))
{
}

QString TRestResponse::StatusText() const
{
    return QString::fromUtf8(m_reason);
}

QString TRestResponse::Content() const
{
    return QString::fromUtf8(m_body);
}

QString TRestResponse::HeaderValue(QByteArrayView name) const
{
    return QString::fromUtf8(FindRawHeader(m_headers, name));
}

// A bare number, string or null is valid JSON but also gives a null document, because
// QJsonDocument holds only an object or an array.
QJsonDocument TRestResponse::ToJson() const
{
    const std::optional<QJsonValue> value = core::json::parse(m_body);
    if (value && value->isObject())
        return QJsonDocument(value->toObject());
    if (value && value->isArray())
        return QJsonDocument(value->toArray());
    return {};
}

QJsonObject TRestResponse::ToJsonObject() const
{
    return ToJson().object();
}

QJsonArray TRestResponse::ToJsonArray() const
{
    return ToJson().array();
}

QJsonValue TRestResponse::Member(const QString& name) const
{
    return ToJsonObject().value(name);
}

} // namespace lirk
