#pragma once
// A fixed set of worker threads behind a bounded queue. The threads run the handlers
// (each keeps its own database connection); the HTTP front only hands them complete
// requests, so an idle or slow connection never holds one. A full queue refuses at once
// instead of letting the wait grow without bound.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace backend {

class WorkerPool {
public:
    using Task = std::function<void()>;

    /// `threads` workers (at least 1), at most `queueLimit` tasks waiting (at least 1).
    /// `name` labels the threads (as `top` and debuggers show them).
    WorkerPool(std::string name, int threads, int queueLimit);
    /// Runs what is queued, then joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Queues `task`; false (and `task` dropped) when the queue is full or the pool stops.
    bool trySubmit(Task task);
    /// Lets the workers finish what is queued and end; joined by the destructor.
    void shutDown();

private:
    void work();

    std::string m_name;
    std::size_t m_queueLimit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace backend
