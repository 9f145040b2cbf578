#include "backend/db/DatabaseError.h"

namespace backend {

DatabaseError::DatabaseError(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
{
}

int DatabaseError::retryAfterSeconds() const
{
    // A lost connection is opened afresh and a lock is let go within moments.
    return m_kind == Kind::Unavailable || m_kind == Kind::Busy ? 1 : 0;
}

} // namespace backend
