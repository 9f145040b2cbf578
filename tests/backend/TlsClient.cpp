/*
 * Connects and shakes hands in the constructor, then sends requests one after another over that
 * single connection, each a blocking write and read. A failed connect, handshake, write or read is
 * kept as state, not thrown: from then on send() answers with status 0 and leaves the socket
 * alone. The certificate's serial number is read from the same session.
 */
#include "tests/backend/TlsClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>

namespace net = boost::asio;
namespace http = boost::beast::http;

TlsClient::TlsClient(int port, const Options& options)
{
    SSL_CTX* native = m_context.native_handle();
    if (options.onlyVersion) {
        // The library refuses old versions at its default level; this client wants to try.
        SSL_CTX_set_security_level(native, 0);
        SSL_CTX_set_min_proto_version(native, options.onlyVersion);
        SSL_CTX_set_max_proto_version(native, options.onlyVersion);
        // Without a certificate check, a failed handshake here cannot be put down to the CA.
        m_context.set_verify_mode(net::ssl::verify_none);
    } else {
        m_context.load_verify_file(options.caFile);
        m_context.set_verify_mode(net::ssl::verify_peer);
    }
    m_stream.emplace(m_io, m_context);
    if (!options.onlyVersion)
        m_stream->set_verify_callback(net::ssl::host_name_verification("127.0.0.1"));
    boost::system::error_code error;
    m_stream->next_layer().connect({ net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port) }, error);
    if (error) {
        m_handshakeError = "connect: " + error.message();
        return;
    }
    const timeval wait { 20, 0 };
    setsockopt(m_stream->next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    m_stream->handshake(net::ssl::stream_base::client, error);
    // An error with an empty message still needs a text, because an empty m_handshakeError means
    // success.
    if (error)
        m_handshakeError = error.message().empty() ? std::string("handshake failed") : error.message();
}

int TlsClient::get(const std::string& target, std::string* body)
{
    const Answer answer = send("GET", target);
    if (body)
        *body = answer.body;
    return answer.status;
}

TlsClient::Answer TlsClient::send(const std::string& method, const std::string& target, const std::string& body,
    const std::string& token, const std::map<std::string, std::string>& headers)
{
    if (!m_handshakeError.empty() || m_broken)
        return {};
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    if (!token.empty())
        request.set(http::field::authorization, "Bearer " + token);
    // set() replaces a field of the same name, so a caller's Authorization wins over `token`,
    // while the JSON content type set below wins over the caller's when there is a body.
    for (const auto& [name, value] : headers)
        request.set(name, value);
    if (!body.empty()) {
        request.set(http::field::content_type, "application/json");
        request.body() = body;
    }
    request.keep_alive(true);
    // Derives Content-Length from the body, so it has to come after the body is set.
    request.prepare_payload();
    boost::system::error_code error;
    http::write(*m_stream, request, error);
    if (error) {
        m_broken = true;
        return {};
    }
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(*m_stream, buffer, response, error);
    if (error) {
        m_broken = true;
        return {};
    }
    Answer answer;
    answer.status = static_cast<int>(response.result_int());
    answer.body = response.body();
    // Names are kept in the server's spelling, and of a repeated field only the last value
    // remains.
    for (const auto& field : response)
        answer.headers[std::string(field.name_string())] = std::string(field.value());
    // This answer is still good; only the next send() finds the connection unusable.
    if (!response.keep_alive())
        m_broken = true;
    return answer;
}

std::string TlsClient::peerSerial()
{
    // get1 hands over a reference of its own, freed below. The serial number belongs to the
    // certificate and is not freed by itself, unlike the BIGNUM and the hex text made from it.
    X509* certificate = SSL_get1_peer_certificate(m_stream->native_handle());
    if (!certificate)
        return {};
    BIGNUM* number = ASN1_INTEGER_to_BN(X509_get_serialNumber(certificate), nullptr);
    char* hex = BN_bn2hex(number);
    std::string serial(hex);
    OPENSSL_free(hex);
    BN_free(number);
    X509_free(certificate);
    return serial;
}
