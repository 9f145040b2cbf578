#include "host/registry/PackageInfo.h"

#include <iterator>

namespace lirk {

namespace {

// The host's units have no start-up work of their own: they are started with the host
// process, before any package is loaded.
constexpr TPackageUnitEntry kLirkUnits[] = {
    { "lirk", nullptr, nullptr },
    { "Datautilsu", nullptr, nullptr },
    { "Langresu", nullptr, nullptr },
    { "BaseChildFrmU", nullptr, nullptr },
};

} // namespace

const TPackageUnitEntry* LirkPackageUnits(int* count)
{
    *count = static_cast<int>(std::size(kLirkUnits));
    return kLirkUnits;
}

void InitializeUnits(const TPackageInfoTable& table)
{
    for (int i = 0; i < table.unitCount; ++i)
        if (table.units[i].initialization)
            table.units[i].initialization();
}

void FinalizeUnits(const TPackageInfoTable& table)
{
    for (int i = table.unitCount - 1; i >= 0; --i)
        if (table.units[i].finalization)
            table.units[i].finalization();
}

} // namespace lirk
