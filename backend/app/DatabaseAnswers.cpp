/*
 * Translates database failures into HTTP answers and plugs that translation into the server's
 * settings. The kind of the error picks status and code, while the message and the retry delay are
 * taken from the error itself.
 */
#include "backend/app/DatabaseAnswers.h"

#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"

namespace backend {

namespace {

struct Answer {
    int status;
    const char* code;
};

Answer answerOf(DatabaseError::Kind kind)
{
    switch (kind) {
    case DatabaseError::Kind::Unavailable:
        return { 503, "database_unavailable" };
    case DatabaseError::Kind::Busy:
        return { 503, "database_busy" };
    case DatabaseError::Kind::SchemaTooNew:
        return { 500, "schema_too_new" };
    case DatabaseError::Kind::Failed:
        // Leaves the switch for the general answer below. Without a default label, compilers can
        // warn when a new kind is not handled here.
        break;
    }
    return { 500, "database_error" };
}

} // namespace

ApiError databaseFailureAnswer(const DatabaseError& error)
{
    const Answer answer = answerOf(error.kind());
    ApiError refusal(answer.status, QString::fromLatin1(answer.code), error.message());
    refusal.setRetryAfterSeconds(error.retryAfterSeconds());
    return refusal;
}

void attachDatabase(HttpServer::Settings& settings)
{
    settings.beforeEachRequest = &Database::dropIfStale;
    settings.answerFailure = [](const std::exception& failure) -> std::optional<ApiError> {
        // The pointer form of dynamic_cast gives null for any other exception, and the empty
        // result then says that this hook has no answer for it.
        if (const auto* error = dynamic_cast<const DatabaseError*>(&failure))
            return databaseFailureAnswer(*error);
        return std::nullopt;
    };
}

} // namespace backend
