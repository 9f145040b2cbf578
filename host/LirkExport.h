#pragma once
// LIRK_EXPORT marks what liblirk.so offers to the package, the shell and the tests; the
// library is built with hidden visibility, so everything else in it stays inside.

#include <QtCore/qglobal.h>

#if defined(LIRK_BUILDING_LIBRARY)
#define LIRK_EXPORT Q_DECL_EXPORT
#else
#define LIRK_EXPORT Q_DECL_IMPORT
#endif
