#pragma once
// The run-time class registry: screen classes findable by class name while their
// package is loaded. The host's menu names a screen by its class name and creates it
// through the factory registered here.

#include "host/LirkExport.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace lirk {

using TScreenFactory = std::function<QWidget*(QWidget* parent)>;

struct LIRK_EXPORT TRegisteredClass {
    QString name;
    const QMetaObject* metaObject = nullptr;
    TScreenFactory create;
};

class LIRK_EXPORT TClassRegistry {
public:
    static TClassRegistry& Instance();

    /// Registering the same class again is harmless; a different class under a name
    /// already taken is refused, so a package can never replace another's screen.
    bool Register(TRegisteredClass entry);
    /// With metaObject, only that class is withdrawn: a package whose registration was
    /// refused cannot take another package's screen away with it.
    bool Unregister(const QString& name, const QMetaObject* metaObject = nullptr);
    const TRegisteredClass* Find(const QString& name) const;
    /// Registered names in registration order.
    QStringList Names() const;

    /// nullptr when no class of that name is registered.
    QWidget* Create(const QString& name, QWidget* parent) const;

private:
    TClassRegistry() = default;
    QHash<QString, TRegisteredClass> m_classes;
    QStringList m_order;
};

template <class TScreen> bool RegisterClass()
{
    const QMetaObject* meta = &TScreen::staticMetaObject;
    return TClassRegistry::Instance().Register({ QString::fromLatin1(meta->className()), meta,
        [](QWidget* parent) -> QWidget* { return new TScreen(parent); } });
}

template <class TScreen> bool UnRegisterClass()
{
    const QMetaObject* meta = &TScreen::staticMetaObject;
    return TClassRegistry::Instance().Unregister(QString::fromLatin1(meta->className()), meta);
}

} // namespace lirk
