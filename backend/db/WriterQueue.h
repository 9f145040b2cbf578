#pragma once
// The turns of this process's writers to one SQLite file, first come first served.
// SQLite lets one writer in at a time and makes the others poll with growing sleeps, so
// a writer that has waited a while sleeps through the moments the lock is free and
// newcomers take it: under load a create waited out most of the busy timeout. Writers
// queued here are woken in order as the one before them finishes, and only the writer at
// the head asks SQLite for the lock (which other processes may still hold: the busy
// timeout covers them).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

namespace backend {

class WriterQueue {
public:
    /// The queue of every SQLite writer in this process.
    static WriterQueue& shared();

    /// Waits for this caller's turn; false when `patience` ran out first (the turn is
    /// then given up, and later callers are not held up by it).
    bool enter(std::chrono::milliseconds patience);
    /// Ends the current turn, which is the caller's own, and wakes the next writer.
    void leave();
    /// Callers waiting for their turn (for tests).
    int waiting() const;

private:
    void advance();

    mutable std::mutex m_mutex;
    std::condition_variable m_turnChanged;
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_serving = 0;
    /// Tickets whose holders stopped waiting; skipped when their turn comes.
    std::set<std::uint64_t> m_abandoned;
};

} // namespace backend
