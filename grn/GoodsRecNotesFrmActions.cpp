// The action list aclMain of the goods receipt notes screen and the toolbar buttons that
// carry its actions. Every action starts enabled; its image is an index into the host's small
// image list, kept as the property "imageIndex"; the workflow actions carry the status they
// lead to as the property "tag". The keys of the daily work are shortcuts of their actions
// (a tool tip names each): an action's shortcut works while a button showing it is visible
// and enabled, so the mode decides which keys do something.
#include "grn/GoodsRecNotesFrmU.h"
#include "host/ui/TImageList.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

namespace {

struct ActionDesign {
    QAction** action;
    const char* name;
    const char* caption;
    int imageIndex;
    int tag; // 0: none
};

} // namespace

void TGoodsRecNotesFrm::BuildActions()
{
    aclMain = new QObject(this);
    aclMain->setObjectName(QStringLiteral("aclMain"));

    const ActionDesign design[] = {
        { &actAdd, "actAdd", "Add", 1, 0 },
        { &actEdit, "actEdit", "Edit", 2, 0 },
        { &actDelete, "actDelete", "Delete", 3, 0 },
        { &actDetail, "actDetail", "Detail", 10, 0 },
        { &actSave, "actSave", "Save", 8, 0 },
        { &actCancel, "actCancel", "Cancel", 9, 0 },
        { &actBack, "actBack", "Back", 7, 0 },
        { &actAddNewItem, "actAddNewItem", "Add Item", 1, 0 },
        { &actDeleteItem, "actDeleteItem", "Delete Item", 3, 0 },
        { &actAction, "actAction", "Action", 12, 0 },
        { &actViewLogs, "actViewLogs", "View Logs", 17, 0 },
        { &actOpen, "actOpen", "Open", 26, 1 },
        { &actRelease, "actRelease", "Release", 22, 2 },
        { &actInspection, "actInspection", "Create Inspection", 24, 3 },
        { &actComplete, "actComplete", "Inspection Complete", 11, 4 },
        { &actReview, "actReview", "Review", 27, 5 },
        { &actApprove, "actApprove", "Approve", 13, 6 },
        { &actReject, "actReject", "Reject", 9, 7 },
        { &actTrackStatus, "actTrackStatus", "Track Status", 18, 0 },
        { &actPrint, "actPrint", "Print", 28, 0 },
        { &actTrans, "actTrans", "Transaction", 28, 0 },
        { &actMaterial, "actMaterial", "actMaterial", 28, 0 },
    };
    for (const ActionDesign& d : design) {
        auto* action = new QAction(QString::fromLatin1(d.caption), aclMain);
        action->setObjectName(QLatin1String(d.name));
        lirk::SetImageIndex(action, d.imageIndex);
        if (d.tag != 0)
            action->setProperty("tag", d.tag);
        *d.action = action;
    }

    actAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    actEdit->setShortcut(QKeySequence(Qt::Key_F2));
    actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Del belongs to the line grid (and its button), not to every editor of the screen.
    actDeleteItem->setShortcut(QKeySequence(Qt::Key_Delete));
    actDeleteItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    // F5 is no button's: the screen itself carries it, for whichever list is showing.
    actReload = new QAction(aclMain);
    actReload->setObjectName(QStringLiteral("actReload"));
    actReload->setShortcut(QKeySequence(Qt::Key_F5));
    actReload->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actReload);

    connect(actBack, &QAction::triggered, this, &TGoodsRecNotesFrm::BrowseMode);
}

void TGoodsRecNotesFrm::BindToolbar()
{
    const std::pair<QToolButton*, QAction*> bindings[] = {
        { btnBack, actBack },
        { btnAdd, actAdd },
        { btnEdit, actEdit },
        { btnDelete, actDelete },
        { btnInspect, actInspection },
        { btnComplete, actComplete },
        { btnAction, actAction },
        { btnSave, actSave },
        { btnCancel, actCancel },
        { btnPrint, actPrint },
    };
    for (const auto& [button, action] : bindings) {
        // setDefaultAction takes over the button's menu; the drop-down buttons keep theirs.
        QMenu* dropDown = button->menu();
        button->setDefaultAction(action);
        if (dropDown)
            button->setMenu(dropDown);
    }
}
