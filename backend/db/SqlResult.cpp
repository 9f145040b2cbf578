/*
 * Ties the use of one statement to one object's lifetime: a move hands over the query pointer and
 * the in-use flag, so the moved-from object neither finishes the statement nor clears the flag.
 */
#include "backend/db/SqlResult.h"

#include <QSqlResult>
#include <cstring>

namespace backend {

SqlResult::SqlResult(QSqlQuery* cached, bool* inUse)
    : m_query(cached)
    , m_inUse(inUse)
{
}

SqlResult::SqlResult(std::unique_ptr<QSqlQuery> owned)
    : m_query(owned.get())
    , m_owned(std::move(owned))
{
}

SqlResult::SqlResult(SqlResult&& other) noexcept
    : m_query(std::exchange(other.m_query, nullptr))
    , m_inUse(std::exchange(other.m_inUse, nullptr))
    , m_owned(std::move(other.m_owned))
    , m_started(other.m_started)
    , m_readPast(other.m_readPast)
{
}

sqlite3_stmt* SqlResult::unreadSqliteRows() const
{
    if (m_started || m_readPast || !m_query->isActive() || !m_query->isSelect())
        return nullptr;
    // Qt's SQLite driver hands its statement out by this type's name.
    const QVariant handle = m_query->result()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

SqlResult::~SqlResult()
{
    // Finishing comes before clearing the flag, so a cached statement is not marked free while it
    // is still active.
    if (m_query)
        m_query->finish();
    if (m_inUse)
        *m_inUse = false;
}

} // namespace backend
