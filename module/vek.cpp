// Main unit of the package: the entry points the host's loader calls and the unit
// table they work from.

#include "host/registry/PackageInfo.h"
#include "module/VekPackageU.h"

#include <vector>

namespace {

constexpr TPackageVersionInfo kVersionInfo = { "vek", "1.0.0.0", "1.0.0.0", 0x0409, 0x04E4, "vek", "vek" };

// Required packages' units first, the package's own last; VekPackageU is the last unit
// with start-up work, so the screens are registered only once everything they use runs.
const TPackageInfoTable& UnitTable()
{
    static const std::vector<TPackageUnitEntry> units = [] {
        int lirkCount = 0;
        const TPackageUnitEntry* lirkUnits = lirk::LirkPackageUnits(&lirkCount);
        std::vector<TPackageUnitEntry> all(lirkUnits, lirkUnits + lirkCount);
        all.push_back({ "GoodsRecNotesFrmU", nullptr, nullptr });
        all.push_back({ "GoodsRecNotesRepFrmU", nullptr, nullptr });
        all.push_back({ "VekPackageU", &vek::VekPackageU::Initialization, &vek::VekPackageU::Finalization });
        all.push_back({ "vek", nullptr, nullptr });
        return all;
    }();
    static const TPackageInfoTable table = { static_cast<int>(units.size()), units.data() };
    return table;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void Initialize(void)
{
    lirk::InitializeUnits(UnitTable());
}

__attribute__((visibility("default"))) void Finalize(void)
{
    lirk::FinalizeUnits(UnitTable());
}

__attribute__((visibility("default"))) const TPackageInfoTable* GetPackageInfoTable(void)
{
    return &UnitTable();
}

__attribute__((visibility("default"))) const TPackageVersionInfo* GetPackageVersionInfo(void)
{
    return &kVersionInfo;
}
}
