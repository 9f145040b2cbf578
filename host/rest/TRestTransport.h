#pragma once
// TRestTransport: the seam between the REST routines and the network. One transport serves
// the whole process; the host sets it at start (tests set a scripted one). Send runs on the
// user-interface thread and returns when the request is done; it may run a local event
// loop meanwhile, during which the caller keeps user input away (TInputBlocker).

#include "host/LirkExport.h"
#include "host/rest/TRestReply.h"
#include "host/rest/TRestRequest.h"

#include <memory>

namespace lirk {

class LIRK_EXPORT TRestTransport {
public:
    virtual ~TRestTransport() = default;
    virtual TRestReply Send(const TRestRequest& request) = 0;
};

/// Replaces the process's transport (the previous one is destroyed).
LIRK_EXPORT void SetRestTransport(std::unique_ptr<TRestTransport> transport);
/// The process's transport; a TQtRestTransport when none was set.
LIRK_EXPORT TRestTransport& RestTransport();

} // namespace lirk
