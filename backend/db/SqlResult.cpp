/*
 * Passes a statement along on a move and releases it once, in the destructor of the last holder.
 */
#include "backend/db/SqlResult.h"

namespace backend {

SqlResult::SqlResult(QSqlQuery* cached, bool* inUse)
    : m_query(cached)
    , m_inUse(inUse)
{
}

// m_query is declared before m_owned, so it reads the pointer before the move empties `owned`.
SqlResult::SqlResult(std::unique_ptr<QSqlQuery> owned)
    : m_query(owned.get())
    , m_owned(std::move(owned))
{
}

SqlResult::SqlResult(SqlResult&& other) noexcept
    : m_query(std::exchange(other.m_query, nullptr))
    , m_inUse(std::exchange(other.m_inUse, nullptr))
    , m_owned(std::move(other.m_owned))
{
}

SqlResult::~SqlResult()
{
    if (m_query)
        m_query->finish();
    if (m_inUse)
        *m_inUse = false;
}

} // namespace backend
