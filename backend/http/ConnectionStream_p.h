#pragma once
// A client connection's byte stream: the TCP socket itself, or TLS over it. Beast's reads
// and writes take it as any stream, so a connection's code is the same for both. Private
// to the HTTP room.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <memory>
#include <optional>

namespace backend {

class ConnectionStream {
public:
    using executor_type = boost::asio::ip::tcp::socket::executor_type;
    using Tls = boost::asio::ssl::stream<boost::asio::ip::tcp::socket&>;

    /// With a context, TLS over the socket (the handshake still to come).
    ConnectionStream(boost::asio::ip::tcp::socket socket, std::shared_ptr<boost::asio::ssl::context> tls)
        : m_socket(std::move(socket))
        , m_context(std::move(tls))
    {
        if (m_context)
            m_tls.emplace(m_socket, *m_context);
    }

    ConnectionStream(const ConnectionStream&) = delete;
    ConnectionStream& operator=(const ConnectionStream&) = delete;

    executor_type get_executor() { return m_socket.get_executor(); }
    bool isTls() const { return m_tls.has_value(); }
    boost::asio::ip::tcp::socket& socket() { return m_socket; }

    template <class Handler> void async_handshake(Handler&& handler)
    {
        m_tls->async_handshake(boost::asio::ssl::stream_base::server, std::forward<Handler>(handler));
    }

    template <class Buffers, class Handler> void async_read_some(const Buffers& buffers, Handler&& handler)
    {
        if (m_tls)
            m_tls->async_read_some(buffers, std::forward<Handler>(handler));
        else
            m_socket.async_read_some(buffers, std::forward<Handler>(handler));
    }

    template <class Buffers, class Handler> void async_write_some(const Buffers& buffers, Handler&& handler)
    {
        if (m_tls)
            m_tls->async_write_some(buffers, std::forward<Handler>(handler));
        else
            m_socket.async_write_some(buffers, std::forward<Handler>(handler));
    }

    /// Calls back once something can be read. Over TLS a record already decrypted may
    /// wait inside the TLS layer, which the socket would never signal.
    template <class Handler> void async_wait_readable(Handler&& handler)
    {
        if (m_tls && SSL_pending(m_tls->native_handle()) > 0)
            return boost::asio::post(
                m_socket.get_executor(), [handler = std::forward<Handler>(handler)]() mutable { handler({}); });
        m_socket.async_wait(boost::asio::socket_base::wait_read, std::forward<Handler>(handler));
    }

    /// Sends TLS's closing alert and waits for the client's (or for the connection's end).
    template <class Handler> void async_tls_shutdown(Handler&& handler)
    {
        m_tls->async_shutdown(std::forward<Handler>(handler));
    }

private:
    boost::asio::ip::tcp::socket m_socket;
    // Each connection keeps the context it began with; a reload makes a new one for the next.
    std::shared_ptr<boost::asio::ssl::context> m_context;
    std::optional<Tls> m_tls;
};

} // namespace backend
