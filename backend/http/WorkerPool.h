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
//
// Admission is per flow too. One flow holds at most its share of the queue (half unless
// said otherwise, at least one place), and a flow with nothing waiting is always let in
// while the pool runs: when the
// queue is full, its request takes the place of the newest request of the flow that has
// the most waiting, which is refused then (its `refused` runs). So callers with backlogs
// can fill the queue, but never shut out one that waits for nothing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace backend {

class WorkerPool {
public:
    using Task = std::function<void()>;

    /// `threads` workers (at least 1), at most `queueLimit` tasks waiting (at least 1), of
    /// them at most `flowLimit` one flow's (0: half the queue). `name` labels the threads
    /// (as `top` and debuggers show them). Each worker runs `onStart` (when given) before
    /// its first task.
    WorkerPool(std::string name, int threads, int queueLimit, Task onStart = {}, int flowLimit = 0);
    /// Runs what is queued, then joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Queues `task` for `flow`; false (and `task` dropped) when the flow holds its share
    /// of the queue already, the queue is full while the flow has something waiting, or the
    /// pool stops. `refused` runs (on the thread of a later trySubmit, outside the pool's
    /// lock) when a queued task gives its place to another flow's and will not run.
    bool trySubmit(const std::string& flow, Task task, Task refused = {});
    /// Lets the workers finish what is queued and end; joined by the destructor.
    void shutDown();
    /// Whether every worker has run its `onStart`.
    bool started() const { return m_started.load() == static_cast<int>(m_threads.size()); }

    /// Most tasks one flow may have waiting.
    std::size_t flowLimit() const { return m_flowLimit; }

private:
    struct Queued {
        std::uint64_t tag;
        std::uint64_t order;
        Task task;
        Task refused;
    };
    struct Flow {
        /// In the order of their tags.
        std::deque<Queued> waiting;
        /// The tag its next request starts from at the earliest.
        std::uint64_t nextTag = 0;
    };

    /// A worker waiting for a task, woken alone.
    struct Idle {
        std::condition_variable wake;
        bool woken = false;
    };

    void work();
    /// Makes room for a flow with nothing waiting: drops the newest task of the flow that
    /// waits most; gives what to run to tell it.
    Task evictNewestOfLongest();
    void forgetIdleFlows();

    std::string m_name;
    std::size_t m_queueLimit;
    std::size_t m_flowLimit;
    std::mutex m_mutex;
    /// Last gone idle last.
    std::vector<Idle*> m_idle;
    std::unordered_map<std::string, Flow> m_flows;
    /// The first waiting task of each flow that has one: (tag, order, flow), lowest first.
    std::set<std::tuple<std::uint64_t, std::uint64_t, std::string>> m_heads;
    std::size_t m_size = 0;
    std::uint64_t m_virtualTime = 0;
    std::uint64_t m_order = 0;
    bool m_stopping = false;
    std::atomic<int> m_started { 0 };
    std::vector<std::thread> m_threads;
};

} // namespace backend
