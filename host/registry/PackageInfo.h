#pragma once
// The binary contract between a package and the host's loader: the unit table and the
// three entry points every package exports with C linkage. Plain C types only, so the
// layout does not depend on the compiler's C++ ABI.

#include "host/LirkExport.h"

extern "C" {

typedef void (*TUnitProc)(void);

typedef struct TPackageUnitEntry {
    const char* name;
    TUnitProc initialization; // may be null: the unit has no start-up work
    TUnitProc finalization; // may be null: the unit has no shut-down work
} TPackageUnitEntry;

typedef struct TPackageInfoTable {
    int unitCount;
    const TPackageUnitEntry* units;
} TPackageInfoTable;

/// The package's version record.
typedef struct TPackageVersionInfo {
    const char* packageName;
    const char* fileVersion;
    const char* productVersion;
    unsigned short language; // 0x0409: US English
    unsigned short codePage; // 0x04E4: 1252
    const char* fileDescription;
    const char* productName;
} TPackageVersionInfo;

typedef void (*TPackageInitializeProc)(void);
typedef void (*TPackageFinalizeProc)(void);
typedef const TPackageInfoTable* (*TGetPackageInfoTableProc)(void);
typedef const TPackageVersionInfo* (*TGetPackageVersionInfoProc)(void);
}

namespace lirk {

/// The units of the host's shared package, in start-up order, for packages that
/// require it to list first in their own tables.
LIRK_EXPORT const TPackageUnitEntry* LirkPackageUnits(int* count);

/// Runs every unit's start-up in table order / shut-down in reverse order.
LIRK_EXPORT void InitializeUnits(const TPackageInfoTable& table);
LIRK_EXPORT void FinalizeUnits(const TPackageInfoTable& table);

} // namespace lirk
