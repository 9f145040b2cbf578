/*
 * Builds a request, sends it until it has an answer that no new login can better, and gives back a
 * 2xx response or reports the failure. SetBody and SetUploadProgress have to come before Send.
 * Failures from Send and those found later in the answer all go through Fail, which logs, shows
 * and then calls back. Send does not run the completion callback; that is left to Complete, once
 * the answer has been used. m_request outlives Send, so that later failures can still name the
 * request.
 */
#include "host/rest/TRestCall.h"

#include "host/rest/RepeatedFailure_p.h"
#include "host/rest/RestLog.h"
#include "host/rest/RestReauthentication.h"
#include "host/rest/RestSettings.h"
#include "host/rest/TInputBlocker.h"
#include "host/rest/TRequestTarget.h"
#include "host/rest/TRestActivity.h"
#include "host/rest/TRestTransport.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>

namespace lirk {

namespace {

// Qt keeps override cursors on a stack, so each one set needs exactly one restore. m_shown
// remembers whether this object set one, and copying is barred because a copy would restore twice.
// Without a QGuiApplication nothing is shown.
class BusyCursor {
public:
    explicit BusyCursor(bool show)
        : m_shown(show && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_shown;
};

} // namespace

TRestCall::TRestCall(QByteArray method, TRestErrorSink* handler, TErrorProc onError, bool showBusy, bool reportErrors)
    : m_method(std::move(method))
    , m_handler(handler)
    , m_onError(std::move(onError))
    , m_showBusy(showBusy)
    , m_reportErrors(reportErrors)
{
    m_request.Method = m_method;
}

std::optional<TRestResponse> TRestCall::Send(
    const QString& path, const QString& queryText, const THttpParams* params, const std::optional<QByteArray>& jsonBody)
{
    QString error;
    const std::optional<TRequestTarget> target = TRequestTarget::Build(path, queryText, params, error);
    if (!target) {
        // m_request has no path yet on a first call, so the template itself is handed on for the
        // report.
        FailInvalid(path, error);
        return std::nullopt;
    }
    m_request.Path = target->EncodedPath();
    m_request.Query = target->Query();
    m_request.TimeoutMs = static_cast<int>(RestTimeout().count());
    // The list is replaced, not added to, so headers of an earlier Send on this object do not
    // carry over.
    m_request.Headers = { { "Accept", "application/json" } };
    if (const QString language = RestLanguage(); !language.isEmpty())
        m_request.Headers.append({ QByteArray("Accept-Language"), language.toLatin1() });
    if (params && !AddHeaderParams(*params, path))
        return std::nullopt;
    // A JSON body wins over one given to SetBody. With neither, no Content-Type is added.
    if (jsonBody) {
        m_request.Headers.append({ QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8") });
        m_request.Body = *jsonBody;
    } else if (m_rawBody) {
        m_request.Headers.append({ QByteArray("Content-Type"), m_rawBody->second });
        m_request.Body = m_rawBody->first;
    }

    QElapsedTimer clock;
    TRestReply reply;
    for (;;) {
        // The token is read at each try: a login in between gives the next one its own.
        const QString token = RestBearerToken();
        SetAuthorization(token);
        // Started anew at each try, so the time logged leaves out the earlier tries.
        clock.start();
        {
            // The inner block ends these three before RestReauthenticate runs; otherwise a login
            // would meet blocked input and the wait cursor.
            const TRestActivity::Scope activity;
            const BusyCursor cursor(m_showBusy);
            const TInputBlocker blocker;
            reply = RestTransport().Send(m_request);
        }
        // A session that ended meanwhile (expired, logged out elsewhere) is not the clerk's
        // fault: after a new login the same request goes again, the screen none the wiser.
        // The backend refuses a token before it reads the body, so nothing was done.
        const bool sessionEnded
            = reply.Failure == TTransportFailure::None && reply.StatusCode == 401 && !token.isEmpty();
        // No count limits the tries: another round needs both a 401 to a request that carried a
        // token and a login that succeeded. A 401 without a token goes straight to the failure
        // below.
        if (!sessionEnded || !RestReauthenticate())
            break;
        qCInfo(lcRest).noquote() << m_method << m_request.Path << "sent again after a new login";
    }
    const qint64 elapsed = clock.elapsed();
    qCDebug(lcRest).noquote() << m_method << m_request.Target();

    // Both conditions matter: a status counts only when the transport itself did not fail. A
    // redirect such as 302 is a failure here.
    if (reply.Failure == TTransportFailure::None && reply.StatusCode >= 200 && reply.StatusCode < 300) {
        ForgetShownFailure();
        qCInfo(lcRest).noquote() << m_method << m_request.Path << reply.StatusCode << elapsed << "ms"
                                 << reply.Body.size() << "bytes";
        return TRestResponse(reply.StatusCode, reply.ReasonPhrase, reply.Headers, reply.Body);
    }
    if (reply.Failure == TTransportFailure::None)
        qCWarning(lcRest).noquote() << m_method << m_request.Path << reply.StatusCode << elapsed << "ms";
    Fail(TRestError::FromReply(m_request, reply));
    return std::nullopt;
}

// Held until Send copies it into the request: the bytes first, their content type second.
void TRestCall::SetBody(QByteArray body, QByteArray contentType)
{
    m_rawBody = std::pair { std::move(body), std::move(contentType) };
}

void TRestCall::SetUploadProgress(std::function<void(qint64 sent, qint64 total)> progress)
{
    // Kept in the request itself, so a repeat after a new login carries the same callback.
    m_request.UploadProgress = std::move(progress);
}

// Takes out any Authorization header whatever its case, including one from the bag's parameters,
// so at most one is sent and none when the token is empty. The position is limited by the list's
// size because inserting past the end is not allowed.
void TRestCall::SetAuthorization(const QString& token)
{
    m_request.Headers.removeIf([](const QPair<QByteArray, QByteArray>& header) {
        return header.first.compare("Authorization", Qt::CaseInsensitive) == 0;
    });
    // Where it always stood: right after Accept.
    if (!token.isEmpty())
        m_request.Headers.insert(std::min<qsizetype>(1, m_request.Headers.size()),
            { QByteArray("Authorization"), "Bearer " + token.toUtf8() });
}

bool TRestCall::AddHeaderParams(const THttpParams& params, const QString& path)
{
    // Accepts 0x20 to 0x7e and at least one character, so toLatin1 below loses nothing. An empty
    // value or one with "é" is refused.
    const auto printable = [](const QString& text) {
        return !text.isEmpty()
            && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    };
    for (const THttpParam& p : params.Params()) {
        if (p.ParamType != ptHeader)
            continue;
        const QString value = p.Value.toString();
        // A line break in a header would end it and start another.
        if (!printable(p.Name) || p.Name.contains(QLatin1Char(':')) || !printable(value)) {
            FailInvalid(path,
                QStringLiteral("The header \"%1\" cannot carry this value. Nothing was sent to the server.")
                    .arg(p.Name));
            return false;
        }
        m_request.Headers.append({ p.Name.toLatin1(), value.toLatin1() });
    }
    return true;
}

// Gives false so that a routine can report and return in one statement. The error callback runs
// last, even when the failure is not shown because it repeats or because reportErrors is off.
bool TRestCall::Fail(TRestError error)
{
    // Set before the sink sees the error, since the error's Summary names the server.
    error.SetServer(RestServerName());
    qCWarning(lcRest).noquote() << m_method << (m_request.Path.isEmpty() ? error.Path() : m_request.Path)
                                << "failed:" << TRestError::KindName(error.Kind()) << "-" << error.Detail();
    if (m_reportErrors) {
        if (RepeatsShownFailure(error)) {
            qCInfo(lcRest).noquote() << m_method << error.Path() << "failed as the request before it; not shown again";
        } else if (TRestErrorSink* sink = m_handler ? m_handler : RestDefaultErrorSink()) {
            // Remembered only after a sink has received it; with no sink at all, the failure does
            // not count as shown.
            sink->ReportRequestError(error);
            RememberShownFailure(error);
        }
    }
    if (m_onError)
        m_onError(error);
    return false;
}

// For an answer that arrived but cannot be used: the error keeps its status although the kind is
// no longer Http.
bool TRestCall::FailBadBody(const TRestResponse& response, const QString& reason)
{
    return Fail(TRestError::BadBody(m_request, response.StatusCode(), reason));
}

bool TRestCall::FailInvalid(const QString& path, const QString& reason)
{
    return Fail(TRestError::InvalidRequest(m_method, path.toUtf8(), reason));
}

// Gives true even without a callback, the counterpart of Fail's false.
bool TRestCall::Complete(const TRestResponse& response, const TCompleteProc& onComplete)
{
    if (onComplete)
        onComplete(response);
    return true;
}

// Writes to the log and nothing else: neither the sink nor the error callback is called, as what
// they refer to may be gone.
void TRestCall::Abandon(const QString& why)
{
    qCWarning(lcRest).noquote() << m_method << m_request.Path << "answer dropped:" << why;
}

} // namespace lirk
