/*
 * Sends one request at a time over a kept connection, reopening it when needed, and returns the
 * answer's status and body; a failed exchange is reported as status 0, not thrown.
 */
#include "BenchClient.h"

#include <boost/beast/http.hpp>

namespace net = boost::asio;
namespace http = boost::beast::http;

BenchClient::BenchClient(int port)
    : m_port(port)
{
}

bool BenchClient::connect()
{
    boost::system::error_code error;
    // Bytes left from a broken connection would otherwise be read as the start of the next answer.
    m_buffer.clear();
    m_socket.connect({ net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(m_port) }, error);
    // Without no_delay the system may hold back small writes, which would show up as latency.
    if (!error)
        m_socket.set_option(net::ip::tcp::no_delay(true), error);
    return !error;
}

BenchClient::Answer BenchClient::send(
    const char* method, const std::string& target, const std::string& token, const std::string& body)
{
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    if (!token.empty())
        request.set(http::field::authorization, "Bearer " + token);
    if (!body.empty()) {
        request.set(http::field::content_type, "application/json");
        request.body() = body;
    }
    request.prepare_payload();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool reused = m_socket.is_open();
        if (!reused && !connect())
            return {};
        boost::system::error_code error;
        http::write(m_socket, request, error);
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        if (!error)
            http::read(m_socket, m_buffer, parser, error);
        if (error) {
            m_socket.close(error);
            // Tried again only when a kept connection failed before a full answer header came, as
            // happens when the server closed it while idle; a fresh connection gets one try.
            if (reused && !parser.is_header_done())
                continue;
            return {};
        }
        Answer answer { static_cast<int>(parser.get().result_int()), std::move(parser.get().body()) };
        if (!parser.get().keep_alive())
            m_socket.close(error);
        return answer;
    }
    return {};
}
