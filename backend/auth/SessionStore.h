#pragma once
// The bearer tokens handed out at login. A token is 32 random bytes from the system's
// generator; only its SHA-256 digest is kept, in memory, with the session it opens and
// an expiry. A restart therefore logs everybody out, and a leaked store reveals no token.

#include "backend/auth/Session.h"

#include <QByteArray>
#include <QHash>
#include <chrono>
#include <mutex>
#include <optional>

namespace backend {

class SessionStore {
public:
    explicit SessionStore(std::chrono::seconds lifetime = std::chrono::hours(12));

    /// A new token for `session`; its expiry is set here.
    QString open(Session session);
    std::optional<Session> find(const QString& token);
    void close(const QString& token);

private:
    static QByteArray digest(const QString& token);
    void dropExpired(const QDateTime& now);

    std::chrono::seconds m_lifetime;
    std::mutex m_mutex;
    QHash<QByteArray, Session> m_sessions;
};

} // namespace backend
