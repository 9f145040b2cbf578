// The database workers' queue: bounded (a full queue refuses at once, a caller holds at
// most his share of it), fair between callers (one caller's backlog never delays another's
// request, nor shuts out a caller with nothing waiting), and drained on shut-down.
#include "backend/http/WorkerPool.h"

#include <algorithm>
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
    explicit HeldPool(int queueLimit, int flowLimit = 0)
        : pool(std::make_unique<WorkerPool>("test", 1, queueLimit, WorkerPool::Task(), flowLimit))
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
        return pool->trySubmit(
            flow,
            [this, name] {
                std::lock_guard lock(mutex);
                ran.push_back(name);
            },
            [this, name] {
                std::lock_guard lock(mutex);
                refused.push_back(name);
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
    std::vector<std::string> refused;
    std::unique_ptr<WorkerPool> pool;
};

} // namespace

TEST(WorkerPool, AFullQueueRefusesAtOnceAndWhatWasQueuedStillRuns)
{
    EXPECT_EQ(HeldPool(8).pool->flowLimit(), 4U) << "half the queue unless said otherwise";
    HeldPool held(8, 2);
    EXPECT_TRUE(held.submit("a", "a1"));
    EXPECT_TRUE(held.submit("a", "a2"));
    EXPECT_FALSE(held.submit("a", "a3")) << "a caller holds at most his share of the queue";
    for (const char* flow : { "b", "c" })
        for (int i = 1; i <= 2; ++i)
            EXPECT_TRUE(held.submit(flow, flow + std::to_string(i)));
    EXPECT_TRUE(held.submit("d", "d1"));
    EXPECT_TRUE(held.submit("e", "e1"));
    EXPECT_FALSE(held.submit("d", "d2")) << "eight wait already, one of them d's";
    held.open();
    EXPECT_EQ(held.order().size(), 8U);
    EXPECT_TRUE(held.refused.empty());
}

TEST(WorkerPool, ACallerWithNothingWaitingTakesThePlaceOfTheNewestOfTheLongestBacklog)
{
    HeldPool held(8, 2);
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(held.submit("busy", "busy" + std::to_string(i)));
    for (const char* flow : { "b", "c", "d", "e", "f", "g" })
        ASSERT_TRUE(held.submit(flow, std::string(flow) + "1"));
    ASSERT_TRUE(held.submit("fresh", "fresh")) << "the queue is full, but fresh waits for nothing";
    EXPECT_EQ(held.refused, std::vector<std::string> { "busy2" });
    EXPECT_FALSE(held.submit("busy", "busy3")) << "full, and busy still has one waiting";
    const std::vector<std::string> order = held.order();
    EXPECT_EQ(order.size(), 8U);
    EXPECT_NE(std::find(order.begin(), order.end(), "fresh"), order.end());
    EXPECT_EQ(std::find(order.begin(), order.end(), "busy2"), order.end()) << "a refused task never runs";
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
