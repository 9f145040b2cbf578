#pragma once
// Small helpers the screen's design sources share; not API.

#include <QLatin1String>
#include <QObject>

namespace grn::design {

/// Gives a component its name, as every component of the screen carries one.
template <class TObject> TObject* Named(TObject* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace grn::design
