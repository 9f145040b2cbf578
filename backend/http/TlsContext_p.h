#pragma once
// The server's TLS settings made from its PEM files: TLS 1.2 at least, the certificate
// file read as a chain, the key checked against the certificate. Private to the HTTP room.

#include <QString>
#include <boost/asio/ssl/context.hpp>
#include <memory>

namespace backend {

/// Null with `error` set (naming the file and OpenSSL's reason) when a file cannot be
/// read or the key does not belong to the certificate.
std::shared_ptr<boost::asio::ssl::context> makeServerTlsContext(
    const QString& certificateFile, const QString& keyFile, QString* error);

} // namespace backend
