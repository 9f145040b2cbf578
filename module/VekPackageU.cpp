#include "module/VekPackageU.h"

#include "grn/GoodsRecNotesFrmU.h"
#include "grn/PackageSettings.h"
#include "grnreport/GoodsRecNotesRepFrmU.h"
#include "host/registry/TClassRegistry.h"

namespace vek::VekPackageU {

namespace {

// A package may be started by several loaders of the same process; only the first
// start-up registers and only the last matching shut-down unregisters.
int entryCount = 0;

void RegisterModuleClasses()
{
    lirk::RegisterClass<TGoodsRecNotesFrm>();
    lirk::RegisterClass<TGoodsRecNotesRepFrm>();
}

void UnRegisterModuleClasses()
{
    lirk::UnRegisterClass<TGoodsRecNotesFrm>();
    lirk::UnRegisterClass<TGoodsRecNotesRepFrm>();
}

} // namespace

void Initialization()
{
    if (entryCount++ == 0) {
        PackageSettings::Apply();
        RegisterModuleClasses();
    }
}

void Finalization()
{
    // A shut-down without a start-up leaves the count where it is.
    if (entryCount == 0)
        return;
    if (--entryCount == 0)
        UnRegisterModuleClasses();
}

} // namespace vek::VekPackageU
