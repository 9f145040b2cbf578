#pragma once
// A clean stop on SIGINT and SIGTERM, and a reload on SIGHUP. The signals are blocked in
// every thread and taken by one waiting thread, so no handler runs in the middle of a
// request. Once a stop was
// asked for, the registered stop action runs, and again every 100 ms until the waiter is
// finished, so a server that was not yet listening when the signal came stops too.

#include <atomic>
#include <functional>
#include <mutex>
#include <signal.h>
#include <thread>

namespace backend {

class StopSignal {
public:
    /// Call before any other thread starts, so that they all inherit the blocked signals.
    StopSignal();
    /// Wakes the waiter when no signal came, and joins it.
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    bool requested() const { return m_requested; }
    void onStop(std::function<void()> action);
    /// Runs on the waiting thread at every SIGHUP (without one, SIGHUP is ignored).
    void onReload(std::function<void()> action);

private:
    void wait();

    sigset_t m_signals;
    std::atomic<bool> m_requested { false };
    std::atomic<bool> m_finished { false };
    std::mutex m_mutex;
    std::function<void()> m_action;
    std::function<void()> m_reload;
    std::thread m_waiter;
};

} // namespace backend
