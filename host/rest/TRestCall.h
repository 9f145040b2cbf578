#pragma once
// TRestCall: the part every REST routine shares. It builds the request (target, headers,
// time limit), sends it through the process's transport with user input blocked, logs it,
// turns a failure into a TRestError and reports it: to the error sink it was given (the
// screen's error handler), otherwise to the process's default sink; then the error callback
// runs.

#include "host/LirkExport.h"
#include "host/rest/RestCallbacks.h"
#include "host/rest/THttpParams.h"
#include "host/rest/TRestError.h"
#include "host/rest/TRestErrorSink.h"
#include "host/rest/TRestRequest.h"
#include "host/rest/TRestResponse.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace lirk {

class LIRK_EXPORT TRestCall {
public:
    /// showBusy: the wait cursor shows while the request runs. reportErrors: a failure is
    /// shown (handler or default sink); when false it is only logged and given to onError.
    TRestCall(QByteArray method, TRestErrorSink* handler, TErrorProc onError, bool showBusy, bool reportErrors);

    /// Sends; the answer when it is 2xx, otherwise the failure is reported and nothing given.
    std::optional<TRestResponse> Send(const QString& path, const QString& queryText, const THttpParams* params,
        const std::optional<QByteArray>& jsonBody = std::nullopt);

    /// The next Send carries `body` as it is, of `contentType`, instead of JSON (a file).
    void SetBody(QByteArray body, QByteArray contentType);
    void SetUploadProgress(std::function<void(qint64 sent, qint64 total)> progress);

    /// Reports a failure found after the answer came (or before sending); gives false.
    bool Fail(TRestError error);
    bool FailBadBody(const TRestResponse& response, const QString& reason);
    bool FailInvalid(const QString& path, const QString& reason);
    /// Runs the completion callback; gives true.
    bool Complete(const TRestResponse& response, const TCompleteProc& onComplete);

    /// A record set or handler the call serves is gone: nothing more may be touched.
    void Abandon(const QString& why);

    const TRestRequest& Request() const { return m_request; }

private:
    /// The bag's header parameters onto the request; false (and reported) for one that
    /// cannot be sent.
    bool AddHeaderParams(const THttpParams& params, const QString& path);
    /// The bearer token's header, replacing the one of an earlier try.
    void SetAuthorization(const QString& token);

    QByteArray m_method;
    TRestErrorSink* m_handler;
    TErrorProc m_onError;
    bool m_showBusy;
    bool m_reportErrors;
    TRestRequest m_request;
    std::optional<std::pair<QByteArray, QByteArray>> m_rawBody;
};

} // namespace lirk
