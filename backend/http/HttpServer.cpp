/*
 * Turns the public calls into router entries and forwards the serving to HttpFront. A route
 * carries two choices besides its method and pattern: whether it is open, meaning answered without
 * a token, and the lane its handler runs in.
 */
#include "backend/http/HttpServer.h"

#include "backend/http/HttpFront_p.h"

namespace backend {

// The front keeps a reference to m_router, which is declared first and so is built before it and
// destroyed after it.
HttpServer::HttpServer(Authenticator authenticator, Settings settings)
    : m_front(std::make_unique<HttpFront>(std::move(authenticator), settings, m_router))
{
}

// Defaulted here, where HttpFront is a complete type, as the unique_ptr needs to delete it.
HttpServer::~HttpServer() = default;

void HttpServer::get(const std::string& pattern, Handler handler)
{
    m_router.add("GET", pattern, std::move(handler), false, Lane::Database);
}

void HttpServer::post(const std::string& pattern, Handler handler, std::size_t maxBodyBytes)
{
    m_router.add("POST", pattern, std::move(handler), false, Lane::Database, maxBodyBytes);
}

void HttpServer::patch(const std::string& pattern, Handler handler)
{
    m_router.add("PATCH", pattern, std::move(handler), false, Lane::Database);
}

void HttpServer::remove(const std::string& pattern, Handler handler)
{
    m_router.add("DELETE", pattern, std::move(handler), false, Lane::Database);
}

void HttpServer::postOpen(const std::string& path, Handler handler)
{
    // The login lane has its own workers, so logins do not take those of the database routes.
    m_router.add("POST", path, std::move(handler), true, Lane::Login);
}

void HttpServer::getOpen(const std::string& path, Handler handler)
{
    m_router.add("GET", path, std::move(handler), true, Lane::Database);
}

void HttpServer::getOpenInline(const std::string& path, Handler handler)
{
    m_router.add("GET", path, std::move(handler), true, Lane::Network);
}

int HttpServer::bind(const QString& host, int port)
{
    return m_front->bind(host.toStdString(), port);
}

bool HttpServer::isWarm() const
{
    return m_front->isWarm();
}

bool HttpServer::run()
{
    return m_front->run();
}

void HttpServer::stop()
{
    m_front->stop();
}

} // namespace backend
