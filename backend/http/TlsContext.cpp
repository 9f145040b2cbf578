/*
 * Builds the TLS context of the server from a certificate and a key file, stopping at the first
 * step that fails with a message in `error`, which must not be null. The native OpenSSL handle is
 * used so that each step's result can be checked, and the certificate is loaded before the key it
 * is compared with.
 */
#include "backend/http/TlsContext_p.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace backend {

namespace ssl = boost::asio::ssl;

namespace {

QString openSslReason()
{
    // Takes the oldest queued error and drops the rest, so they cannot be blamed on a later call.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown reason");
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

std::shared_ptr<ssl::context> makeServerTlsContext(
    const QString& certificateFile, const QString& keyFile, QString* error)
{
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    SSL_CTX_set_options(native, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    // OpenSSL's error queue belongs to the thread and may hold leftovers, which openSslReason
    // would otherwise report first.
    ERR_clear_error();
    if (SSL_CTX_use_certificate_chain_file(native, certificateFile.toLocal8Bit().constData()) != 1) {
        *error = QStringLiteral("cannot use the TLS certificate %1: %2").arg(certificateFile, openSslReason());
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey_file(native, keyFile.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1) {
        *error = QStringLiteral("cannot use the TLS key %1: %2").arg(keyFile, openSslReason());
        return nullptr;
    }
    if (SSL_CTX_check_private_key(native) != 1) {
        *error = QStringLiteral("the TLS key %1 does not belong to the certificate %2").arg(keyFile, certificateFile);
        ERR_clear_error();
        return nullptr;
    }
    return context;
}

} // namespace backend
