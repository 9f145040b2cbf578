#pragma once
// The HTTP front. Connections are read and written asynchronously (Boost.Beast on
// Boost.Asio, a few I/O threads), so an idle or slow connection costs no worker; complete
// requests go to a bounded pool of database workers through a bounded queue (503 with
// Retry-After when it is full). Every limit holds before a byte of a handler runs: header
// size (431), decoded body size whatever the framing (413), deadlines for the header, for
// each read of a body and for an idle kept-alive connection, and limits on connections in
// all and per client address. The bearer token is checked before every route but the
// open ones, on workers of its own (a slow database holds no I/O thread); every failure,
// whoever raised it, answers the error JSON; one log line per request (method, path,
// status, time, user), never a token, password or body. With a certificate and key it
// speaks HTTPS (Boost.Asio SSL over OpenSSL), the handshake inside the header deadline.

#include "backend/base/Session.h"
#include "backend/http/ApiError.h"
#include "backend/http/ApiRequest.h"
#include "backend/http/Reply.h"
#include "backend/http/Router.h"

#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace backend {

class HttpFront;

class HttpServer {
public:
    using Handler = Router::Handler;
    /// The session of a bearer token, empty when there is none; what it raises is answered
    /// as a handler's failure (answerFailure), never as a refused token.
    using Authenticator = std::function<std::optional<Session>(const QString& bearerToken)>;

    struct Settings {
        /// Database workers, each with its own connection.
        int threads = 16;
        /// Requests waiting for a database worker before new ones get 503.
        int queueLimit = 512;
        /// Workers of the login, and the logins that may wait for them.
        int loginThreads = 2;
        int loginQueueLimit = 64;
        /// Workers that look the bearer tokens up, and the lookups that may wait for them.
        int sessionThreads = 2;
        int sessionQueueLimit = 512;
        /// Threads that read and write the connections.
        int ioThreads = 2;
        std::size_t maxBodyBytes = 1024 * 1024;
        std::size_t maxHeaderBytes = 32 * 1024;
        /// From the first byte of a request to the end of its header.
        std::chrono::milliseconds headerTimeout { 10000 };
        /// Each read of a body, and each write of an answer.
        std::chrono::milliseconds bodyReadTimeout { 10000 };
        /// A kept-alive connection waiting for its next request.
        std::chrono::milliseconds idleTimeout { 30000 };
        /// PEM files; with both set the server speaks HTTPS only (TLS 1.2 at least). The
        /// certificate file may hold the chain after the server's own certificate.
        QString tlsCertificateFile;
        QString tlsKeyFile;
        int maxConnections = 4096;
        int maxConnectionsPerAddress = 256;
        /// The session of a token when memory alone can tell (asked on the I/O thread, so it
        /// must not wait); nothing sends the token to the lookup workers as usual.
        std::function<std::optional<Session>(const QString& bearerToken)> trustedSession;
        /// Runs on the worker before each handler (the database drops a connection found stale).
        std::function<void()> beforeEachRequest;
        /// Runs once on every worker (database, login, token lookups) as it starts, before
        /// its first request; isWarm() tells when all have (the database connects and
        /// prepares its hot statements there).
        std::function<void()> warmUp;
        /// The answer to a failure a handler let through in the terms of a layer below it
        /// (the database's); without one, or when it gives none, 500 internal_error.
        std::function<std::optional<ApiError>(const std::exception&)> answerFailure;
    };

    HttpServer(Authenticator authenticator, Settings settings);
    /// Whether every worker has run the settings' warmUp.
    bool isWarm() const;
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void get(const std::string& pattern, Handler handler);
    /// maxBodyBytes: a body limit of the route's own, above the server's (0: the server's).
    void post(const std::string& pattern, Handler handler, std::size_t maxBodyBytes = 0);
    void patch(const std::string& pattern, Handler handler);
    void remove(const std::string& pattern, Handler handler);
    /// A path answered without a token (the login), on the login's own workers.
    void postOpen(const std::string& path, Handler handler);
    /// A path read without a token (the balancer's readiness check).
    void getOpen(const std::string& path, Handler handler);
    /// A path read without a token and answered on the network thread itself (the
    /// balancer's liveness check), however busy the workers are; its handler must not
    /// touch the database.
    void getOpenInline(const std::string& path, Handler handler);

    /// Binds the address (after reading the TLS files, when set); port 0 picks a free one.
    /// Returns the bound port, or -1.
    int bind(const QString& host, int port);
    /// Reads the TLS certificate and key again, for the connections that begin from now
    /// on; open connections keep theirs. False with `error` set (and the old ones kept)
    /// when the files do not make a valid pair. Safe from any thread.
    bool reloadTls(QString* error);
    /// Serves until stop(); returns false when serving failed.
    bool run();
    /// Safe from any thread, also before run(): no new connections, running requests
    /// finish, idle connections close, then run() returns.
    void stop();

private:
    Router m_router;
    std::unique_ptr<HttpFront> m_front;
};

} // namespace backend
