/*
 * Opens and closes sessions over HTTP. A login passes the throttle, then the password check, then
 * reports its outcome back to the throttle; only a success reaches the SessionStore and yields a
 * token. Logout closes the session whose token came in the Authorization header.
 */
#include "backend/auth/AuthRoutes.h"

#include "backend/auth/LoginThrottle.h"
#include "backend/auth/PasswordHash.h"
#include "backend/auth/SessionStore.h"
#include "backend/base/Logging.h"
#include "backend/db/Database.h"
#include "backend/http/ApiError.h"
#include "backend/http/HttpServer.h"
#include "backend/http/JsonReader.h"
#include "core/WireFormat.h"

namespace backend {

namespace {

Reply login(const ApiRequest& request, SessionStore& sessions, const LoginThrottle& throttle)
{
    FieldErrors errors;
    // The reader collects its complaints in `errors`, and throwIfAny raises them together. Only
    // after that may the two values be dereferenced.
    JsonReader body(request.bodyObject(), QString(), errors);
    const auto userName = body.text(QStringLiteral("user_name"), 50, JsonReader::Need::Required);
    const auto password = body.text(QStringLiteral("password"), 1024, JsonReader::Need::Required);
    errors.throwIfAny();

    Database& database = Database::current();
    const QString address = request.peerAddress();
    // Asked before any hashing, so an attempt made during the wait costs little. It is not counted
    // as a failure either, so it does not lengthen the wait.
    if (const int wait = throttle.secondsToWait(database, *userName.value, address); wait > 0) {
        qCInfo(lcAuth).noquote() << "login held back after failed attempts, from" << logSafe(address);
        throw ApiError::tooManyAttempts(
            QStringLiteral("Too many failed logins; please wait %1 seconds before trying again.").arg(wait), wait);
    }

    Session session;
    QString storedHash;
    {
        // Only active users are found, so a deactivated account gets the same answer as an unknown
        // name.
        auto user = database.run(
            u"SELECT user_id, full_name, password_hash, is_admin FROM users WHERE user_name = ? AND is_active = TRUE",
            { *userName.value });
        // Without a row storedHash stays empty, which is the sign for "no such user" below. A user
        // whose stored hash is empty is therefore refused as well.
        if (user.next()) {
            session.userId = static_cast<qint32>(user.integer(0));
            session.fullName = user.text(1);
            storedHash = user.text(2);
            session.isAdmin = user.boolean(3);
        }
    }
    // An unknown name costs as much time as a wrong password, so answers do not tell
    // which user names exist.
    const bool matches = storedHash.isEmpty() ? (PasswordHash::spendVerificationTime(*password.value), false)
                                              : PasswordHash::verify(*password.value, storedHash);
    if (!matches) {
        // Failures for unknown names are counted too, so being slowed down does not reveal whether
        // a name exists.
        throttle.recordFailure(database, *userName.value, address);
        // What was typed may be a password in the wrong field: only a real user's name is logged.
        qCInfo(lcAuth).noquote() << "login refused for"
                                 << (storedHash.isEmpty() ? QStringLiteral("an unknown user name")
                                                          : logSafe(*userName.value))
                                 << "from" << logSafe(address);
        throw ApiError::unauthorized(QStringLiteral("The user name or the password is wrong."));
    }
    throttle.recordSuccess(database, *userName.value);
    session.userName = *userName.value;
    const QString token = sessions.open(session);
    // The session is read back because the expiry is taken from the store's copy, not from the
    // local one. If it cannot be found, expires_at is sent empty.
    const auto opened = sessions.find(token);
    qCInfo(lcAuth).noquote() << "login of" << logSafe(session.userName) << "from" << logSafe(address);
    return Reply::json(QJsonObject { { QStringLiteral("token"), token },
        { QStringLiteral("token_type"), QStringLiteral("Bearer") }, { QStringLiteral("user_id"), session.userId },
        { QStringLiteral("user_name"), session.userName }, { QStringLiteral("full_name"), session.fullName },
        { QStringLiteral("is_admin"), session.isAdmin },
        { QStringLiteral("expires_at"), opened ? core::wire::formatLocalDateTime(opened->expiresAt) : QString() } });
}

Reply logout(const ApiRequest& request, SessionStore& sessions)
{
    const QString header = request.header("Authorization");
    // Drops the seven characters of the scheme: "Bearer abc" closes the session of token "abc".
    sessions.close(header.mid(QStringLiteral("Bearer ").size()).trimmed());
    return Reply::json(QJsonObject { { QStringLiteral("logged_out"), true } });
}

} // namespace

void AuthRoutes::install(HttpServer& server, SessionStore& sessions, const LoginThrottle& throttle)
{
    // Login is registered as open since its caller has no token yet. The lambdas hold references,
    // so both objects must outlive them.
    server.postOpen("/auth/v1/login",
        [&sessions, &throttle](const ApiRequest& request) { return login(request, sessions, throttle); });
    server.post("/auth/v1/logout", [&sessions](const ApiRequest& request) { return logout(request, sessions); });
}

} // namespace backend
