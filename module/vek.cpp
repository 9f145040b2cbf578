// Main unit of the package: the entry points the host's loader calls and the unit
// table they work from.

#include "host/registry/PackageInfo.h"
#include "module/VekPackageU.h"

#include <QtCore/qglobal.h>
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

Q_DECL_EXPORT void Initialize(void)
{
    lirk::InitializeUnits(UnitTable());
}

Q_DECL_EXPORT void Finalize(void)
{
    lirk::FinalizeUnits(UnitTable());
}

Q_DECL_EXPORT const TPackageInfoTable* GetPackageInfoTable(void)
{
    return &UnitTable();
}

Q_DECL_EXPORT const TPackageVersionInfo* GetPackageVersionInfo(void)
{
    return &kVersionInfo;
}
}
