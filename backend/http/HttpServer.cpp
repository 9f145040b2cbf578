#include "backend/http/HttpServer.h"

#include "backend/app/Logging.h"
#include "backend/http/ApiError.h"

#include <QElapsedTimer>
#include <httplib.h>

namespace backend {

namespace {

// A request runs from the pre-routing check to the log line on one pool thread, so what
// the check learnt about the caller travels to the handler and the logger through it.
thread_local std::optional<Session> t_session;
thread_local QElapsedTimer t_clock;

constexpr auto kJsonType = "application/json; charset=utf-8";

void write(const Reply& reply, httplib::Response& res)
{
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        res.set_header(name, value);
    res.set_content(reply.body.toStdString(), kJsonType);
}

Reply errorReply(const ApiError& error)
{
    return Reply::json(error.toJson(), error.status());
}

// The answer for failures that no handler of ours produced (unknown path, body too large).
ApiError errorForStatus(int status)
{
    switch (status) {
    case 400:
        return ApiError::badRequest(QStringLiteral("The request could not be read."));
    case 404:
        return ApiError::notFound(QStringLiteral("There is nothing at this address."));
    case 413:
        return ApiError(413, QStringLiteral("payload_too_large"),
            QStringLiteral("The request is larger than the server accepts; nothing was changed."));
    default:
        return ApiError(
            status, QStringLiteral("http_error"), QStringLiteral("The request failed (HTTP %1).").arg(status));
    }
}

QString bearerToken(const httplib::Request& req)
{
    const std::string value = req.get_header_value("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (value.size() <= prefix.size() || value.compare(0, prefix.size(), prefix) != 0)
        return {};
    return QString::fromStdString(value.substr(prefix.size())).trimmed();
}

// Runs a handler and turns whatever it raises into the error JSON.
httplib::Server::Handler wrap(HttpServer::Handler handler)
{
    return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        Reply reply;
        try {
            const ApiRequest request(req, t_session ? &*t_session : nullptr);
            reply = handler(request);
        } catch (const ApiError& error) {
            reply = errorReply(error);
        } catch (const std::exception& error) {
            qCCritical(lcHttp) << "handler failed:" << error.what();
            reply = errorReply(ApiError(500, QStringLiteral("internal_error"),
                QStringLiteral("The server failed to answer; nothing was changed.")));
        }
        write(reply, res);
    };
}

} // namespace

HttpServer::HttpServer(Authenticator authenticator, Settings settings)
    : m_authenticator(std::move(authenticator))
    , m_settings(settings)
    , m_server(std::make_unique<httplib::Server>())
{
    const int threads = qMax(2, m_settings.threads);
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    m_server->set_payload_max_length(m_settings.maxBodyBytes);
    m_server->set_read_timeout(10, 0);
    m_server->set_write_timeout(10, 0);
    // An idle keep-alive connection holds a pool thread, and a stop waits for it to time out.
    m_server->set_keep_alive_timeout(3);
    m_server->set_keep_alive_max_count(10000);
    m_server->set_tcp_nodelay(true);

    m_server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        t_clock.start();
        t_session.reset();
        if (m_openPaths.count(req.path))
            return httplib::Server::HandlerResponse::Unhandled;
        const QString token = bearerToken(req);
        if (!token.isEmpty())
            t_session = m_authenticator(token);
        if (t_session)
            return httplib::Server::HandlerResponse::Unhandled;
        write(errorReply(ApiError::unauthorized(token.isEmpty()
                      ? QStringLiteral("Please log in first.")
                      : QStringLiteral("Your session has ended; please log in again."))),
            res);
        res.set_header("WWW-Authenticate", "Bearer");
        // The body, if any, was not read; the connection cannot carry another request.
        res.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });

    m_server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            write(errorReply(errorForStatus(res.status)), res);
            return httplib::Server::HandlerResponse::Handled;
        }));

    m_server->set_exception_handler([](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
        write(errorReply(ApiError(500, QStringLiteral("internal_error"),
                  QStringLiteral("The server failed to answer; nothing was changed."))),
            res);
    });

    m_server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        const double ms = t_clock.isValid() ? t_clock.nsecsElapsed() / 1e6 : 0.0;
        qCInfo(lcHttp).noquote() << QString::fromStdString(req.method) << QString::fromStdString(req.path) << "->"
                                 << res.status << QStringLiteral("(%1 ms)").arg(ms, 0, 'f', 1)
                                 << (t_session ? t_session->userName : QString());
    });
}

HttpServer::~HttpServer() = default;

void HttpServer::get(const std::string& pattern, Handler handler)
{
    m_server->Get(pattern, wrap(std::move(handler)));
}

void HttpServer::post(const std::string& pattern, Handler handler)
{
    m_server->Post(pattern, wrap(std::move(handler)));
}

void HttpServer::patch(const std::string& pattern, Handler handler)
{
    m_server->Patch(pattern, wrap(std::move(handler)));
}

void HttpServer::remove(const std::string& pattern, Handler handler)
{
    m_server->Delete(pattern, wrap(std::move(handler)));
}

void HttpServer::postOpen(const std::string& path, Handler handler)
{
    m_openPaths.insert(path);
    post(path, std::move(handler));
}

void HttpServer::getOpen(const std::string& path, Handler handler)
{
    m_openPaths.insert(path);
    get(path, std::move(handler));
}

int HttpServer::bind(const QString& host, int port)
{
    const std::string address = host.toStdString();
    if (port == 0)
        return m_server->bind_to_any_port(address);
    return m_server->bind_to_port(address, port) ? port : -1;
}

bool HttpServer::run()
{
    return m_server->listen_after_bind();
}

void HttpServer::stop()
{
    m_server->stop();
}

} // namespace backend
