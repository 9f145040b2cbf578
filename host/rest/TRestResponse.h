#pragma once
// TRestResponse: the server's answer as a completion callback sees it.

#include "host/LirkExport.h"
#include "host/rest/TRestRequest.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace lirk {

class LIRK_EXPORT TRestResponse {
public:
    TRestResponse() = default;
    TRestResponse(int statusCode, QByteArray reasonPhrase, TRawHeaders headers, QByteArray body);

    int StatusCode() const { return m_status; }
    QString StatusText() const;
    bool Success() const { return m_status >= 200 && m_status < 300; }

    /// The body as UTF-8 text.
    QString Content() const;
    const QByteArray& ContentRawBytes() const { return m_body; }

    const TRawHeaders& Headers() const { return m_headers; }
    /// Case-insensitive; empty when absent.
    QString HeaderValue(QByteArrayView name) const;

    /// The body parsed as JSON; a null document when it is not JSON.
    QJsonDocument ToJson() const;
    /// The body's top-level object; empty when the body is not a JSON object.
    QJsonObject ToJsonObject() const;
    /// The body's top-level array; empty when the body is not a JSON array.
    QJsonArray ToJsonArray() const;
    /// A top-level member of the body's object; undefined when there is none.
    QJsonValue Member(const QString& name) const;

private:
    int m_status = 0;
    QByteArray m_reason;
    TRawHeaders m_headers;
    QByteArray m_body;
};

} // namespace lirk
