/*
 * Plays a list of expected requests back as a transport, so that REST calls can run without a
 * network. Expect queues steps and Send compares each request with the first one, taking it off
 * only on a match. A delayed answer is held back in a local event loop, which lets other events
 * run as they would during a real request.
 */
#include "host/rest/TScriptedRestTransport.h"

#include <QEventLoop>
#include <QTimer>

namespace lirk {

TScriptedAnswer TScriptedAnswer::Json(int status, QByteArray body)
{
    TScriptedAnswer answer;
    answer.Reply = TRestReply::Answer(status, std::move(body), { { "Content-Type", "application/json" } });
    return answer;
}

TScriptedAnswer TScriptedAnswer::Failure(TTransportFailure failure, QString text)
{
    TScriptedAnswer answer;
    answer.Reply = TRestReply::Failed(failure, text.isEmpty() ? QStringLiteral("scripted failure") : text);
    return answer;
}

TScriptedAnswer& TScriptedAnswer::After(std::chrono::milliseconds delay, std::function<void()> during)
{
    Delay = delay;
    During = std::move(during);
    return *this;
}

TScriptedRestTransport& TScriptedRestTransport::Expect(QByteArray method, QByteArray path, TScriptedAnswer answer)
{
    m_script.append(Step { std::move(method), std::move(path), std::move(answer) });
    return *this;
}

// The request is recorded before any check, so Requests also holds the unexpected ones.
TRestReply TScriptedRestTransport::Send(const TRestRequest& request)
{
    m_requests.append(request);
    const QString seen
        = QStringLiteral("%1 %2").arg(QString::fromUtf8(request.Method), QString::fromUtf8(request.Target()));
    if (m_script.isEmpty()) {
        Problem(QStringLiteral("unexpected request %1: the script has no more answers").arg(seen));
        return TRestReply::Failed(TTransportFailure::Network, QStringLiteral("unscripted request"));
    }
    const Step& next = m_script.constFirst();
    // Only the path is compared, not the query. A mismatch leaves the step in the script, so the
    // next request is checked against the same step.
    if ((!next.Method.isEmpty() && next.Method != request.Method)
        || (!next.Path.isEmpty() && next.Path != request.Path)) {
        Problem(QStringLiteral("unexpected request %1: the script expects %2 %3")
                    .arg(seen, QString::fromUtf8(next.Method), QString::fromUtf8(next.Path)));
        return TRestReply::Failed(TTransportFailure::Network, QStringLiteral("unscripted request"));
    }
    // Taken out by value before the loop runs: the reference next ends here, and a Send made from
    // inside the loop has to meet the following step.
    TScriptedAnswer answer = m_script.takeFirst().Answer;
    // During needs the loop even with a zero delay. It is queued ahead of the quit, and loop as
    // context drops a timer still waiting when the loop is gone.
    if (answer.Delay.count() > 0 || answer.During) {
        QEventLoop loop;
        if (answer.During)
            QTimer::singleShot(0, &loop, answer.During);
        QTimer::singleShot(answer.Delay, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer.Reply;
}

void TScriptedRestTransport::Clear()
{
    m_script.clear();
    m_requests.clear();
    m_problems.clear();
}

void TScriptedRestTransport::Problem(const QString& text)
{
    m_problems.append(text);
    if (OnProblem)
        OnProblem(text);
}

} // namespace lirk
