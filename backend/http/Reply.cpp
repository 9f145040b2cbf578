/*
 * Builds the answers sent to callers; json() and error() both end in jsonText(), which sets status
 * and body, and error() then adds its header.
 */
#include "backend/http/Reply.h"

#include "backend/http/ApiError.h"
#include "core/JsonWriter.h"

#include <algorithm>

namespace backend {

Reply Reply::json(const QJsonObject& object, int status)
{
    return jsonText(core::json::compact(object), status);
}

Reply Reply::jsonText(QByteArray text, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(text);
    return reply;
}

Reply Reply::error(const ApiError& error)
{
    Reply reply = json(error.toJson(), error.status());
    // A wait of 0 or less is sent as 1 second.
    if (error.status() == 429 || error.status() == 503)
        reply.headers.emplace_back("Retry-After", std::to_string(std::max(1, error.retryAfterSeconds())));
    return reply;
}

} // namespace backend
