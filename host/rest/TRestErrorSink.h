#pragma once
// TRestErrorSink: whoever tells the clerk about a failed request. A routine given one
// (a screen's error handler) reports there; a routine given none reports to the process's
// default sink, which the user-interface layer installs at start-up (its error box).
// Without any, a failure is only logged.

#include "host/rest/TRestError.h"

namespace lirk {

class TRestErrorSink {
public:
    virtual ~TRestErrorSink() = default;
    virtual void ReportRequestError(const TRestError& error) = 0;
};

/// The sink of routines called without one; not owned, must outlive every request.
void SetRestDefaultErrorSink(TRestErrorSink* sink);
TRestErrorSink* RestDefaultErrorSink();

} // namespace lirk
