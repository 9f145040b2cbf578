/*
 * Runs tasks on a fixed set of threads, sharing them fairly between flows. trySubmit() tags a
 * task, files it under its flow and wakes one idle worker; work() takes the task with the lowest
 * tag and runs it outside the lock. The queue state is shared under m_mutex. Two rules tie it
 * together: m_heads holds one entry for each flow with tasks waiting, namely its front task, and
 * m_size is the sum of all that wait, so code that changes a flow's deque must keep both in step.
 */
#include "backend/http/WorkerPool.h"

#include <algorithm>
#include <pthread.h>

namespace backend {

// With a queue of 100 and no flow limit given, a flow may hold 50; a limit of 200 is cut to 100,
// and a queue of 1 still gives 1. m_flowLimit reads m_queueLimit, so that member must stay
// declared before it.
WorkerPool::WorkerPool(std::string name, int threads, int queueLimit, Task onStart, int flowLimit)
    : m_name(std::move(name))
    , m_queueLimit(static_cast<std::size_t>(std::max(1, queueLimit)))
    , m_flowLimit(std::clamp<std::size_t>(
          flowLimit > 0 ? static_cast<std::size_t>(flowLimit) : m_queueLimit / 2, 1, m_queueLimit))
{
    const int count = std::max(1, threads);
    m_threads.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this, i, onStart] {
            // Linux takes thread names of at most 15 characters plus the terminator and refuses
            // longer ones.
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

bool WorkerPool::trySubmit(const std::string& flow, Task task, Task refused)
{
    // Declared outside the locked block so that it can be called after the lock is released; it is
    // foreign code and might call the pool again.
    Task tellEvicted;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        const auto found = m_flows.find(flow);
        const std::size_t waiting = found == m_flows.end() ? 0 : found->second.waiting.size();
        if (waiting >= m_flowLimit)
            return false;
        if (m_size >= m_queueLimit) {
            if (waiting > 0)
                return false;
            tellEvicted = evictNewestOfLongest();
        }
        Flow& own = m_flows[flow];
        // At virtual time 7 a new flow's three requests get the tags 7, 8 and 9. Another flow
        // arriving then also gets 7 and so runs before the 8 and the 9.
        const std::uint64_t tag = std::max(m_virtualTime, own.nextTag);
        own.nextTag = tag + 1;
        const std::uint64_t order = m_order++;
        // Only a task that becomes the front of its flow gets an entry in m_heads. Equal tags are
        // settled by `order`, first come first.
        if (own.waiting.empty())
            m_heads.emplace(tag, order, flow);
        own.waiting.push_back(Queued { tag, order, std::move(task), std::move(refused) });
        ++m_size;
        // Keeps the map from growing with each caller ever seen; a queue of 100 is swept above
        // 1424 flows.
        if (m_flows.size() > 4 * m_queueLimit + 1024)
            forgetIdleFlows();
        // The worker that went idle last: its thread, caches and connection are the warmest.
        if (!m_idle.empty()) {
            Idle* next = m_idle.back();
            m_idle.pop_back();
            // The flag lets the waiting worker tell this call from a spurious wake-up; being off
            // the list, it is not picked for the next task as well.
            next->woken = true;
            next->wake.notify_one();
        }
    }
    if (tellEvicted)
        tellEvicted();
    return true;
}

WorkerPool::Task WorkerPool::evictNewestOfLongest()
{
    auto longest = m_flows.end();
    for (auto it = m_flows.begin(); it != m_flows.end(); ++it)
        if (longest == m_flows.end() || it->second.waiting.size() > longest->second.waiting.size())
            longest = it;
    if (longest == m_flows.end() || longest->second.waiting.empty())
        return {};
    Flow& victim = longest->second;
    Queued dropped = std::move(victim.waiting.back());
    victim.waiting.pop_back();
    // Its turn is given back, so the flow's next request is not pushed further behind.
    victim.nextTag = dropped.tag;
    // The dropped task was the flow's only one and therefore its head, so the entry must go too.
    if (victim.waiting.empty())
        m_heads.erase(std::make_tuple(dropped.tag, dropped.order, longest->first));
    --m_size;
    return std::move(dropped.refused);
}

void WorkerPool::forgetIdleFlows()
{
    // A flow with nothing waiting whose next tag the virtual time has reached would start
    // from the virtual time anyway: its entry says nothing more.
    std::erase_if(m_flows,
        [this](const auto& entry) { return entry.second.waiting.empty() && entry.second.nextTag <= m_virtualTime; });
}

void WorkerPool::shutDown()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // The workers stay in the list and take themselves out, since `woken` is not set.
        for (Idle* idle : m_idle)
            idle->wake.notify_one();
    }
}

void WorkerPool::work()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            // Tested again after each wake-up, because a worker that was busy may have taken the
            // task in the meantime.
            while (!m_stopping && m_size == 0) {
                Idle self;
                m_idle.push_back(&self);
                self.wake.wait(lock, [&] { return self.woken || m_stopping; });
                // After a stop the list still points at `self`, which is about to go out of scope.
                if (!self.woken)
                    std::erase(m_idle, &self);
            }
            // Reached with an empty queue only when stopping, so tasks still queued are run before
            // the worker ends.
            if (m_size == 0)
                break;
            const auto head = m_heads.begin();
            const std::uint64_t tag = std::get<0>(*head);
            Flow& flow = m_flows[std::get<2>(*head)];
            // Copied because erasing the head destroys the string it holds.
            const std::string name = std::get<2>(*head);
            m_heads.erase(head);
            task = std::move(flow.waiting.front().task);
            flow.waiting.pop_front();
            --m_size;
            if (!flow.waiting.empty())
                m_heads.emplace(flow.waiting.front().tag, flow.waiting.front().order, name);
            m_virtualTime = std::max(m_virtualTime, tag);
        }
        // Nothing here catches, so a task must not let an exception out: it would end the process.
        task();
    }
}

} // namespace backend
