// The keyboard of the goods receipt notes screen: Enter on the note list opens the current
// note, F5 reloads the list that shows, Ctrl+P opens the print menu, Del deletes the line
// under the cursor, Esc and Cancel ask before throwing typed edits away, and Tab goes round
// the list pages in the order the clerk sees them: toolbar, search and filters, grid.
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/TEditGridView.h"
#include "host/data/TRecordSet.h"
#include "host/ui/Messages.h"
#include "host/ui/TGridView.h"
#include "host/ui/TLayoutGroup.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

using namespace lirk;

namespace {

bool TakesTabFocus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy();
}

/// The widgets of the container that Tab may reach, left to right as they stand.
QList<QWidget*> TabStops(QWidget* container, const QWidget* screen)
{
    QList<QWidget*> stops;
    for (QWidget* widget : container->findChildren<QWidget*>())
        if (TakesTabFocus(widget))
            stops.append(widget);
    std::stable_sort(stops.begin(), stops.end(), [screen](const QWidget* a, const QWidget* b) {
        return a->mapTo(screen, QPoint(0, 0)).x() < b->mapTo(screen, QPoint(0, 0)).x();
    });
    return stops;
}

} // namespace

void TGoodsRecNotesFrm::ConnectKeyboardHandlers()
{
    // Tab on the note list leaves it for the toolbar; the rows are gone through with the arrows.
    tvData->setTabKeyNavigation(false);
    tvPrStatus->setTabKeyNavigation(false);

    actOpenCurrent = new QAction(tvData);
    actOpenCurrent->setObjectName(QStringLiteral("actOpenCurrent"));
    actOpenCurrent->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
    actOpenCurrent->setShortcutContext(Qt::WidgetShortcut);
    tvData->addAction(actOpenCurrent);
    connect(actOpenCurrent, &QAction::triggered, this, &TGoodsRecNotesFrm::DetailMode);

    tvDet->addAction(actDeleteItem);

    connect(actReload, &QAction::triggered, this, &TGoodsRecNotesFrm::ReloadShownList);
}

void TGoodsRecNotesFrm::actPrintExecute()
{
    // Reached by Ctrl+P only: a click on the button opens its menu itself.
    if (btnPrint->isVisible() && btnPrint->isEnabled())
        popPrint->popup(btnPrint->mapToGlobal(QPoint(0, btnPrint->height())));
}

bool TGoodsRecNotesFrm::HasUnsavedEdits()
{
    if (DataMode() != dmAdd && DataMode() != dmEdit)
        return false;
    tvDet->PostEditor();
    return NoteSnapshot() != FEditedNote;
}

bool TGoodsRecNotesFrm::MayDropEdits()
{
    return !HasUnsavedEdits() || MsgConfirm(mcCancelChanges) != mrNo;
}

void TGoodsRecNotesFrm::actCancelExecute()
{
    if (MayDropEdits())
        DiscardEdits();
}

QList<QWidget*> TGoodsRecNotesFrm::ListTabCycle() const
{
    QWidget* filters = nullptr;
    QWidget* grid = nullptr;
    if (pcForm->currentWidget() == tabBrowse) {
        filters = lytFilterB;
        grid = tvData;
    } else if (pcForm->currentWidget() == tabStatus) {
        filters = lytFilterStatus;
        grid = tvPrStatus;
    } else {
        return {};
    }
    QList<QWidget*> cycle = TabStops(cxGroupBox1, this);
    cycle += TabStops(filters, this);
    if (TakesTabFocus(grid))
        cycle.append(grid);
    return cycle;
}

bool TGoodsRecNotesFrm::focusNextPrevChild(bool next)
{
    const QList<QWidget*> cycle = ListTabCycle();
    if (cycle.isEmpty())
        return TBaseChildFrm::focusNextPrevChild(next);
    qsizetype at = -1;
    for (QWidget* focus = focusWidget(); focus && at < 0 && focus != this; focus = focus->parentWidget())
        at = cycle.indexOf(focus);
    const qsizetype count = cycle.size();
    const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    cycle[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
