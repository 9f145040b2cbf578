/*
 * Numbers the callers and lets in the one whose ticket equals m_serving, with all state kept under
 * m_mutex.
 */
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
    // All are woken because each waits for its own ticket; a single wake-up could reach the wrong
    // one.
    m_turnChanged.notify_all();
}

int WriterQueue::waiting() const
{
    std::lock_guard lock(m_mutex);
    const auto holders = m_nextTicket > m_serving ? 1 : 0;
    return static_cast<int>(m_nextTicket - m_serving) - holders - static_cast<int>(m_abandoned.size());
}

// The caller holds m_mutex. When ticket 5 ends and 6 and 7 are abandoned, m_serving goes to 8.
void WriterQueue::advance()
{
    ++m_serving;
    while (m_abandoned.erase(m_serving) > 0)
        ++m_serving;
}

} // namespace backend
