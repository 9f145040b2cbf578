#pragma once
// TRetryKey: the Idempotency-Key of one write the user may have to send again. A write
// whose answer never came (a timeout, a dropped connection, a gateway that gave up) may
// have been done; sent again under the same key, the backend answers with what it did
// instead of doing it twice or refusing it as a change made meanwhile. So the key is kept
// for the very same request until an answer comes, and any other request gets a new one.

#include "host/LirkExport.h"

#include <QByteArray>
#include <QString>

namespace lirk {

class TRestError;

class LIRK_EXPORT TRetryKey {
public:
    /// The key to send `request` with (its method, path and body, however the caller words
    /// them): the kept one when the last attempt of this very request got no answer,
    /// otherwise a new one.
    QString For(const QByteArray& request);
    /// After an attempt: `failure` is null when it succeeded. An answer frees the key; no
    /// answer keeps it for the next attempt of the same request.
    void Settle(const TRestError* failure);
    void Forget();

private:
    QByteArray m_request;
    QString m_key;
};

/// Whether the backend may have done a write that failed this way: no answer came from it.
LIRK_EXPORT bool MayHaveBeenDone(const TRestError& failure);

} // namespace lirk
