#pragma once
// A request that cannot be served: the HTTP status, a stable code for programs, a message
// a clerk can read and, for invalid input, one message per offending member. Thrown by
// the handlers and turned into the error JSON by the server; nothing written so far in
// the request's transaction survives it.

#include <QJsonObject>
#include <QString>
#include <exception>

namespace backend {

class ApiError : public std::exception {
public:
    ApiError(int status, QString code, QString message, QJsonObject fields = {});

    static ApiError badRequest(const QString& message, QJsonObject fields = {});
    static ApiError unauthorized(const QString& message);
    static ApiError forbidden(const QString& message);
    static ApiError notFound(const QString& message, QJsonObject fields = {});
    static ApiError conflict(const QString& code, const QString& message);
    /// 429: too many attempts; the caller may try again after `retryAfterSeconds`.
    static ApiError tooManyAttempts(const QString& message, int retryAfterSeconds);

    /// Seconds the caller should wait before trying again (sent as Retry-After); 0 for none.
    int retryAfterSeconds() const { return m_retryAfterSeconds; }
    ApiError& setRetryAfterSeconds(int seconds)
    {
        m_retryAfterSeconds = seconds;
        return *this;
    }

    int status() const { return m_status; }
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    const QJsonObject& fields() const { return m_fields; }
    /// A member of the error object beyond the three every error has, for a refusal whose
    /// reasons a program reads (the lines of an over-receipt).
    ApiError& with(const QString& member, const QJsonValue& value);

    /// {"error":{"code","message","fields", and the members added with with()}}
    QJsonObject toJson() const;

    const char* what() const noexcept override { return "backend::ApiError"; }

private:
    int m_status;
    QString m_code;
    QString m_message;
    QJsonObject m_fields;
    int m_retryAfterSeconds = 0;
    QJsonObject m_more;
};

} // namespace backend
