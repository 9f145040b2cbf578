#pragma once
// TAccessDetails: which controls a screen shows or enables in which data mode. A screen
// registers each control once with one action per mode; setting the screen's data mode
// applies the actions of that mode. dmDelete has no column: applying it changes nothing.
// A control destroyed meanwhile is skipped.

#include "host/LirkExport.h"
#include "host/ui/TDataMode.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

namespace lirk {

class TLayoutGroup;

/// The modes that carry an action, in registration order.
inline constexpr std::array<TDataMode, 6> kAccessModes { dmBrowse, dmAdd, dmEdit, dmDetail, dmCustom1, dmCustom2 };

struct LIRK_EXPORT TAccessEntry {
    QString Group;
    QPointer<QWidget> Object;
    bool IsLayoutGroup = false;
    std::array<TControlAction, 6> Actions {}; // in the order of kAccessModes

    /// The action for a mode; empty for dmDelete.
    const TControlAction* ActionFor(TDataMode mode) const;
};

class LIRK_EXPORT TAccessDetails {
public:
    void AddControl(const QString& group, QWidget* control, TControlAction browse, TControlAction add,
        TControlAction edit, TControlAction detail, TControlAction custom1, TControlAction custom2);
    void AddControl(const QString& group, TLayoutGroup* layoutGroup, TControlAction browse, TControlAction add,
        TControlAction edit, TControlAction detail, TControlAction custom1, TControlAction custom2);

    /// Applies every registration, in registration order.
    void Apply(TDataMode mode) const;

    int count() const { return static_cast<int>(m_entries.size()); }
    const TAccessEntry& entry(int index) const { return m_entries.at(index); }
    void Clear() { m_entries.clear(); }

    /// Index into TAccessEntry::Actions, -1 for a mode without a column (dmDelete).
    static int ModeColumn(TDataMode mode);

private:
    QList<TAccessEntry> m_entries;
};

} // namespace lirk
