#pragma once
// Every path of the backend, installed on one server.

namespace backend {

class HttpServer;
class LoginThrottle;
class SessionStore;

void installBackendRoutes(HttpServer& server, SessionStore& sessions, const LoginThrottle& throttle);

} // namespace backend
