#pragma once
// POST /auth/v1/login {"user_name","password"} → {"token", ...}; POST /auth/v1/logout.

namespace backend {

class HttpServer;
class LoginThrottle;
class SessionStore;

class AuthRoutes {
public:
    static void install(HttpServer& server, SessionStore& sessions, const LoginThrottle& throttle);
};

} // namespace backend
