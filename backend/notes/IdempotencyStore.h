#pragma once
// Retry safety for writes (create, edit, status step, inspection, delete). A write that
// carries an "Idempotency-Key" header claims the key (per user) inside its own transaction
// and stores its answer there; the same key sent again with the same method, path and body
// gets that first answer back and writes nothing, so a Save repeated after a lost answer
// is not refused as a change made meanwhile by someone else. The claim is an insert that
// does nothing on conflict, so a retry racing the first request waits for it and then sees
// its answer. A write that fails rolls its claim back with everything else, so the key can
// be used again. Keys are kept for a day.

#include "backend/http/Reply.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace backend {

class ApiRequest;
class Database;

class IdempotencyStore {
public:
    static constexpr int kMaxKeyLength = 200;

    explicit IdempotencyStore(Database& database)
        : m_database(database)
    {
    }

    /// Claims `key` for this request. Returns the stored answer when the key was used
    /// before; throws 422 when it was used for a different request.
    std::optional<Reply> claim(qint32 userId, const QString& key, const QByteArray& request);
    /// Stores the answer of the request that claimed `key`.
    void complete(qint32 userId, const QString& key, const Reply& reply);

    /// Checks the header's text: printable ASCII, 1 to 200 characters.
    static bool isValidKey(const QString& key);

    /// Runs `write` in one write transaction of the current thread's database, under the
    /// request's Idempotency-Key when it carries one (400 for a malformed key). A replayed
    /// answer carries "Idempotent-Replayed: true".
    static Reply runOnce(const ApiRequest& request, const std::function<Reply(Database&)>& write);

private:
    Database& m_database;
};

} // namespace backend
