#pragma once
// The HTTP front: cpp-httplib's thread pool with keep-alive, a body size limit and
// timeouts; a bearer-token check before every route but the open ones; the error JSON for
// every failure, whoever raised it; and one log line per request (method, path, status,
// time), never a token, password or body.

#include "backend/auth/Session.h"
#include "backend/http/ApiRequest.h"
#include "backend/http/Reply.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace httplib {
class Server;
}

namespace backend {

class HttpServer {
public:
    using Handler = std::function<Reply(const ApiRequest&)>;
    using Authenticator = std::function<std::optional<Session>(const QString& bearerToken)>;

    struct Settings {
        int threads = 16;
        std::size_t maxBodyBytes = 1024 * 1024;
    };

    HttpServer(Authenticator authenticator, Settings settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void get(const std::string& pattern, Handler handler);
    void post(const std::string& pattern, Handler handler);
    void patch(const std::string& pattern, Handler handler);
    void remove(const std::string& pattern, Handler handler);
    /// A path answered without a token (the login).
    void postOpen(const std::string& path, Handler handler);
    /// A path read without a token (the balancer's health checks).
    void getOpen(const std::string& path, Handler handler);

    /// Binds the address; port 0 picks a free one. Returns the bound port, or -1.
    int bind(const QString& host, int port);
    /// Serves until stop(); returns false when serving failed.
    bool run();
    /// Safe from any thread, also before run().
    void stop();

private:
    Authenticator m_authenticator;
    Settings m_settings;
    std::set<std::string> m_openPaths;
    std::unique_ptr<httplib::Server> m_server;
};

} // namespace backend
