#pragma once
// A blocking HTTP/1.1 client for the benchmarks: one kept-alive connection to
// 127.0.0.1, opened on first use and again after the server closed it.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <string>

class BenchClient {
public:
    struct Answer {
        /// 0 when no answer arrived.
        int status = 0;
        std::string body;
    };

    explicit BenchClient(int port);

    /// Opens the connection now; false when that failed.
    bool connect();
    Answer send(const char* method, const std::string& target, const std::string& token, const std::string& body = {});

private:
    int m_port;
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket { m_io };
    boost::beast::flat_buffer m_buffer;
};
