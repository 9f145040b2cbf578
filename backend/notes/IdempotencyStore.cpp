/*
 * Answers a repeated keyed write from a database row instead of running it again. runOnce() opens
 * the transaction, claim() inserts a row that has no status yet, the write runs, complete() fills
 * in status and body, and the commit makes all of it lasting together. When the row already
 * exists, claim() returns its answer or throws, and the write is skipped. Without a key, only the
 * transaction and the write remain.
 */
#include "backend/notes/IdempotencyStore.h"

#include "backend/db/Database.h"
#include "backend/db/SqlValues.h"
#include "backend/db/WriteTransaction.h"
#include "backend/http/ApiError.h"
#include "backend/http/ApiRequest.h"

#include <QCryptographicHash>

namespace backend {

namespace {

constexpr int kKeepSeconds = 24 * 60 * 60;

QString fingerprintOf(const QByteArray& request)
{
    return QString::fromLatin1(QCryptographicHash::hash(request, QCryptographicHash::Sha256).toHex());
}

} // namespace

bool IdempotencyStore::isValidKey(const QString& key)
{
    if (key.isEmpty() || key.size() > kMaxKeyLength)
        return false;
    return std::all_of(key.begin(), key.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

std::optional<Reply> IdempotencyStore::claim(qint32 userId, const QString& key, const QByteArray& request)
{
    const QDateTime now = sql::now();
    // Runs before the insert, so a key older than kKeepSeconds can be claimed afresh instead of
    // conflicting with its old row.
    m_database.run(u"DELETE FROM idempotency_keys WHERE created_at < ?", { sql::stamp(now.addSecs(-kKeepSeconds)) });
    const QString fingerprint = fingerprintOf(request);
    {
        auto claimed = m_database.run(u"INSERT INTO idempotency_keys (user_id, idem_key, fingerprint, created_at)"
                                      u" VALUES (?, ?, ?, ?) ON CONFLICT (user_id, idem_key) DO NOTHING",
            { userId, key, fingerprint, sql::stamp(now) });
        // One row means the key is new and the caller must do the write; zero means the conflict
        // clause skipped the insert.
        if (claimed.rowsAffected() == 1)
            return std::nullopt;
    }
    auto stored = m_database.run(u"SELECT fingerprint, status_code, response_body FROM idempotency_keys"
                                 u" WHERE user_id = ? AND idem_key = ?",
        { userId, key });
    // A null status_code marks a claim that complete() has not filled in. This is tested before
    // the fingerprint, so an unfinished key gives this conflict even for a different request.
    if (!stored.next() || stored.isNull(1))
        throw ApiError::conflict(QStringLiteral("request_in_progress"),
            QStringLiteral("The same request is still being processed; please try again."));
    if (stored.text(0) != fingerprint)
        throw ApiError(422, QStringLiteral("idempotency_key_reused"),
            QStringLiteral("This Idempotency-Key was already used for a different request."));
    // Only status and body are stored, so other headers of the first answer are not repeated.
    Reply reply;
    reply.status = static_cast<int>(stored.integer(1));
    reply.body = stored.text(2).toUtf8();
    reply.headers.emplace_back("Idempotent-Replayed", "true");
    return reply;
}

void IdempotencyStore::complete(qint32 userId, const QString& key, const Reply& reply)
{
    m_database.run(u"UPDATE idempotency_keys SET status_code = ?, response_body = ? WHERE user_id = ? AND idem_key = ?",
        { reply.status, QString::fromUtf8(reply.body), userId, key });
}

Reply IdempotencyStore::runOnce(const ApiRequest& request, const std::function<Reply(Database&)>& write)
{
    const QString key = request.header("Idempotency-Key");
    if (!key.isEmpty() && !isValidKey(key))
        throw ApiError::badRequest(QStringLiteral("The Idempotency-Key must be 1 to 200 printable characters."));
    const qint32 userId = request.session().userId;
    Database& database = Database::current();
    WriteTransaction transaction(database);
    IdempotencyStore keys(database);
    if (!key.isEmpty()) {
        if (auto replay = keys.claim(
                userId, key, request.method().toUtf8() + ' ' + request.path().toUtf8() + '\n' + request.body()))
            return *replay;
    }
    Reply reply = write(database);
    if (!key.isEmpty())
        keys.complete(userId, key, reply);
    // Must follow complete(): an exception from the write or from storing the answer leaves before
    // this line, so neither is committed without the other.
    transaction.commit();
    return reply;
}

} // namespace backend
