#pragma once
// What every connection of the server shares: the I/O context and listener, the settings,
// the routes, the TLS context, the token check, the worker pools (the handlers', the login's, the token
// lookups') and the count of open connections (in all and per address). Private to the
// HTTP room.

#include "backend/http/HttpServer.h"
#include "backend/http/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <map>
#include <mutex>
#include <unordered_map>

namespace backend {

class HttpConnection;

class HttpFront {
public:
    HttpFront(HttpServer::Authenticator authenticator, HttpServer::Settings settings, const Router& router);
    ~HttpFront();

    int bind(const std::string& host, int port);
    /// Reads the certificate and key named by the settings; the connections accepted from
    /// then on use them. False with `error` set, keeping what was there.
    bool loadTls(QString* error);
    bool run();
    bool isWarm() const { return m_databasePool.started() && m_loginPool.started() && m_sessionPool.started(); }
    void stop();

    const HttpServer::Settings& settings() const { return m_settings; }
    /// The shortest of the header, body and idle deadlines.
    std::chrono::milliseconds shortestTimeout() const
    {
        return std::min({ m_settings.headerTimeout, m_settings.bodyReadTimeout, m_settings.idleTimeout });
    }
    const Router& router() const { return m_router; }
    std::optional<Session> authenticate(const QString& token) const { return m_authenticator(token); }
    WorkerPool& pool(Lane lane) { return lane == Lane::Login ? m_loginPool : m_databasePool; }
    WorkerPool& sessionPool() { return m_sessionPool; }
    bool stopping() const { return m_stopping; }

    /// Called by a connection as it goes.
    void forget(HttpConnection* connection, const std::string& address);

private:
    void accept();
    void onAccepted(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);
    /// Writes a short 503 on a connection over the limits and closes it.
    static void refuse(boost::asio::ip::tcp::socket& socket);
    void closeIdleConnections();

    HttpServer::Authenticator m_authenticator;
    HttpServer::Settings m_settings;
    const Router& m_router;
    std::atomic<bool> m_stopping { false };
    // Declared before the I/O context: connections still queued there when it goes
    // forget themselves here.
    std::mutex m_mutex;
    std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> m_connections;
    std::map<std::string, int> m_perAddress;
    // Null: plain HTTP. Replaced whole on a reload, so no context is changed under a handshake.
    std::shared_ptr<boost::asio::ssl::context> m_tls;
    boost::asio::io_context m_io;
    // Keeps run() going while a request is with a worker and nothing waits on the network,
    // as when a stop closed everything else; the last connection's end stops the context.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work { m_io.get_executor() };
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_acceptPause;
    // Declared last, so they finish (posting their answers) while the context still exists.
    WorkerPool m_databasePool;
    WorkerPool m_loginPool;
    WorkerPool m_sessionPool;
};

} // namespace backend
