#pragma once
// A fixed set of worker threads behind a bounded, fair queue. The threads run the
// handlers (each keeps its own database connection); the HTTP front only hands them
// complete requests, so an idle or slow connection never holds one. A full queue refuses
// at once instead of letting the wait grow without bound.
//
// Fairness is per flow (the caller: a user, or an address before login), by start-time
// fair queuing with one unit per request: a flow's next request is tagged with the later
// of the virtual time and its previous tag plus one, and the lowest tag runs first. A
// caller with hundreds of requests waiting thus competes only with itself, and a request
// of a caller that waits for nothing else goes ahead at once, however many connections
// the busy one holds.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace backend {

class WorkerPool {
public:
    using Task = std::function<void()>;

    /// `threads` workers (at least 1), at most `queueLimit` tasks waiting (at least 1).
    /// `name` labels the threads (as `top` and debuggers show them). Each worker runs
    /// `onStart` (when given) before its first task.
    WorkerPool(std::string name, int threads, int queueLimit, Task onStart = {});
    /// Runs what is queued, then joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Queues `task` for `flow`; false (and `task` dropped) when the queue is full or the
    /// pool stops.
    bool trySubmit(const std::string& flow, Task task);
    /// Lets the workers finish what is queued and end; joined by the destructor.
    void shutDown();
    /// Whether every worker has run its `onStart`.
    bool started() const { return m_started.load() == static_cast<int>(m_threads.size()); }

private:
    struct Queued {
        std::uint64_t tag;
        std::uint64_t order;
        Task task;
    };
    struct Later {
        bool operator()(const Queued& a, const Queued& b) const
        {
            return a.tag != b.tag ? a.tag > b.tag : a.order > b.order;
        }
    };

    void work();
    void forgetIdleFlows();

    std::string m_name;
    std::size_t m_queueLimit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::priority_queue<Queued, std::vector<Queued>, Later> m_queue;
    /// Per flow, the tag its next request starts from at the earliest.
    std::unordered_map<std::string, std::uint64_t> m_nextTag;
    std::uint64_t m_virtualTime = 0;
    std::uint64_t m_order = 0;
    bool m_stopping = false;
    std::atomic<int> m_started { 0 };
    std::vector<std::thread> m_threads;
};

} // namespace backend
