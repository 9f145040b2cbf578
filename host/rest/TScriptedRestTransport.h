#pragma once
// TScriptedRestTransport: a transport for tests. It records every request (method, encoded
// path, query pairs in order with their declared types, headers, body) and answers from a
// script of expected requests, in order. A request the script does not expect is answered
// with a network failure and noted in Problems() (and handed to OnProblem, so a test can
// fail at once).

#include "host/LirkExport.h"
#include "host/rest/TRestTransport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace lirk {

struct LIRK_EXPORT TScriptedAnswer {
    TRestReply Reply;
    std::chrono::milliseconds Delay { 0 };
    /// Runs inside the local event loop while the answer is delayed.
    std::function<void()> During;

    static TScriptedAnswer Json(int status, QByteArray body);
    static TScriptedAnswer Failure(TTransportFailure failure, QString text = {});
    /// Keeps the request in flight for delay (running an event loop), running during first.
    TScriptedAnswer& After(std::chrono::milliseconds delay, std::function<void()> during = {});
};

class LIRK_EXPORT TScriptedRestTransport : public TRestTransport {
public:
    /// Expects the next request to have this method and encoded path (without the query).
    /// An empty method or path matches any.
    TScriptedRestTransport& Expect(QByteArray method, QByteArray path, TScriptedAnswer answer);

    TRestReply Send(const TRestRequest& request) override;

    const QList<TRestRequest>& Requests() const { return m_requests; }
    const TRestRequest& LastRequest() const { return m_requests.constLast(); }
    qsizetype PendingAnswers() const { return m_script.size(); }
    /// Unexpected or mismatched requests, one line each.
    const QStringList& Problems() const { return m_problems; }
    std::function<void(const QString&)> OnProblem;

    void Clear();

private:
    struct Step {
        QByteArray Method;
        QByteArray Path;
        TScriptedAnswer Answer;
    };
    void Problem(const QString& text);

    QList<Step> m_script;
    QList<TRestRequest> m_requests;
    QStringList m_problems;
};

} // namespace lirk
