/*
 * Holds one shared table of screen factories, looked up by class name. A hash answers lookups and
 * a list beside it keeps registration order, so Register and Unregister must change both together;
 * Create goes through Find and calls the stored factory.
 */
#include "host/registry/TClassRegistry.h"

#include <QLoggingCategory>

namespace lirk {

Q_LOGGING_CATEGORY(lcRegistry, "lirk.registry", QtWarningMsg)

TClassRegistry& TClassRegistry::Instance()
{
    static TClassRegistry registry;
    return registry;
}

bool TClassRegistry::Register(TRegisteredClass entry)
{
    if (entry.name.isEmpty() || !entry.create)
        return false;
    if (const auto it = m_classes.constFind(entry.name); it != m_classes.constEnd()) {
        if (it->metaObject == entry.metaObject)
            return true;
        qCWarning(lcRegistry) << "A different class is already registered as" << entry.name;
        return false;
    }
    m_order.append(entry.name);
    m_classes.insert(entry.name, std::move(entry));
    return true;
}

bool TClassRegistry::Unregister(const QString& name, const QMetaObject* metaObject)
{
    const auto it = m_classes.constFind(name);
    if (it == m_classes.constEnd() || (metaObject && it->metaObject != metaObject))
        return false;
    m_classes.erase(it);
    m_order.removeOne(name);
    return true;
}

const TRegisteredClass* TClassRegistry::Find(const QString& name) const
{
    const auto it = m_classes.constFind(name);
    // The pointer leads into m_classes, so a later Register or Unregister can leave it dangling;
    // use it at once and do not store it.
    return it == m_classes.constEnd() ? nullptr : &*it;
}

QStringList TClassRegistry::Names() const
{
    return m_order;
}

QWidget* TClassRegistry::Create(const QString& name, QWidget* parent) const
{
    const TRegisteredClass* entry = Find(name);
    return entry ? entry->create(parent) : nullptr;
}

} // namespace lirk
