#pragma once
// Every path of the backend, installed on one server.

namespace backend {

class HttpServer;
class SessionStore;

void installBackendRoutes(HttpServer& server, SessionStore& sessions);

} // namespace backend
