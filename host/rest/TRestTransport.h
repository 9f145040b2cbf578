#pragma once
// TRestTransport: the seam between the REST routines and the network. One transport serves
// the whole process; the host sets it at start (tests set a scripted one). Send runs on the
// user-interface thread and returns when the request is done; it may run a local event
// loop meanwhile, during which the caller keeps user input away (TInputBlocker).

#include "host/rest/TRestReply.h"
#include "host/rest/TRestRequest.h"

#include <memory>

namespace lirk {

class TRestTransport {
public:
    virtual ~TRestTransport() = default;
    virtual TRestReply Send(const TRestRequest& request) = 0;
};

/// Replaces the process's transport (the previous one is destroyed).
void SetRestTransport(std::unique_ptr<TRestTransport> transport);
/// The process's transport; a TQtRestTransport when none was set.
TRestTransport& RestTransport();

} // namespace lirk
