#include "backend/auth/SessionStore.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace backend {

SessionStore::SessionStore(std::chrono::seconds lifetime)
    : m_lifetime(lifetime)
{
}

QByteArray SessionStore::digest(const QString& token)
{
    return QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256);
}

QString SessionStore::open(Session session)
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    QString token = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words)
                                            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const QDateTime now = QDateTime::currentDateTime();
    session.expiresAt = now.addSecs(m_lifetime.count());
    std::lock_guard lock(m_mutex);
    dropExpired(now);
    m_sessions.insert(digest(token), session);
    return token;
}

std::optional<Session> SessionStore::find(const QString& token)
{
    const QByteArray key = digest(token);
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.constFind(key);
    if (it == m_sessions.constEnd())
        return std::nullopt;
    if (it->expiresAt <= QDateTime::currentDateTime()) {
        m_sessions.erase(it);
        return std::nullopt;
    }
    return *it;
}

void SessionStore::close(const QString& token)
{
    std::lock_guard lock(m_mutex);
    m_sessions.remove(digest(token));
}

void SessionStore::dropExpired(const QDateTime& now)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->expiresAt <= now)
            it = m_sessions.erase(it);
        else
            ++it;
    }
}

} // namespace backend
