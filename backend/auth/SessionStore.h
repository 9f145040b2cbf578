#pragma once
// The bearer tokens handed out at login, kept in the database so that every backend on
// it honours them: a token is 32 random bytes from the system's generator, and only its
// SHA-256 digest is stored, with the user and an expiry. A restart logs nobody out, a
// logout on one backend ends the session on all of them, and a leaked table reveals no
// token. Expired rows are swept at each login.

#include "backend/base/Session.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace backend {

class SessionStore {
public:
    explicit SessionStore(std::chrono::seconds lifetime = std::chrono::hours(12));

    /// A new token for `session`; its expiry is set here. Raises DatabaseError when the
    /// database fails, so a login is never answered with a token nobody can use.
    QString open(Session session);
    /// The live session of `token`, with the user's current name and rights; empty only
    /// for a token the database does not hold (unknown, expired, ended). Raises
    /// DatabaseError when the database cannot tell, so an outage ends nobody's session.
    std::optional<Session> find(const QString& token) const;
    void close(const QString& token);

    /// The stored form of a token: hex SHA-256.
    static QString digest(const QString& token);

private:
    static std::optional<Session> lookUp(const QString& digest);

    std::chrono::seconds m_lifetime;
};

} // namespace backend
