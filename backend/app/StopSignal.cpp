/*
 * Takes the stop and reload signals on one waiting thread and runs the registered actions there.
 * The constructor blocks the signals before starting that thread, and the destructor wakes and
 * joins it. Registration and the running of an action share one mutex, so an action must not call
 * onStop or onReload itself: it would deadlock.
 */
#include "backend/app/StopSignal.h"

#include "backend/base/Logging.h"

#include <chrono>
#include <pthread.h>

namespace backend {

StopSignal::StopSignal()
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    sigaddset(&m_signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    m_waiter = std::thread([this] { wait(); });
}

StopSignal::~StopSignal()
{
    // Set before the waiter is woken, so that it returns instead of taking the SIGTERM for a stop
    // request.
    m_finished = true;
    // The signal is blocked everywhere; it only ends the waiter's sigwait, it kills nothing.
    if (!m_requested)
        pthread_kill(m_waiter.native_handle(), SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
    m_waiter.join();
}

void StopSignal::onStop(std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    m_action = std::move(action);
}

void StopSignal::onReload(std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    m_reload = std::move(action);
}

void StopSignal::wait()
{
    int signal = 0;
    for (;;) {
        sigwait(&m_signals, &signal);
        if (m_finished)
            return;
        if (signal != SIGHUP)
            break;
        std::lock_guard lock(m_mutex);
        if (m_reload)
            m_reload();
    }
    m_requested = true;
    qCInfo(lcBackend) << "stopping on signal" << signal;
    while (!m_finished) {
        {
            std::lock_guard lock(m_mutex);
            if (m_action)
                m_action();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace backend
