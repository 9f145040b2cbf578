#pragma once
// Where the front meets the database, which know nothing of each other: a connection
// found stale is dropped before each request, and a failure of the database is answered
// 503 (with Retry-After) while trying again may help, 500 otherwise.

#include "backend/http/HttpServer.h"

namespace backend {

class DatabaseError;

/// 503 database_unavailable or database_busy, 500 database_error or schema_too_new; the
/// database's message for the clerk.
ApiError databaseFailureAnswer(const DatabaseError& error);

/// Sets the front's hooks into the database (beforeEachRequest, answerFailure).
void attachDatabase(HttpServer::Settings& settings);

} // namespace backend
