// The database workers' queue: bounded (a full queue refuses at once), fair between
// callers (one caller's backlog never delays another's request), and drained on shut-down.
#include "backend/http/WorkerPool.h"

#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using backend::WorkerPool;

namespace {

// One worker, held busy by a first task until release() is called.
class HeldPool {
public:
    explicit HeldPool(int queueLimit)
        : pool(std::make_unique<WorkerPool>("test", 1, queueLimit))
    {
        pool->trySubmit("holder", [this] {
            started.count_down();
            release.wait();
        });
        started.wait();
    }
    ~HeldPool() { order(); }

    void open()
    {
        if (!released) {
            released = true;
            release.count_down();
        }
    }
    bool submit(const std::string& flow, const std::string& name)
    {
        return pool->trySubmit(flow, [this, name] {
            std::lock_guard lock(mutex);
            ran.push_back(name);
        });
    }
    /// Lets the pool finish and join, then what ran, in order.
    std::vector<std::string> order()
    {
        open();
        pool.reset();
        return ran;
    }

    std::latch started { 1 };
    std::latch release { 1 };
    bool released = false;
    std::mutex mutex;
    std::vector<std::string> ran;
    std::unique_ptr<WorkerPool> pool;
};

} // namespace

TEST(WorkerPool, AFullQueueRefusesAtOnceAndWhatWasQueuedStillRuns)
{
    HeldPool held(3);
    EXPECT_TRUE(held.submit("a", "a1"));
    EXPECT_TRUE(held.submit("a", "a2"));
    EXPECT_TRUE(held.submit("b", "b1"));
    EXPECT_FALSE(held.submit("c", "c1")) << "three wait already";
    held.open();
    const std::vector<std::string> order = held.order();
    EXPECT_EQ(order.size(), 3U);
}

TEST(WorkerPool, ACallerWithABacklogDoesNotDelayAnother)
{
    HeldPool held(100);
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(held.submit("busy", "busy" + std::to_string(i)));
    ASSERT_TRUE(held.submit("fresh", "fresh"));
    held.open();
    const std::vector<std::string> order = held.order();
    ASSERT_EQ(order.size(), 6U);
    // The busy caller's first request was in line first; the fresh one goes right after it,
    // not after the whole backlog.
    EXPECT_EQ(order, (std::vector<std::string> { "busy1", "fresh", "busy2", "busy3", "busy4", "busy5" }));
}

TEST(WorkerPool, CallersWithBacklogsTakeTurns)
{
    HeldPool held(100);
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(held.submit("a", "a" + std::to_string(i)));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(held.submit("b", "b" + std::to_string(i)));
    held.open();
    EXPECT_EQ(held.order(), (std::vector<std::string> { "a1", "b1", "a2", "b2", "a3", "b3" }));
}

TEST(WorkerPool, NothingIsTakenOnceItStops)
{
    HeldPool held(10);
    ASSERT_TRUE(held.submit("a", "queued"));
    held.pool->shutDown();
    EXPECT_FALSE(held.submit("a", "late"));
    held.open();
    EXPECT_EQ(held.order(), std::vector<std::string> { "queued" });
}
