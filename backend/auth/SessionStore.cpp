/*
 * Issues tokens and resolves them to users, with a short-lived memory of confirmed sessions in
 * front of the sessions table. A lookup turns the token into its digest, tries the memory, and on
 * a miss asks the database and remembers what it found. Threads share that memory under one mutex,
 * which is not held while a query runs.
 */
#include "backend/auth/SessionStore.h"

#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"
#include "backend/db/SqlValues.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace backend {

SessionStore::SessionStore(std::chrono::seconds lifetime)
    : m_lifetime(lifetime)
{
}

QString SessionStore::digest(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

QString SessionStore::open(Session session)
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    // The 32 bytes become 43 URL-safe characters, the padding being left off.
    QString token = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words)
                                            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // Whole seconds, so the expiry told to the client is the one stored.
    const qint64 now = QDateTime::currentSecsSinceEpoch() * 1000;
    const qint64 expires = now + std::chrono::milliseconds(m_lifetime).count();
    Database& database = Database::current();
    // The same bound as in lookUp, which wants expires_at > now: a session ending exactly now is
    // dead for both.
    database.run(u"DELETE FROM sessions WHERE expires_at <= ?", { now });
    database.run(u"INSERT INTO sessions (token_digest, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
        { digest(token), session.userId, now, expires });
    database.run(u"UPDATE users SET last_login = ? WHERE user_id = ?", { sql::stamp(sql::now()), session.userId });
    return token;
}

std::optional<Session> SessionStore::lookUp(const QString& digest)
{
    // The user is joined in at each lookup, so a changed name or right shows without a new login,
    // and a deactivated user finds no row although the session row is still there.
    auto row = Database::current().run(
        u"SELECT s.user_id, u.user_name, u.full_name, u.is_admin, s.expires_at FROM sessions s"
        u" JOIN users u ON u.user_id = s.user_id WHERE s.token_digest = ? AND s.expires_at > ?"
        u" AND u.is_active = TRUE",
        { digest, QDateTime::currentMSecsSinceEpoch() }, Database::Planning::Once);
    if (!row.next())
        return std::nullopt;
    Session session;
    session.userId = static_cast<qint32>(row.integer(0));
    session.userName = row.text(1);
    session.fullName = row.text(2);
    session.isAdmin = row.boolean(3);
    session.expiresAt = QDateTime::fromMSecsSinceEpoch(row.integer(4));
    return session;
}

namespace {

/// Past it the sessions no longer trusted are dropped; a site has far fewer at once.
constexpr std::size_t kTrustedLimit = 4096;

} // namespace

std::optional<Session> SessionStore::trusted(const QString& digest) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_verified.find(digest);
    if (found == m_verified.end())
        return std::nullopt;
    // The age is taken from the steady clock, so setting the system clock cannot stretch the
    // trust; the expiry is wall-clock time and needs the other one. An entry confirmed 999 ms ago
    // still answers, one of 1000 ms is dropped and the database asked.
    if (std::chrono::steady_clock::now() - found->second.at >= kTrustedFor
        || found->second.endsAtMs <= QDateTime::currentMSecsSinceEpoch()) {
        m_verified.erase(found);
        return std::nullopt;
    }
    return found->second.session;
}

void SessionStore::trust(const QString& digest, const Session& session) const
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    // Stale entries are swept only when the map is full. If all 4096 are still fresh, the new
    // session is simply not remembered and its next request asks the database again.
    if (m_verified.size() >= kTrustedLimit)
        std::erase_if(m_verified, [&](const auto& entry) { return now - entry.second.at >= kTrustedFor; });
    if (m_verified.size() < kTrustedLimit)
        m_verified.insert_or_assign(digest, Verified { session, now, session.expiresAt.toMSecsSinceEpoch() });
}

std::optional<Session> SessionStore::find(const QString& token) const
{
    const QString key = digest(token);
    if (auto session = trusted(key))
        return session;
    // A connection found lost (the database restarted since) is opened afresh once, so a
    // restart of the database costs no request; an outage is the caller's to answer.
    std::optional<Session> session;
    try {
        session = lookUp(key);
    } catch (const DatabaseError& error) {
        if (error.kind() != DatabaseError::Kind::Unavailable)
            throw;
        // A query that lost its connection has closed it, so Database::current() opens a new one
        // here. A second failure goes to the caller.
        session = lookUp(key);
    }
    if (session)
        trust(key, *session);
    return session;
}

void SessionStore::close(const QString& token)
{
    const QString key = digest(token);
    Database::current().run(u"DELETE FROM sessions WHERE token_digest = ?", { key });
    std::lock_guard lock(m_mutex);
    m_verified.erase(key);
}

} // namespace backend
