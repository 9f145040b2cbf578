/*
 * Holds one process-wide flag in an atomic; relaxed order suffices because it guards no other
 * data.
 */
#include "host/data/JsonTimeStamps.h"

#include <atomic>

namespace lirk {

namespace {
std::atomic<bool> g_localTimeStamps { false };
}

void SetLocalTimeStamps(bool local)
{
    g_localTimeStamps.store(local, std::memory_order_relaxed);
}

bool LocalTimeStamps()
{
    return g_localTimeStamps.load(std::memory_order_relaxed);
}

} // namespace lirk
