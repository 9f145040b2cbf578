// One goods receipt note between the screen and the backend: the load into tblData, tblDet
// and tblAuth, the save (create or update) and the delete. Every follow-up runs in the
// request's completion, which runs only after success; a failed request leaves the mode
// and the record sets as they were, so the clerk can correct and try again.
#include "core/NoteStatus.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "grn/TEditValidation.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/Messages.h"
#include "host/ui/TErrorHandler.h"

#include <QJsonArray>
#include <QToolButton>
#include <memory>

using namespace lirk;
using namespace grn;

namespace {

std::unique_ptr<THttpParams> NoteIdParam(const QVariant& grnId)
{
    auto params = std::make_unique<THttpParams>();
    // Handed on as held: the routine sends it as a 32-bit integer, and refuses a null id
    // or one that does not fit rather than send another note's.
    params->AddParam(QStringLiteral("grn_id"), grnId, pdtInteger, ptPath);
    return params;
}

/// A taken save answers the stored note; an answer that cannot be read says nothing of
/// whether the note was saved.
bool AnswerUnreadable(const TRestResponse& response)
{
    if (response.ToJson().isObject())
        return false;
    MsgErr(Langresu::Text(Langresu::_sMsgSaveAnswerUnreadable));
    return true;
}

} // namespace

bool TGoodsRecNotesFrm::LoadDetail(qint64 AGrnId, bool AIsReadonly, const std::function<void()>& AOnLoaded)
{
    auto tables = std::make_unique<TTableList>();
    tables->AddTable(QStringLiteral("master"), tblData, ttMaster);
    tables->AddTable(QStringLiteral("details"), tblDet, ttDetail);
    tables->AddTable(QStringLiteral("auth"), tblAuth, ttDetail);
    return RestGetDetail(
        kNotePath, std::move(tables), AIsReadonly, NoteIdParam(AGrnId), ErrorHandler(),
        [this, AOnLoaded](const TRestResponse& response) {
            const QJsonValue allowed = response.Member(QStringLiteral("allowed_steps"));
            FAllowedSteps.reset();
            if (allowed.isArray()) {
                FAllowedSteps.emplace();
                for (const QJsonValue step : allowed.toArray())
                    FAllowedSteps->append(step.toString());
            }
            // The lines read the header's rate: work them out against the note just loaded.
            tblDet->RecalcFields();
            for (TEditValidation* validation :
                { FPoNoValidation, FLocValidation, FReceivedValidation, FInspectValidation })
                validation->Reset();
            if (AOnLoaded)
                AOnLoaded();
            ShowInspectionButtons();
            ShowEditButtons();
            InspectionRole();
            // The toolbar's Create Inspection and Inspection Complete follow the note on
            // screen, not the note of the last menu opened.
            ActionRole();
        },
        nullptr, true, true);
}

void TGoodsRecNotesFrm::ShowInspectionButtons()
{
    // Only the detail view offers them: in the edit view the inspection is first saved.
    const int status = tblData->AsInteger(u"data_status");
    const bool viewing = DataMode() == dmDetail;
    btnInspect->setVisible(viewing && status == core::note::Released);
    btnComplete->setVisible(viewing && status == core::note::InInspection);
}

void TGoodsRecNotesFrm::actSaveExecute()
{
    SaveNote();
}

bool TGoodsRecNotesFrm::SaveNote()
{
    if (!FormValidation())
        return false;
    return DataMode() == dmAdd ? InsertData() : UpdateData();
}

bool TGoodsRecNotesFrm::InsertData()
{
    auto tables = std::make_unique<TTableList>();
    tables->AddTable(QStringLiteral("master"), tblData, ttMaster);
    tables->AddTable(QStringLiteral("details"), tblDet, ttDetail);
    tables->AddTable(QStringLiteral("auth"), tblAuth, ttDetail);
    // The same key for every attempt at this note: when an answer was lost, the backend
    // answers the repeated Save with the note it already made.
    auto params = std::make_unique<THttpParams>();
    params->AddHeaderParam(QStringLiteral("Idempotency-Key"), FCreateKey);
    bool readable = true;
    const bool sent = RestPost(
        kNotesPath, std::move(tables), std::move(params), ErrorHandler(),
        [this, &readable](const TRestResponse& response) {
            // The form stays as typed and the key is kept: Save again is answered with the
            // note already made, if it was.
            readable = !AnswerUnreadable(response);
            if (!readable)
                return;
            FCreateKey.clear();
            if (response.HeaderValue("Idempotent-Replayed") == QLatin1String("true"))
                MsgInfo(Langresu::Text(Langresu::_sMsgSavedByEarlierAttempt));
            else
                MsgInfo(miDataSaved);
            BrowseMode();
        },
        nullptr, true, true);
    return sent && readable;
}

bool TGoodsRecNotesFrm::UpdateData()
{
    // The authorization rows travel only with the creating request.
    auto tables = std::make_unique<TTableList>();
    tables->AddTable(QStringLiteral("master"), tblData, ttMaster);
    tables->AddTable(QStringLiteral("details"), tblDet, ttDetail);
    // The header carries the date_upd it was loaded with, so the backend refuses to write
    // over a change someone else saved meanwhile (TNoteErrorHandler tells the clerk).
    // One key for every attempt at this edit, as for a create: a backend that keeps keys
    // for edits answers a repeated Save with the edit already made.
    auto params = NoteIdParam(tblData->Value(u"grn_id"));
    if (!FEditKey.isEmpty())
        params->AddHeaderParam(QStringLiteral("Idempotency-Key"), FEditKey);
    bool readable = true;
    const bool sent = RestPatch(
        kNotePath, std::move(tables), std::move(params), ErrorHandler(),
        [this, &readable](const TRestResponse& response) {
            readable = !AnswerUnreadable(response);
            if (!readable)
                return;
            FEditKey.clear();
            MsgInfo(miDataSaved);
            BrowseMode();
        },
        nullptr, true, true);
    return sent && readable;
}

void TGoodsRecNotesFrm::actDeleteExecute()
{
    if (tblData->IsEmpty())
        return;
    if (MsgConfirm(mcDeleteData) == mrNo)
        return;
    DeleteData();
}

void TGoodsRecNotesFrm::DeleteData()
{
    // The note's own id: the order's id would name another note, or every note of the order.
    auto params = NoteIdParam(tblData->Value(u"grn_id"));
    params->AddHeaderParam(
        QStringLiteral("Idempotency-Key"), FStepKey.For("DELETE " + tblData->AsString(u"grn_id").toUtf8()));
    RestDelete(
        kNotePath, std::move(params), ErrorHandler(),
        [this](const TRestResponse&) {
            FStepKey.Settle(nullptr);
            MsgInfo(miDataDeleted);
            BrowseMode();
        },
        [this](const TRestError& error) { FStepKey.Settle(&error); }, true, true);
}
