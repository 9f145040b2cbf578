/*
 * Holds one key together with the exact request bytes it was made for: For compares new bytes with
 * the held ones, and Settle lets MayHaveBeenDone decide whether the pair survives the attempt.
 */
#include "host/rest/TRetryKey.h"

#include "host/rest/TRestError.h"

#include <QUuid>

namespace lirk {

bool MayHaveBeenDone(const TRestError& failure)
{
    switch (failure.Kind()) {
    case TRestErrorKind::Timeout:
    case TRestErrorKind::Network:
    case TRestErrorKind::Cancelled:
        return true;
    case TRestErrorKind::Http:
        // A gateway's words, not the backend's: it does not know what the backend did.
        return failure.HttpStatus() == 502 || failure.HttpStatus() == 503 || failure.HttpStatus() == 504;
    default:
        return false;
    }
}

QString TRetryKey::For(const QByteArray& request)
{
    if (m_key.isEmpty() || request != m_request) {
        m_request = request;
        m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return m_key;
}

void TRetryKey::Settle(const TRestError* failure)
{
    // A 504 keeps the pair for the retry; a 409 drops it, so even identical bytes then get a fresh
    // key.
    if (!failure || !MayHaveBeenDone(*failure))
        Forget();
}

void TRetryKey::Forget()
{
    m_request.clear();
    m_key.clear();
}

} // namespace lirk
