#include "backend/http/WorkerPool.h"

#include <algorithm>
#include <pthread.h>

namespace backend {

WorkerPool::WorkerPool(std::string name, int threads, int queueLimit)
    : m_name(std::move(name))
    , m_queueLimit(static_cast<std::size_t>(std::max(1, queueLimit)))
{
    const int count = std::max(1, threads);
    m_threads.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this, i] {
            const std::string label = (m_name + '-' + std::to_string(i)).substr(0, 15);
            pthread_setname_np(pthread_self(), label.c_str());
            work();
        });
}

WorkerPool::~WorkerPool()
{
    shutDown();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool WorkerPool::trySubmit(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_queue.size() >= m_queueLimit)
            return false;
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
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
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task();
    }
}

} // namespace backend
