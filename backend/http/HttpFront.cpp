/*
 * Accepts client connections within limits in all and per address, and runs the I/O threads that
 * serve them. bind() opens the listener, then run() starts the accept loop and lends it the
 * calling thread; without a bind it returns false. Accepted connections enter a table guarded by
 * m_mutex and leave it through forget(). After stop(), whichever of closeIdleConnections() and
 * forget() finds the table empty stops the I/O context, which lets run() return.
 */
#include "backend/base/Logging.h"
#include "backend/http/HttpConnection_p.h"
#include "backend/http/HttpFront_p.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <thread>

namespace backend {

namespace net = boost::asio;
using boost::system::error_code;
using tcp = net::ip::tcp;

// Keeps the router by reference, so it must outlive this object, and routes added to it later are
// seen too.
HttpFront::HttpFront(HttpServer::Authenticator authenticator, HttpServer::Settings settings, const Router& router)
    : m_authenticator(std::move(authenticator))
    , m_settings(settings)
    , m_router(router)
    , m_acceptor(m_io)
    , m_acceptPause(m_io)
    , m_databasePool("grn-db", settings.threads, settings.queueLimit, settings.warmUp)
    , m_loginPool("grn-login", settings.loginThreads, settings.loginQueueLimit, settings.warmUp)
    // The token lookups' flows are client addresses, and many users may share one (a proxy):
    // no address is held to a share there, though a new one still gets in.
    , m_sessionPool("grn-session", settings.sessionThreads, settings.sessionQueueLimit, settings.warmUp,
          settings.sessionQueueLimit)
{
}

HttpFront::~HttpFront()
{
    // The pools end before any member is destroyed, as their work may still reach the table and
    // the I/O context.
    m_databasePool.shutDown();
    m_loginPool.shutDown();
    m_sessionPool.shutDown();
}

int HttpFront::bind(const std::string& host, int port)
{
    error_code error;
    // Parses a numeric address; a host name such as localhost is not resolved and gives -1.
    const auto address = net::ip::make_address(host, error);
    if (error)
        return -1;
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    m_acceptor.open(endpoint.protocol(), error);
    // A step runs only if those before it succeeded, so the check below reports the first failure.
    if (!error)
        m_acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error)
        m_acceptor.bind(endpoint, error);
    if (!error)
        m_acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) {
        qCCritical(lcHttp).noquote() << "cannot listen:" << logSafe(error.message());
        return -1;
    }
    // Asked of the socket, since port 0 leaves the choice to the system.
    return m_acceptor.local_endpoint().port();
}

bool HttpFront::run()
{
    if (!m_acceptor.is_open())
        return false;
    accept();
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread serves too: ioThreads 2 makes one helper.
    for (int i = 1; i < m_settings.ioThreads; ++i)
        helpers.emplace_back([this] { m_io.run(); });
    m_io.run();
    for (std::thread& helper : helpers)
        helper.join();
    return true;
}

void HttpFront::stop()
{
    if (m_stopping.exchange(true))
        return;
    // Posted, so the caller's thread does not touch the acceptor; before run(), the work waits in
    // the queue until run() takes it up.
    net::post(m_io, [this] {
        error_code ignored;
        m_acceptor.close(ignored);
        m_acceptPause.cancel();
        closeIdleConnections();
    });
}

void HttpFront::closeIdleConnections()
{
    std::vector<std::shared_ptr<HttpConnection>> open;
    {
        std::lock_guard lock(m_mutex);
        // With no connection left, no forget() will come to stop the context.
        if (m_connections.empty()) {
            m_io.stop();
            return;
        }
        for (const auto& [key, weak] : m_connections)
            if (auto connection = weak.lock())
                open.push_back(std::move(connection));
    }
    // Called with the mutex released, because a connection that ends calls forget(), which locks
    // it again.
    for (const auto& connection : open)
        connection->closeIfIdle();
}

void HttpFront::forget(HttpConnection* connection, const std::string& address)
{
    std::lock_guard lock(m_mutex);
    m_connections.erase(connection);
    // Drops an address at zero, so the map holds just those with open connections: 2 becomes 1 and
    // stays, 1 becomes 0 and goes.
    if (const auto it = m_perAddress.find(address); it != m_perAddress.end() && --it->second <= 0)
        m_perAddress.erase(it);
    // The last connection of a stopping server ends the serving.
    if (m_stopping && m_connections.empty())
        m_io.stop();
}

void HttpFront::accept()
{
    // Gives the new socket a strand of its own, so its handlers never overlap though several
    // threads run the context.
    m_acceptor.async_accept(net::make_strand(m_io),
        [this](const error_code& error, tcp::socket socket) { onAccepted(error, std::move(socket)); });
}

void HttpFront::onAccepted(const error_code& error, tcp::socket socket)
{
    if (m_stopping || !m_acceptor.is_open())
        return;
    if (error) {
        // Out of descriptors, for instance: pause instead of spinning on the error.
        qCWarning(lcHttp).noquote() << "accept failed:" << logSafe(error.message());
        m_acceptPause.expires_after(std::chrono::milliseconds(100));
        m_acceptPause.async_wait([this](const error_code& cancelled) {
            // stop() cancels the pause, which arrives here as an error and ends the loop.
            if (!cancelled && !m_stopping)
                accept();
        });
        return;
    }
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    const tcp::endpoint peer = socket.remote_endpoint(ignored);
    const std::string address = peer.address().to_string(ignored);
    std::shared_ptr<HttpConnection> connection;
    {
        std::lock_guard lock(m_mutex);
        // Creates a zero count for a new address; with a limit of 256, the 257th connection is
        // refused.
        int& fromAddress = m_perAddress[address];
        if (static_cast<int>(m_connections.size()) >= m_settings.maxConnections
            || fromAddress >= m_settings.maxConnectionsPerAddress) {
            // A new address refused for the total limit must not leave its zero entry behind.
            if (fromAddress == 0)
                m_perAddress.erase(address);
            connection.reset();
        } else {
            ++fromAddress;
            connection = std::make_shared<HttpConnection>(std::move(socket), *this, address);
            // The table holds a weak pointer, so it does not keep a finished connection alive.
            m_connections.emplace(connection.get(), connection);
        }
    }
    if (connection)
        connection->start();
    else
        refuse(socket);
    accept();
}

void HttpFront::refuse(tcp::socket& socket)
{
    static const std::string kBusy = [] {
        const std::string body = R"({"error":{"code":"server_busy","message":"The server has too many connections;)"
                                 R"( please try again in a moment.","fields":{}}})";
        return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
               "Retry-After: 1\r\nConnection: close\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body;
    }();
    error_code ignored;
    // Non-blocking, so a slow client cannot hold the I/O thread; what the socket does not take at
    // once is dropped.
    socket.non_blocking(true, ignored);
    socket.write_some(net::buffer(kBusy.data(), kBusy.size()), ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

} // namespace backend
