#pragma once
// What a load balancer asks, without a token: GET /health (the process is up and
// answering) and GET /ready (its database answers and has exactly the schema this
// backend knows, so it may be sent requests). Neither tells anything else: no version,
// no database address, no reason beyond ready or not.

namespace backend {

class HttpServer;

class HealthRoutes {
public:
    static void install(HttpServer& server);
};

} // namespace backend
