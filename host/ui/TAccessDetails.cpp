/*
 * Holds a list of widgets with one action per data mode and carries out a single column of that
 * table at a time. Apply walks the entries, each entry looks up its action through ModeColumn, and
 * the result shows, hides, enables or disables its widget.
 */
#include "host/ui/TAccessDetails.h"

#include "host/ui/TLayoutGroup.h"

namespace lirk {

const TControlAction* TAccessEntry::ActionFor(TDataMode mode) const
{
    const int column = TAccessDetails::ModeColumn(mode);
    return column < 0 ? nullptr : &Actions[static_cast<std::size_t>(column)];
}

int TAccessDetails::ModeColumn(TDataMode mode)
{
    // The index found here also indexes Actions, so kAccessModes and the brace lists in both
    // AddControl overloads must keep one order: dmEdit is third in each, giving column 2.
    for (std::size_t i = 0; i < kAccessModes.size(); ++i)
        if (kAccessModes[i] == mode)
            return static_cast<int>(i);
    return -1;
}

void TAccessDetails::AddControl(const QString& group, QWidget* control, TControlAction browse, TControlAction add,
    TControlAction edit, TControlAction detail, TControlAction custom1, TControlAction custom2)
{
    m_entries.append({ group, control, false, { browse, add, edit, detail, custom1, custom2 } });
}

void TAccessDetails::AddControl(const QString& group, TLayoutGroup* layoutGroup, TControlAction browse,
    TControlAction add, TControlAction edit, TControlAction detail, TControlAction custom1, TControlAction custom2)
{
    m_entries.append({ group, layoutGroup, true, { browse, add, edit, detail, custom1, custom2 } });
}

void TAccessDetails::Apply(TDataMode mode) const
{
    for (const TAccessEntry& entry : m_entries) {
        const TControlAction* action = entry.ActionFor(mode);
        if (!action || !entry.Object)
            continue;
        // An action sets visibility or the enabled state and leaves the other as it was, so a
        // control hidden in one mode comes back only where another mode says caVisible.
        switch (*action) {
        case caVisible:
            entry.Object->setVisible(true);
            break;
        case caHidden:
            entry.Object->setVisible(false);
            break;
        case caEnabled:
            entry.Object->setEnabled(true);
            break;
        case caDisabled:
            entry.Object->setEnabled(false);
            break;
        }
    }
}

} // namespace lirk
