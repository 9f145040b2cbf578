#include "backend/db/WriterQueue.h"

namespace backend {

WriterQueue& WriterQueue::shared()
{
    static WriterQueue queue;
    return queue;
}

bool WriterQueue::enter(std::chrono::milliseconds patience)
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    if (m_turnChanged.wait_for(lock, patience, [&] { return m_serving == ticket; }))
        return true;
    m_abandoned.insert(ticket);
    return false;
}

void WriterQueue::leave()
{
    {
        std::lock_guard lock(m_mutex);
        advance();
    }
    m_turnChanged.notify_all();
}

void WriterQueue::advance()
{
    ++m_serving;
    while (m_abandoned.erase(m_serving) > 0)
        ++m_serving;
}

} // namespace backend
