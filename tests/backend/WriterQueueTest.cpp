// The turns of SQLite writers: given in arrival order, and a writer that stopped waiting
// holds up nobody behind it.
#include "backend/db/WriterQueue.h"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using backend::WriterQueue;
using namespace std::chrono_literals;

namespace {

// Polls with no time limit, so a writer that never joins the queue hangs the test here instead of
// failing it.
void waitUntilWaiting(const WriterQueue& queue, int count)
{
    while (queue.waiting() < count)
        std::this_thread::sleep_for(1ms);
}

TEST(WriterQueueTest, WritersGetTheirTurnsInArrivalOrder)
{
    WriterQueue queue;
    // The main thread holds the turn first, so every writer started below has to wait.
    ASSERT_TRUE(queue.enter(1s));
    std::mutex mutex;
    std::vector<int> served;
    std::vector<std::thread> writers;
    constexpr int kWriters = 6;
    for (int i = 0; i < kWriters; ++i) {
        writers.emplace_back([&, i] {
            EXPECT_TRUE(queue.enter(60s));
            {
                std::lock_guard lock(mutex);
                served.push_back(i);
            }
            queue.leave();
        });
        // The next thread starts only once this one is counted as waiting. That fixes the arrival
        // order; otherwise the threads would race into enter() and the expected 0 to 5 would be
        // chance.
        waitUntilWaiting(queue, i + 1);
    }
    queue.leave();
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(served, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(queue.waiting(), 0);
}

TEST(WriterQueueTest, AWriterOutOfPatienceGivesUpItsTurn)
{
    WriterQueue queue;
    ASSERT_TRUE(queue.enter(1s));
    EXPECT_FALSE(queue.enter(20ms)) << "the turn is held, so the wait runs out";
    bool laterServed = false;
    std::thread later([&] {
        laterServed = queue.enter(60s);
        queue.leave();
    });
    // The later writer must be queued before the turn is released, or it would find the queue free
    // and the abandoned turn would not be put to the test.
    waitUntilWaiting(queue, 1);
    queue.leave();
    later.join();
    EXPECT_TRUE(laterServed) << "the abandoned turn is skipped";
    EXPECT_TRUE(queue.enter(0ms)) << "a free queue gives the turn at once";
    queue.leave();
}

} // namespace
