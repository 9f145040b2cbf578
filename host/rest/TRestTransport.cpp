/*
 * Owns the process's one transport in a function-local static; RestTransport fills an empty slot,
 * so setting null brings the default back at the next call.
 */
#include "host/rest/TRestTransport.h"

#include "host/rest/TQtRestTransport.h"

namespace lirk {

namespace {
std::unique_ptr<TRestTransport>& slot()
{
    static std::unique_ptr<TRestTransport> transport;
    return transport;
}
} // namespace

void SetRestTransport(std::unique_ptr<TRestTransport> transport)
{
    slot() = std::move(transport);
}

TRestTransport& RestTransport()
{
    if (!slot())
        slot() = std::make_unique<TQtRestTransport>();
    return *slot();
}

} // namespace lirk
