/*
 * Passes a constant, so each call asks for the same setting.
 */
#include "grn/PackageSettings.h"

#include "host/rest/RestSettings.h"

namespace vek::PackageSettings {

void Apply()
{
    lirk::SetRestUseLocalTimeStamps(true);
}

} // namespace vek::PackageSettings
