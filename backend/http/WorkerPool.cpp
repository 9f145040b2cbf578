#include "backend/http/WorkerPool.h"

#include <algorithm>
#include <pthread.h>

namespace backend {

WorkerPool::WorkerPool(std::string name, int threads, int queueLimit, Task onStart)
    : m_name(std::move(name))
    , m_queueLimit(static_cast<std::size_t>(std::max(1, queueLimit)))
{
    const int count = std::max(1, threads);
    m_threads.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this, i, onStart] {
            const std::string label = (m_name + '-' + std::to_string(i)).substr(0, 15);
            pthread_setname_np(pthread_self(), label.c_str());
            if (onStart)
                onStart();
            ++m_started;
            work();
        });
}

WorkerPool::~WorkerPool()
{
    shutDown();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool WorkerPool::trySubmit(const std::string& flow, Task task)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_queue.size() >= m_queueLimit)
            return false;
        std::uint64_t& next = m_nextTag[flow];
        const std::uint64_t tag = std::max(m_virtualTime, next);
        next = tag + 1;
        m_queue.push(Queued { tag, m_order++, std::move(task) });
        if (m_nextTag.size() > 4 * m_queueLimit + 1024)
            forgetIdleFlows();
    }
    m_wake.notify_one();
    return true;
}

void WorkerPool::forgetIdleFlows()
{
    // A flow whose next tag the virtual time has reached would start from the virtual
    // time anyway: its entry says nothing more.
    std::erase_if(m_nextTag, [this](const auto& entry) { return entry.second <= m_virtualTime; });
}

void WorkerPool::shutDown()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
}

void WorkerPool::work()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                break;
            // The queue's top is const; its task is moved out just before the pop.
            Queued& top = const_cast<Queued&>(m_queue.top());
            m_virtualTime = std::max(m_virtualTime, top.tag);
            task = std::move(top.task);
            m_queue.pop();
        }
        task();
    }
}

} // namespace backend
