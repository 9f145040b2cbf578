/*
 * Sends one REST request with Qt's network classes and waits in a local event loop, so the caller
 * gets a plain result while windows still repaint. Send builds the address, starts the request by
 * its method and leaves the loop on the finished signal or the deadline. It returns either an
 * answer with an HTTP status or a kind of failure.
 */
#include "host/rest/TQtRestTransport.h"

#include "host/rest/RestSettings.h"
#include "host/rest/TInputBlocker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace lirk {

namespace {

QUrl composeUrl(const QUrl& base, const QByteArray& target)
{
    if (!base.isValid() || base.scheme().isEmpty() || base.host().isEmpty())
        return {};
    QByteArray prefix = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded();
    // The slashes are cut because the target must bring its own: base path "/api/" and target
    // "/lirk/v1" give "/api/lirk/v1".
    while (prefix.endsWith('/'))
        prefix.chop(1);
    return QUrl::fromEncoded(prefix + target, QUrl::StrictMode);
}

TTransportFailure failureOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return TTransportFailure::ConnectionRefused;
    case QNetworkReply::HostNotFoundError:
        return TTransportFailure::HostNotFound;
    case QNetworkReply::TimeoutError:
        return TTransportFailure::Timeout;
    case QNetworkReply::OperationCanceledError:
        return TTransportFailure::Cancelled;
    default:
        return TTransportFailure::Network;
    }
}

QNetworkReply* start(QNetworkAccessManager& manager, const QNetworkRequest& request, const TRestRequest& rest)
{
    if (rest.Method == "GET")
        return manager.get(request);
    // deleteResource() cannot carry a body, so a DELETE that has one goes out as a custom request.
    if (rest.Method == "DELETE" && rest.Body.isEmpty())
        return manager.deleteResource(request);
    return manager.sendCustomRequest(request, rest.Method, rest.Body);
}

} // namespace

TQtRestTransport::TQtRestTransport() = default;
TQtRestTransport::~TQtRestTransport()
{
    delete m_manager.data();
}

TRestReply TQtRestTransport::Send(const TRestRequest& rest)
{
    const QUrl url = composeUrl(RestBaseUrl(), rest.Target());
    if (!url.isValid())
        return TRestReply::Failed(TTransportFailure::InvalidAddress,
            QStringLiteral("no usable server address is set (\"%1\")").arg(RestBaseUrl().toString()));
    if (!m_manager)
        m_manager = new QNetworkAccessManager(QCoreApplication::instance());

    QNetworkRequest request(url);
    // Redirects are not followed: a 302 comes back to the caller as an answer with status 302.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : rest.Headers)
        request.setRawHeader(name, value);

    // Declared before the reply and the loop, so it is destroyed after them and input stays
    // blocked until Send returns.
    const TInputBlocker blocker;
    const std::unique_ptr<QNetworkReply> reply(start(*m_manager, request, rest));
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (rest.UploadProgress)
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, rest.UploadProgress);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    deadline.start(rest.TimeoutMs);
    // A reply already finished has sent its signal; entering the loop then would wait for the
    // deadline.
    if (!reply->isFinished())
        loop.exec();

    // Still unfinished means the deadline struck or something else ended the loop, such as the
    // application quitting; timedOut tells which.
    if (!reply->isFinished()) {
        reply->abort();
        return timedOut ? TRestReply::Failed(
                   TTransportFailure::Timeout, QStringLiteral("no answer within %1 ms").arg(rest.TimeoutMs))
                        : TRestReply::Failed(TTransportFailure::Cancelled, QStringLiteral("the event loop was left"));
    }
    TRestReply result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status decides, not error(): Qt also reports a 404 as an error, yet it is an answer
    // whose body must be kept. A refused connection has no status.
    if (status.isValid() && status.toInt() > 0) {
        result = TRestReply::Answer(status.toInt(), reply->readAll(), reply->rawHeaderPairs());
        result.ReasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    } else {
        result = TRestReply::Failed(failureOf(reply->error()), reply->errorString());
    }
    return result;
}

} // namespace lirk
