/*
 * Sorts a failed request into a kind and later words it for the reader. Errors come from
 * FromReply, InvalidRequest or BadBody; only FromReply looks into the answer's body for the
 * backend's own error object. Message then joins Summary, Outcome, the backend's message and its
 * field messages. The wording depends on the kind, the status and the request method, so a new
 * kind needs a place in FromReply or a factory, KindName, Summary and Outcome. The server's name
 * is set afterwards through SetServer; until then the texts say "the server".
 */
#include "host/rest/TRestError.h"

#include "core/JsonParse.h"
#include "host/data/JsonSpans.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace lirk {

namespace {

// Makes text of whatever JSON the backend put there: ["a","b"] becomes "a; b", 42 becomes "42",
// and an object becomes compact JSON. A null or missing value gives an empty string, which callers
// take as not given.
QString valueText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isArray()) {
        QStringList parts;
        for (const QJsonValue& item : value.toArray())
            parts << valueText(item);
        return parts.join(QStringLiteral("; "));
    }
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// QJsonObject sorts its keys; the spans keep the members in the order the backend wrote them.
void readFields(const QByteArray& body, QList<QPair<QString, QString>>& out)
{
    // One list serves all three levels, each split replacing the members of the level above. From
    // {"error":{"fields":{"zip":"missing","city":["empty","short"]}}} come "zip" with "missing",
    // then "city" with "empty; short". If a level is absent or not an object, nothing is added.
    QList<JsonMember> members;
    if (!SplitJsonObject(body, members))
        return;
    const std::optional<QByteArrayView> error = FindJsonMember(members, "error");
    if (!error || !SplitJsonObject(*error, members))
        return;
    const std::optional<QByteArrayView> fields = FindJsonMember(members, "fields");
    if (!fields || !SplitJsonObject(*fields, members))
        return;
    // A value that does not parse still leaves its field in the list, with an empty text.
    for (const JsonMember& member : members)
        out.append(
            { QString::fromUtf8(member.name), valueText(core::json::parse(member.value).value_or(QJsonValue())) });
}

} // namespace

TRestError::TRestError(TRestErrorKind kind, QByteArray method, QByteArray path)
    : m_kind(kind)
    , m_method(std::move(method))
    , m_path(std::move(path))
{
}

TRestError TRestError::FromReply(const TRestRequest& request, const TRestReply& reply)
{
    TRestErrorKind kind = TRestErrorKind::Http;
    // Without a default label the compiler can warn when a new transport failure is not handled;
    // such a value would keep the Http kind set above.
    switch (reply.Failure) {
    case TTransportFailure::None:
        kind = TRestErrorKind::Http;
        break;
    case TTransportFailure::ConnectionRefused:
        kind = TRestErrorKind::ConnectionRefused;
        break;
    case TTransportFailure::HostNotFound:
        kind = TRestErrorKind::HostNotFound;
        break;
    case TTransportFailure::Timeout:
        kind = TRestErrorKind::Timeout;
        break;
    case TTransportFailure::InvalidAddress:
        kind = TRestErrorKind::InvalidRequest;
        break; // the detail below says why
    case TTransportFailure::Cancelled:
        kind = TRestErrorKind::Cancelled;
        break;
    case TTransportFailure::Network:
        kind = TRestErrorKind::Network;
        break;
    case TTransportFailure::Certificate:
        kind = TRestErrorKind::Certificate;
        break;
    case TTransportFailure::PlainHttpRefused:
        kind = TRestErrorKind::InvalidRequest;
        break; // the text says why and what to set
    }
    TRestError error(kind, request.Method, request.Path);
    error.m_timeoutMs = request.TimeoutMs;
    // For a certificate failure or refused plain HTTP this text stays as it is, and Summary shows
    // it unchanged, so the transport must word it for the clerk.
    error.m_detail = reply.FailureText;
    if (reply.Failure == TTransportFailure::InvalidAddress)
        error.m_detail = QStringLiteral("The server address is not set or not valid; please check the server address "
                                        "(%1). Nothing was sent to the server.")
                             .arg(reply.FailureText);
    // Only an answer that really came has a status and a body to read. The detail is set first
    // because ReadBackendError adds the code to it: "HTTP 409 Conflict" with the code "stale"
    // becomes "HTTP 409 Conflict (stale)".
    if (reply.Failure == TTransportFailure::None) {
        error.m_status = reply.StatusCode;
        error.m_detail = QStringLiteral("HTTP %1 %2").arg(reply.StatusCode).arg(QString::fromUtf8(reply.ReasonPhrase));
        error.ReadBackendError(reply.Body);
    }
    return error;
}

// The reason is the whole text the clerk gets, since Outcome adds nothing for this kind. It
// therefore has to be full sentences.
TRestError TRestError::InvalidRequest(QByteArray method, QByteArray path, const QString& reason)
{
    TRestError error(TRestErrorKind::InvalidRequest, std::move(method), std::move(path));
    error.m_detail = reason;
    return error;
}

// Summary sets the reason in brackets inside its own sentence, so a short phrase fits better than
// a sentence.
TRestError TRestError::BadBody(const TRestRequest& request, int status, const QString& reason)
{
    TRestError error(TRestErrorKind::BadBody, request.Method, request.Path);
    error.m_status = status;
    error.m_detail = reason;
    return error;
}

void TRestError::ReadBackendError(const QByteArray& body)
{
    // Every step falls back to an empty value: a body that is empty, not JSON or without an
    // "error" object ends at the check below, leaving the code, message and fields empty.
    const QJsonObject error
        = core::json::parse(body).value_or(QJsonValue()).toObject().value(QLatin1String("error")).toObject();
    if (error.isEmpty())
        return;
    m_backendError = error;
    m_code = valueText(error.value(QLatin1String("code")));
    m_backendMessage = valueText(error.value(QLatin1String("message"))).trimmed();
    // Read from the raw body again, not from the object just parsed, which has lost the backend's
    // order.
    readFields(body, m_fields);
    if (!m_code.isEmpty())
        m_detail += QStringLiteral(" (%1)").arg(m_code);
}

const char* TRestError::KindName(TRestErrorKind kind)
{
    switch (kind) {
    case TRestErrorKind::ConnectionRefused:
        return "connection refused";
    case TRestErrorKind::HostNotFound:
        return "host not found";
    case TRestErrorKind::Timeout:
        return "timeout";
    case TRestErrorKind::Network:
        return "network";
    case TRestErrorKind::Http:
        return "http";
    case TRestErrorKind::BadBody:
        return "bad body";
    case TRestErrorKind::InvalidRequest:
        return "invalid request";
    case TRestErrorKind::Cancelled:
        return "cancelled";
    case TRestErrorKind::Certificate:
        return "certificate";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

QString TRestError::Summary() const
{
    const QString server = m_server.isEmpty() ? QStringLiteral("the server") : m_server;
    switch (m_kind) {
    case TRestErrorKind::ConnectionRefused:
        return QStringLiteral("Could not connect to %1: the connection was refused. "
                              "Please check that the server is running.")
            .arg(server);
    case TRestErrorKind::HostNotFound:
        return QStringLiteral("The server address %1 could not be found. "
                              "Please check the server address.")
            .arg(server);
    case TRestErrorKind::Timeout:
        // Written with up to three significant digits: 30000 gives "30" and 2500 gives "2.5". A
        // limit of 0 means none is known, so no number is named.
        return m_timeoutMs > 0 ? QStringLiteral("The server did not answer in time (within %1 seconds).")
                                     .arg(QString::number(m_timeoutMs / 1000.0, 'g', 3))
                               : QStringLiteral("The server did not answer in time.");
    case TRestErrorKind::Network:
        return QStringLiteral("The connection to %1 failed.").arg(server);
    case TRestErrorKind::Http:
        // Statuses with a text of their own come first, the ranges after: 503 never reaches the
        // test for 500 and above, while 502 does. 302 gets the text for redirects, and 418 falls
        // through to the last one.
        switch (m_status) {
        case 400:
        case 422:
            return QStringLiteral("The server did not accept the data.");
        case 401:
            return QStringLiteral("You are not logged in, or your session has ended. Please log in again.");
        case 403:
            return QStringLiteral("You are not allowed to do this.");
        case 404:
            return QStringLiteral("The requested data was not found on the server; "
                                  "it may have been deleted in the meantime.");
        case 409:
            return QStringLiteral("The data was changed in the meantime or conflicts with other data.");
        case 429:
            return QStringLiteral("There were too many attempts. Please wait a moment before trying again.");
        case 503:
            return QStringLiteral("The server is busy or cannot reach its database just now. "
                                  "Please try again in a moment.");
        default:
            break;
        }
        if (m_status >= 500)
            return QStringLiteral("The server ran into a problem (error %1).").arg(m_status);
        if (m_status >= 300 && m_status < 400)
            return QStringLiteral("The server sent the request elsewhere (code %1); it was not followed.")
                .arg(m_status);
        return QStringLiteral("The server did not accept the request (error %1).").arg(m_status);
    case TRestErrorKind::BadBody:
        return QStringLiteral("The server's answer could not be read (%1).").arg(m_detail);
    // The detail was already written for the reader, so it is not wrapped in another sentence.
    case TRestErrorKind::InvalidRequest:
        return m_detail;
    case TRestErrorKind::Cancelled:
        return QStringLiteral("The request was cancelled.");
    case TRestErrorKind::Certificate:
        return m_detail;
    }
    return QStringLiteral("The request failed.");
}

QString TRestError::Outcome() const
{
    // The method is compared exactly, in capitals. Whatever is neither GET nor DELETE is worded as
    // saving.
    const bool read = m_method == "GET";
    const bool remove = m_method == "DELETE";
    const QString nothingDone = read ? QStringLiteral("The data shown has not changed.")
        : remove                     ? QStringLiteral("Nothing was deleted.")
                                     : QStringLiteral("Nothing was saved.");
    // For a change whose fate is open, the advice is to look before trying again, because a blind
    // repeat could do it twice.
    const QString unknown = read ? QStringLiteral("Please try again.")
        : remove ? QStringLiteral("It is not known whether the data was deleted; please reload the list "
                                  "to check before trying again.")
                 : QStringLiteral("It is not known whether the change was saved; please reload the data "
                                  "to check before trying again.");
    switch (m_kind) {
    case TRestErrorKind::ConnectionRefused:
    case TRestErrorKind::HostNotFound:
    case TRestErrorKind::BadBody:
        return nothingDone + QStringLiteral(" Please try again.");
    case TRestErrorKind::Certificate:
        return QStringLiteral("Nothing was sent to the server. Please tell your administrator.");
    // The request may have reached the server before the connection was lost, so a change is
    // reported as unknown. A read changes nothing, so a GET says that the data shown is the same
    // and may simply be tried again.
    case TRestErrorKind::Timeout:
    case TRestErrorKind::Network:
    case TRestErrorKind::Cancelled:
        return read ? nothingDone + QLatin1Char(' ') + unknown : unknown;
    case TRestErrorKind::Http:
        // A gateway that gave up does not know what the server behind it did.
        if (!read && (m_status == 502 || m_status == 504))
            return unknown;
        return nothingDone;
    case TRestErrorKind::InvalidRequest:
        // Empty, so that Message adds neither a sentence nor the space before it.
        return {};
    }
    return {};
}

// A PUT answered with 409 reads: "The data was changed in the meantime or conflicts with other
// data. Nothing was saved." The backend's message follows after a blank line, then one line for
// each field, such as "- zip: missing". Parts that are empty leave no gap.
QString TRestError::Message() const
{
    QString text = Summary();
    const QString outcome = Outcome();
    if (!outcome.isEmpty())
        text += QLatin1Char(' ') + outcome;
    if (!m_backendMessage.isEmpty())
        text += QStringLiteral("\n\n") + m_backendMessage;
    for (const auto& [field, message] : m_fields)
        text += QStringLiteral("\n- %1: %2").arg(field, message);
    return text;
}

} // namespace lirk
