/*
 * Keeps the process-wide default sink as a bare pointer, null until one is set.
 */
#include "host/rest/TRestErrorSink.h"

namespace lirk {

namespace {

constinit TRestErrorSink* defaultSink = nullptr;

} // namespace

TRestErrorSink::~TRestErrorSink() = default;

void SetRestDefaultErrorSink(TRestErrorSink* sink)
{
    defaultSink = sink;
}

TRestErrorSink* RestDefaultErrorSink()
{
    return defaultSink;
}

} // namespace lirk
