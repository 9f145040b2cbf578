#pragma once
// TRestErrorSink: whoever tells the clerk about a failed request. A routine given one
// (a screen's error handler) reports there; a routine given none reports to the process's
// default sink, which the user-interface layer installs at start-up (its error box).
// Without any, a failure is only logged.

#include "host/LirkExport.h"
#include "host/rest/TRestError.h"

namespace lirk {

class LIRK_EXPORT TRestErrorSink {
public:
    virtual ~TRestErrorSink();
    virtual void ReportRequestError(const TRestError& error) = 0;
};

/// The sink of routines called without one; not owned, must outlive every request.
LIRK_EXPORT void SetRestDefaultErrorSink(TRestErrorSink* sink);
LIRK_EXPORT TRestErrorSink* RestDefaultErrorSink();

} // namespace lirk
