#pragma once
// Loads a package (a shared library exporting Initialize, Finalize and
// GetPackageInfoTable with C linkage), starts it, and stops and unloads it again.

#include "host/LirkExport.h"
#include "host/registry/PackageInfo.h"

#include <QString>

namespace lirk {

class LIRK_EXPORT TPackageLoader {
public:
    TPackageLoader() = default;
    ~TPackageLoader();
    TPackageLoader(const TPackageLoader&) = delete;
    TPackageLoader& operator=(const TPackageLoader&) = delete;

    /// Opens the library and calls its Initialize. On failure nothing stays loaded and
    /// ErrorString() says what went wrong in words a user can act on.
    bool Load(const QString& path);
    /// Calls Finalize and closes the library; harmless when nothing is loaded.
    void Unload();

    bool IsLoaded() const { return m_handle != nullptr; }
    QString FileName() const { return m_path; }
    QString ErrorString() const { return m_error; }
    const TPackageInfoTable* InfoTable() const;

private:
    void* m_handle = nullptr;
    TPackageFinalizeProc m_finalize = nullptr;
    TGetPackageInfoTableProc m_infoTable = nullptr;
    QString m_path;
    QString m_error;
};

} // namespace lirk
