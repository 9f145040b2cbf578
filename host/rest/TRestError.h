#pragma once
// TRestError: why one request failed, for the clerk (Message) and for the log (Detail),
// with the backend's own error object ({"error":{"code","message","fields"}}) when it sent
// one.

#include "host/LirkExport.h"
#include "host/rest/TRestReply.h"
#include "host/rest/TRestRequest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace lirk {

enum class TRestErrorKind {
    ConnectionRefused,
    HostNotFound,
    Timeout,
    Network, // another failure of the connection
    Http, // the server answered with a status outside 2xx
    BadBody, // the answer is not the JSON the routine expects
    InvalidRequest, // the request could not be made; nothing was sent
    Cancelled,
    Certificate, // the server's certificate did not verify; nothing was sent
};

class LIRK_EXPORT TRestError {
public:
    TRestError() = default;
    TRestError(TRestErrorKind kind, QByteArray method, QByteArray path);

    /// From a transport failure or an answer outside 2xx.
    static TRestError FromReply(const TRestRequest& request, const TRestReply& reply);
    static TRestError InvalidRequest(QByteArray method, QByteArray path, const QString& reason);
    static TRestError BadBody(const TRestRequest& request, int status, const QString& reason);

    TRestErrorKind Kind() const { return m_kind; }
    QByteArray Method() const { return m_method; }
    QByteArray Path() const { return m_path; }
    /// 0 unless the server answered.
    int HttpStatus() const { return m_status; }
    QString Code() const { return m_code; }
    QString BackendMessage() const { return m_backendMessage; }
    /// The backend's per-field messages, in the order it sent them.
    const QList<QPair<QString, QString>>& Fields() const { return m_fields; }
    /// The backend's whole error object, for members beyond code, message and fields.
    const QJsonObject& BackendError() const { return m_backendError; }
    /// Technical detail for the log: never shown as the whole message.
    QString Detail() const { return m_detail; }

    /// What the clerk reads: what happened, what became of the data, what to do, and the
    /// backend's message when it gave one.
    QString Message() const;
    /// Only what happened ("The server did not answer in time ..."), without the outcome
    /// and advice Message() adds, for screens that give advice of their own.
    QString Summary() const;

    /// Name of the kind for logs ("timeout", "http", ...).
    static const char* KindName(TRestErrorKind kind);

    void SetServer(const QString& server) { m_server = server; }

private:
    void ReadBackendError(const QByteArray& body);
    QString Outcome() const;

    TRestErrorKind m_kind = TRestErrorKind::Network;
    QByteArray m_method;
    QByteArray m_path;
    int m_status = 0;
    QString m_code;
    QString m_backendMessage;
    QList<QPair<QString, QString>> m_fields;
    QJsonObject m_backendError;
    QString m_detail;
    QString m_server;
    int m_timeoutMs = 0;
};

} // namespace lirk
