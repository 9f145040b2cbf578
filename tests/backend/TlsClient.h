#pragma once
// A TLS client of the backend on 127.0.0.1 (Boost.Asio SSL, blocking, every wait bounded):
// one kept-alive connection, verified against a CA file for the name 127.0.0.1, or
// limited to an old protocol version to see the server refuse it.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <map>
#include <optional>
#include <string>

class TlsClient {
public:
    struct Options {
        std::string caFile;
        /// 0: the library's choice; TLS1_VERSION: TLS 1.0 only.
        int onlyVersion = 0;
    };

    TlsClient(int port, const Options& options);

    /// The handshake's outcome: empty when it succeeded, else the reason.
    const std::string& handshakeError() const { return m_handshakeError; }
    struct Answer {
        /// 0 when no answer came.
        int status = 0;
        std::string body;
        std::map<std::string, std::string> headers;
    };

    /// GET on this connection; 0 when no answer came (`body` set when given).
    int get(const std::string& target, std::string* body = nullptr);
    /// Any request on this connection; `headers` besides Host (and a bearer token when given).
    Answer send(const std::string& method, const std::string& target, const std::string& body = {},
        const std::string& token = {}, const std::map<std::string, std::string>& headers = {});
    /// The serial number of the certificate the server showed, as hex.
    std::string peerSerial();

private:
    boost::asio::io_context m_io;
    boost::asio::ssl::context m_context { boost::asio::ssl::context::tls_client };
    // Made once the context is set up: a stream takes the context's settings when made.
    std::optional<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>> m_stream;
    std::string m_handshakeError;
    // The connection ended (or the server closes it): no further request goes on it.
    bool m_broken = false;
};
