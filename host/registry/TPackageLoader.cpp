/*
 * Opens a shared library, looks up its three entry points, starts it and later stops it. Load
 * first drops the package already held and fills the handle and entry points after the checks have
 * passed, so a non-null m_handle means a started package that Unload, or the destructor, must
 * finalize.
 */
#include "host/registry/TPackageLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <dlfcn.h>

namespace lirk {

Q_LOGGING_CATEGORY(lcPackage, "lirk.package", QtWarningMsg)

TPackageLoader::~TPackageLoader()
{
    Unload();
}

bool TPackageLoader::Load(const QString& path)
{
    Unload();
    m_error.clear();
    m_path = path;
    if (!QFileInfo::exists(path)) {
        m_error = QCoreApplication::translate("TPackageLoader", "The package %1 was not found.").arg(path);
        return false;
    }
    // RTLD_NOW makes an unresolved function fail here instead of at a later call; RTLD_LOCAL keeps
    // the package's symbols out of the lookup for libraries loaded after it.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        m_error = QCoreApplication::translate("TPackageLoader", "The package %1 could not be loaded: %2")
                      .arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    auto initialize = reinterpret_cast<TPackageInitializeProc>(dlsym(handle, "Initialize"));
    auto finalize = reinterpret_cast<TPackageFinalizeProc>(dlsym(handle, "Finalize"));
    auto infoTable = reinterpret_cast<TGetPackageInfoTableProc>(dlsym(handle, "GetPackageInfoTable"));
    QStringList missing;
    if (!initialize)
        missing << QStringLiteral("Initialize");
    if (!finalize)
        missing << QStringLiteral("Finalize");
    if (!infoTable)
        missing << QStringLiteral("GetPackageInfoTable");
    if (!missing.isEmpty()) {
        // Initialize has not run yet, so no Finalize is owed.
        dlclose(handle);
        m_error = QCoreApplication::translate("TPackageLoader", "%1 is not a package: it lacks the entry point(s) %2.")
                      .arg(path, missing.join(QStringLiteral(", ")));
        return false;
    }
    initialize();
    m_handle = handle;
    m_finalize = finalize;
    m_infoTable = infoTable;
    qCInfo(lcPackage) << "loaded" << path;
    return true;
}

void TPackageLoader::Unload()
{
    if (!m_handle)
        return;
    // Finalize is code inside the library, so it has to run before dlclose may unmap it.
    m_finalize();
    dlclose(m_handle);
    qCInfo(lcPackage) << "unloaded" << m_path;
    m_handle = nullptr;
    m_finalize = nullptr;
    m_infoTable = nullptr;
}

const TPackageInfoTable* TPackageLoader::InfoTable() const
{
    return m_infoTable ? m_infoTable() : nullptr;
}

} // namespace lirk
