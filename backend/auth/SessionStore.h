#pragma once
// The bearer tokens handed out at login, kept in the database so that every backend on
// it honours them: a token is 32 random bytes from the system's generator, and only its
// SHA-256 digest is stored, with the user and an expiry. A restart logs nobody out, a
// logout on one backend ends the session on all of them, and a leaked table reveals no
// token. Expired rows are swept at each login.
// A session found is trusted for at most a second without asking the database again (the
// lookup was a large share of a small request): a logout on this backend ends it here at
// once, and a logout or a deactivated user on another backend ends it here within that
// second.

#include "backend/base/Session.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace backend {

class SessionStore {
public:
    static constexpr std::chrono::milliseconds kTrustedFor { 1000 };

    explicit SessionStore(std::chrono::seconds lifetime = std::chrono::hours(12));

    /// A new token for `session`; its expiry is set here. Raises DatabaseError when the
    /// database fails, so a login is never answered with a token nobody can use.
    QString open(Session session);
    /// The live session of `token`, with the user's current name and rights; empty only
    /// for a token the database does not hold (unknown, expired, ended). Raises
    /// DatabaseError when the database cannot tell, so an outage ends nobody's session.
    std::optional<Session> find(const QString& token) const;
    void close(const QString& token);
    /// The session of `token` while it is trusted without asking the database; nothing
    /// once it must be asked (never trusted, or trusted too long ago).
    std::optional<Session> trustedSession(const QString& token) const { return trusted(digest(token)); }

    /// The stored form of a token: hex SHA-256.
    static QString digest(const QString& token);

private:
    static std::optional<Session> lookUp(const QString& digest);
    std::optional<Session> trusted(const QString& digest) const;
    void trust(const QString& digest, const Session& session) const;

    struct Verified {
        Session session;
        std::chrono::steady_clock::time_point at;
        /// The session's end as an instant, read once: a local QDateTime gives it only after
        /// looking the zone up in the file system.
        qint64 endsAtMs = 0;
    };

    std::chrono::seconds m_lifetime;
    mutable std::mutex m_mutex;
    /// By token digest: sessions the database confirmed within kTrustedFor.
    mutable std::unordered_map<QString, Verified> m_verified;
};

} // namespace backend
