#include "host/rest/TQtRestTransport.h"

#include "host/rest/RestSettings.h"
#include "host/rest/TInputBlocker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <optional>

namespace lirk {

namespace {

QUrl composeUrl(const QUrl& base, const QByteArray& target)
{
    if (!base.isValid() || base.scheme().isEmpty() || base.host().isEmpty())
        return {};
    QByteArray prefix = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded();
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

bool isLoopback(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// Why a certificate was not trusted, in the words an administrator acts on.
QString reasonOf(const QSslError& error)
{
    switch (error.error()) {
    case QSslError::CertificateExpired:
        return QStringLiteral("its certificate has expired");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("its certificate is not valid yet");
    case QSslError::HostNameMismatch:
        return QStringLiteral("its certificate was issued for another name (wrong name)");
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return QStringLiteral("its certificate comes from an unknown issuer (is the site's CA file set?)");
    case QSslError::CertificateRevoked:
        return QStringLiteral("its certificate was revoked");
    default:
        return error.errorString();
    }
}

QString describe(const QString& host, const QList<QSslError>& errors)
{
    QStringList reasons;
    for (const QSslError& error : errors) {
        const QString reason = reasonOf(error);
        if (!reasons.contains(reason))
            reasons.append(reason);
    }
    return QStringLiteral("The server %1 could not be trusted: %2.").arg(host, reasons.join(QStringLiteral("; ")));
}

/// The TLS settings of a request: TLS 1.2 at least, the system's authorities and the
/// site's; empty with `error` set when the site's file holds none.
std::optional<QSslConfiguration> tlsConfiguration(QString* error)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString caFile = RestCaFile();
    if (!caFile.isEmpty()) {
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (authorities.isEmpty()) {
            *error = QStringLiteral("The site's CA file %1 cannot be read or holds no certificate.").arg(caFile);
            return std::nullopt;
        }
        tls.addCaCertificates(authorities);
    }
    return tls;
}

QNetworkReply* start(QNetworkAccessManager& manager, const QNetworkRequest& request, const TRestRequest& rest)
{
    if (rest.Method == "GET")
        return manager.get(request);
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
    const QString host = url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
    if (url.scheme() == QLatin1String("http") && !isLoopback(url.host()) && !RestAllowPlainHttp())
        return TRestReply::Failed(TTransportFailure::PlainHttpRefused,
            QStringLiteral("The server address %1 is plain http://, so the password and the session would cross the "
                           "network unencrypted; nothing was sent. Please use an https:// address (or set "
                           "server/allow_plain_http to true where the network is safe).")
                .arg(url.toString(QUrl::RemovePath | QUrl::RemoveQuery)));
    if (!m_manager)
        m_manager = new QNetworkAccessManager(QCoreApplication::instance());

    QNetworkRequest request(url);
    if (url.scheme() == QLatin1String("https")) {
        QString error;
        const auto tls = tlsConfiguration(&error);
        if (!tls)
            return TRestReply::Failed(TTransportFailure::Certificate, error);
        request.setSslConfiguration(*tls);
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : rest.Headers)
        request.setRawHeader(name, value);

    const TInputBlocker blocker;
    const std::unique_ptr<QNetworkReply> reply(start(*m_manager, request, rest));
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Never ignored: a certificate that does not verify ends the request before it is sent.
    QList<QSslError> certificateErrors;
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop,
        [&certificateErrors](const QList<QSslError>& errors) { certificateErrors = errors; });
    if (rest.UploadProgress)
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, rest.UploadProgress);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    deadline.start(rest.TimeoutMs);
    if (!reply->isFinished())
        loop.exec();

    if (!reply->isFinished()) {
        reply->abort();
        return timedOut ? TRestReply::Failed(
                   TTransportFailure::Timeout, QStringLiteral("no answer within %1 ms").arg(rest.TimeoutMs))
                        : TRestReply::Failed(TTransportFailure::Cancelled, QStringLiteral("the event loop was left"));
    }
    TRestReply result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() > 0) {
        result = TRestReply::Answer(status.toInt(), reply->readAll(), reply->rawHeaderPairs());
        result.ReasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    } else if (!certificateErrors.isEmpty()) {
        result = TRestReply::Failed(TTransportFailure::Certificate, describe(host, certificateErrors));
    } else {
        result = TRestReply::Failed(failureOf(reply->error()), reply->errorString());
    }
    return result;
}

} // namespace lirk
