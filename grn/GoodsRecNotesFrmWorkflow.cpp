// The road of a note through its statuses: the action menu popAction, which workflow
// action is offered in which status (ActionRole), the direct status change the screen
// sends itself (Open, Release) and the approval hand-over (Inspection Complete, Review,
// Approve, Reject). The backend checks and takes every step; the screen only offers them
// by the note's status, through the steps table both share (core/NoteSteps.h). Create
// Inspection lives with the inspection.
#include "core/NoteSteps.h"
#include "core/StatusChange.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/rest/ParamText.h"
#include "host/ui/Messages.h"
#include "host/ui/TApproval.h"
#include "host/ui/TErrorHandler.h"

#include <QAction>
#include <QMenu>
#include <QUuid>
#include <utility>

using namespace lirk;
using namespace lirk::Langresu;
using namespace core::note;
using grn::kNoteStatusPath;

void TGoodsRecNotesFrm::BuildActionMenu()
{
    struct ItemDesign {
        QAction** item;
        const char* name;
        QAction* action; // nullptr: a separator
    };
    const ItemDesign items[] = {
        { &miOpen, "miOpen", actOpen },
        { &miRelease, "miRelease", actRelease },
        { nullptr, nullptr, nullptr },
        { &miInspection, "miInspection", actInspection },
        { &miColseInspect, "miColseInspect", actComplete },
        { nullptr, nullptr, nullptr },
        { &imRevise, "imRevise", actReview },
        { &imApprove, "imApprove", actApprove },
        { nullptr, nullptr, nullptr },
        { &miReject, "miReject", actReject },
    };
    for (const ItemDesign& d : items) {
        if (!d.action) {
            popAction->addSeparator();
            continue;
        }
        // An item of its own, bound to its action: caption, picture, tag and enabled state
        // follow the action, and choosing the item runs it.
        QAction* action = d.action;
        QAction* item = popAction->addAction(action->icon(), action->text());
        item->setObjectName(QLatin1String(d.name));
        item->setProperty("tag", action->property("tag"));
        item->setProperty("imageIndex", action->property("imageIndex"));
        item->setEnabled(action->isEnabled());
        connect(action, &QAction::changed, item, [item, action] {
            item->setText(action->text());
            item->setEnabled(action->isEnabled());
        });
        connect(item, &QAction::triggered, action, &QAction::trigger);
        *d.item = item;
    }
    connect(popAction, &QMenu::aboutToShow, this, &TGoodsRecNotesFrm::popActionPopup);
    // The print menu offers nothing of the workflow, but opening it sets the actions too.
    connect(popPrint, &QMenu::aboutToShow, this, &TGoodsRecNotesFrm::popActionPopup);
}

void TGoodsRecNotesFrm::ConnectWorkflowHandlers()
{
    connect(actOpen, &QAction::triggered, this, &TGoodsRecNotesFrm::actOpenExecute);
    connect(actRelease, &QAction::triggered, this, &TGoodsRecNotesFrm::actReleaseExecute);
    connect(actInspection, &QAction::triggered, this, &TGoodsRecNotesFrm::actInspectionExecute);
    connect(actComplete, &QAction::triggered, this, &TGoodsRecNotesFrm::actCompleteExecute);
    connect(actReview, &QAction::triggered, this, &TGoodsRecNotesFrm::actReviewExecute);
    connect(actApprove, &QAction::triggered, this, &TGoodsRecNotesFrm::actApproveExecute);
    connect(actReject, &QAction::triggered, this, &TGoodsRecNotesFrm::actRejectExecute);
}

std::optional<qint32> TGoodsRecNotesFrm::HeaderRecordId(const QString& field)
{
    // Checked as the REST routines check a path id: never wrapped or cut into another record's.
    const THttpParam param { field, tblData->Value(field), pdtInteger, ptPath };
    QString text;
    QString error;
    if (!ParamText(param, text, error)) {
        MsgErr(error);
        return std::nullopt;
    }
    return text.toInt();
}

void TGoodsRecNotesFrm::popActionPopup()
{
    ActionRole();
}

bool TGoodsRecNotesFrm::StepPermitted(QLatin1String step) const
{
    return !FAllowedSteps || FAllowedSteps->contains(step);
}

QString TGoodsRecNotesFrm::StepTakers(Step step) const
{
    if (step == Step::Open || step == Step::Release)
        return Text(_sHintClerkOrAdministrator);
    // The chain's rows of the step's kind name its people; a rejection is the step due.
    int kind = ApprovalStep;
    const int status = tblData->AsInteger(u"data_status");
    if (step == Step::Inspection || step == Step::Complete
        || (step == Step::Reject && (status == Released || status == InInspection)))
        kind = InspectionStep;
    else if (step == Step::Review || (step == Step::Reject && status == Inspected))
        kind = ReviewStep;
    QStringList people;
    const int typeField = tblAuth->FieldIndex(u"auth_type_id");
    const int nameField = tblAuth->FieldIndex(u"emp_name");
    for (int row = 0; typeField >= 0 && nameField >= 0 && row < tblAuth->RecordCount(); ++row) {
        const QString name = tblAuth->ValueAt(row, nameField).toString();
        if (tblAuth->ValueAt(row, typeField).toInt() == kind && !name.isEmpty() && !people.contains(name))
            people << name;
    }
    people << Text(_sHintAdministrator);
    return people.join(Text(_sHintOr));
}

void TGoodsRecNotesFrm::ActionRole()
{
    const std::pair<Step, QAction*> actions[] = { { Step::Open, actOpen }, { Step::Release, actRelease },
        { Step::Inspection, actInspection }, { Step::Complete, actComplete }, { Step::Review, actReview },
        { Step::Approve, actApprove }, { Step::Reject, actReject } };
    const char* const names[] = { "open", "release", "inspection", "complete", "review", "approve", "reject" };
    const int status = tblData->IsEmpty() ? 0 : tblData->AsInteger(u"data_status");
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        const auto& [step, action] = actions[i];
        const bool offered = stepAllowed(status, step);
        const bool permitted = tblData->IsEmpty() || StepPermitted(QLatin1String(names[i]));
        action->setEnabled(offered && permitted);
        // The action's own tooltip is kept aside while the step's takers stand in for it.
        if (!action->property("plainToolTip").isValid())
            action->setProperty("plainToolTip", action->toolTip());
        action->setToolTip(offered && !permitted ? Text(_sHintStepTakers).arg(StepTakers(step))
                                                 : action->property("plainToolTip").toString());
    }
    actCopyToNew->setEnabled(status == core::note::Rejected);
}

QByteArray TGoodsRecNotesFrm::NoteSnapshot() const
{
    return tblData->ToJsonObject() + '\n' + tblDet->ToJsonArray();
}

void TGoodsRecNotesFrm::RememberEditedNote()
{
    FEditedNote = NoteSnapshot();
    FEditKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool TGoodsRecNotesFrm::SettleEditsBeforeStep()
{
    if (DataMode() != dmAdd && DataMode() != dmEdit)
        return true;
    PostPendingLine();
    if (DataMode() == dmEdit && NoteSnapshot() == FEditedNote)
        return true;
    switch (MsgConfirm(Text(_sMsgSaveChangesFirst), mbYes | mbNo | mbCancel, Text(_sLabelSave), Text(_sLabelDiscard))) {
    case mrYes: {
        // A new note takes its steps once it is opened from the list.
        const bool adding = DataMode() == dmAdd;
        return SaveNote() && !adding;
    }
    case mrNo:
        DiscardEdits();
        return true;
    default:
        return false;
    }
}

void TGoodsRecNotesFrm::actOpenExecute()
{
    if (SettleEditsBeforeStep())
        UpdateDataStatus(Open);
}

void TGoodsRecNotesFrm::actReleaseExecute()
{
    if (SettleEditsBeforeStep())
        UpdateDataStatus(Released);
}

void TGoodsRecNotesFrm::UpdateDataStatus(qint32 ADataStatus)
{
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("grn_id"), tblData->Value(u"grn_id"), pdtInteger, ptPath);
    // The status the clerk saw goes with it: a Release pressed on a view the note has left is refused.
    const StatusChange change = StatusChange::direct(ADataStatus, tblData->AsInteger(u"data_status"));
    const QByteArray body = change.toJson();
    params->AddHeaderParam(QStringLiteral("Idempotency-Key"),
        FStepKey.For("PATCH status " + tblData->AsString(u"grn_id").toUtf8() + '\n' + body));
    RestPatch(
        kNoteStatusPath, QString::fromUtf8(body), std::move(params), ErrorHandler(),
        [this, ADataStatus](const TRestResponse&) {
            FStepKey.Settle(nullptr);
            if (ADataStatus == Open)
                MsgInfo(miDataOpened);
            else if (ADataStatus == Released)
                MsgInfo(miDataReleased);
            else
                MsgInfo(Text(_sMsgCompleted));
            BrowseMode();
        },
        [this](const TRestError& error) { FStepKey.Settle(&error); }, true, true);
}

void TGoodsRecNotesFrm::actCompleteExecute()
{
    if (SettleEditsBeforeStep())
        HandOverApproval(true, QString(), _sMsgCompleted);
}

void TGoodsRecNotesFrm::actReviewExecute()
{
    if (SettleEditsBeforeStep())
        HandOverApproval(true, Text(_sLabelReview), _sMsgReviewed);
}

void TGoodsRecNotesFrm::actApproveExecute()
{
    if (SettleEditsBeforeStep())
        HandOverApproval(true, QString(), _sMsgApproved);
}

void TGoodsRecNotesFrm::actRejectExecute()
{
    if (SettleEditsBeforeStep())
        HandOverApproval(false, QString(), std::nullopt);
}

void TGoodsRecNotesFrm::HandOverApproval(bool approve, const QString& approvalName, std::optional<TTextId> doneMessage)
{
    const std::optional<qint32> grnId = HeaderRecordId(QStringLiteral("grn_id"));
    if (!grnId)
        return;
    auto approval = std::make_unique<TApproval>();
    approval->Url = kNoteStatusPath;
    approval->RefIdParam = QStringLiteral("grn_id");
    approval->TrCode = tblData->AsString(u"tr_code");
    approval->TrRefId = *grnId;
    if (!approvalName.isEmpty())
        approval->ApprovalName = approvalName;
    approval->TrNo = tblData->AsString(u"grn_no");
    approval->FromStatus = tblData->AsInteger(u"data_status");
    approval->RetryKey = &FStepKey;
    const bool done = approve ? approval->Approve() : approval->Reject();
    approval.reset();
    if (!done)
        return;
    if (doneMessage)
        MsgInfo(Text(*doneMessage));
    BrowseMode();
}
