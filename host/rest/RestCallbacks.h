#pragma once
// The callbacks a REST routine takes: completion (only after success) and error.

#include "host/rest/TRestError.h"
#include "host/rest/TRestResponse.h"

#include <functional>

namespace lirk {

using TCompleteProc = std::function<void(const TRestResponse& response)>;
using TErrorProc = std::function<void(const TRestError& error)>;

} // namespace lirk
