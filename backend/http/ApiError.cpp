/*
 * Builds refusals as values that can be thrown, with a factory for each common status, and renders
 * them as the error JSON. The factories all go through the constructor; with() and the retry delay
 * add to an error already built, before it is thrown.
 */
#include "backend/http/ApiError.h"

namespace backend {

ApiError::ApiError(int status, QString code, QString message, QJsonObject fields)
    : m_status(status)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_fields(std::move(fields))
{
}

ApiError ApiError::badRequest(const QString& message, QJsonObject fields)
{
    // Chosen before fields is moved away below: an empty object gives bad_request, one that names
    // a member gives invalid_fields.
    const QString code = fields.isEmpty() ? QStringLiteral("bad_request") : QStringLiteral("invalid_fields");
    return ApiError(400, code, message, std::move(fields));
}

ApiError ApiError::unauthorized(const QString& message)
{
    return ApiError(401, QStringLiteral("unauthorized"), message);
}

ApiError ApiError::forbidden(const QString& message)
{
    return ApiError(403, QStringLiteral("forbidden"), message);
}

ApiError ApiError::notFound(const QString& message, QJsonObject fields)
{
    return ApiError(404, QStringLiteral("not_found"), message, std::move(fields));
}

ApiError ApiError::conflict(const QString& code, const QString& message)
{
    return ApiError(409, code, message);
}

ApiError ApiError::tooManyAttempts(const QString& message, int retryAfterSeconds)
{
    ApiError error(429, QStringLiteral("too_many_attempts"), message);
    error.m_retryAfterSeconds = retryAfterSeconds;
    return error;
}

ApiError& ApiError::with(const QString& member, const QJsonValue& value)
{
    m_more.insert(member, value);
    return *this;
}

QJsonObject ApiError::toJson() const
{
    // Starting from the extra members lets the three standard ones win when with() was given one
    // of their names.
    QJsonObject error = m_more;
    error.insert(QStringLiteral("code"), m_code);
    error.insert(QStringLiteral("message"), m_message);
    error.insert(QStringLiteral("fields"), m_fields);
    return QJsonObject { { QStringLiteral("error"), error } };
}

} // namespace backend
