#pragma once
// A backend opens its database connections and prepares its hot statements at start, one
// connection per worker, before /ready says ready: otherwise the first requests after a
// start (or after a load balancer adds the backend) each paid for a connection, and on
// PostgreSQL for planning every statement they run.

#include "backend/http/HttpServer.h"

namespace backend {

class SessionStore;

/// Sets the front's warmUp: each worker connects and runs the token lookup, the note
/// list's first page (of the open notes, and of every note) and one note's document once.
void attachWarmUp(HttpServer::Settings& settings, const SessionStore& sessions);

} // namespace backend
