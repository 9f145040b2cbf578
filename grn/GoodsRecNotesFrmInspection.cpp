// Create Inspection: asked, sent, and the note, now in inspection, reopened for editing
// with the received quantities locked. The inspection itself (date, note, rejected
// quantities, item statuses) is saved with the ordinary save; Inspection Complete is an
// approval step of the workflow.
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "grn/TEditGridView.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/Messages.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TLayoutItem.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

// Runs the step in order: pending edits are settled, the clerk confirms, and the request goes out.
// A false from SettleEditsBeforeStep ends it before the question is asked.
void TGoodsRecNotesFrm::actInspectionExecute()
{
    if (!SettleEditsBeforeStep())
        return;
    if (MsgConfirm(Text(_sMsgInspectConfirm), mbYes | mbNo) == mrNo)
        return;
    CreateInspection();
}

// Sends the note's order as a PATCH and, on success, reloads the note and sets the screen up for
// editing in the reload's callback, so the edit state is applied to the loaded record. A note
// without a po_id sends nothing.
void TGoodsRecNotesFrm::CreateInspection()
{
    const std::optional<qint32> poId = HeaderRecordId(QStringLiteral("po_id"));
    if (!poId)
        return;
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("grn_id"), tblData->Value(u"grn_id"), pdtInteger, ptPath);
    const QJsonObject object { { QStringLiteral("po_id"), *poId },
        { QStringLiteral("po_no"), tblData->AsString(u"po_no") } };
    // Serialized once, so the key below is made from the same text that is sent.
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // The key text joins the step, the note id and the body: another note or another order gives a
    // different text.
    params->AddHeaderParam(QStringLiteral("Idempotency-Key"),
        FStepKey.For("PATCH inspection " + tblData->AsString(u"grn_id").toUtf8() + '\n' + body));
    RestPatch(
        grn::kNoteInspectionPath, QString::fromUtf8(body), std::move(params), ErrorHandler(),
        [this](const TRestResponse&) {
            // Both outcomes settle the key: null here for success, the error itself in the failure
            // handler.
            FStepKey.Settle(nullptr);
            MsgInfo(Text(_sMsgInspect));
            const std::optional<qint64> grnId = CurrentListGrnId();
            // The list's current note is loaded; with none, the id comes from tblData.
            LoadDetail(grnId ? *grnId : tblData->AsLargeInt(u"grn_id"), false, [this] {
                SetDataMode(dmEdit);
                ShowPoNoChoosable();
                pcForm->setCurrentWidget(tabDetail);
                lytDetItemButtons->show();
                btnSave->setEnabled(true);
                itmReceived->setEnabled(true);
                tblData->Edit();
                if (!tblDet->IsEmpty())
                    tblDet->Edit();
                SetHeaderCaption(QStringLiteral("/") + Text(_sLabelEdit));
                tvDet->SetColumnEditable(tvDetqty, false);
                // The inspected lines stay those of the note's order.
                edtPoNo->setEnabled(false);
                btnAddItem->hide();
                // Comes after the records enter edit mode, since HasUnsavedEdits compares the note
                // with the remembered state.
                RememberEditedNote();
                UpdateDockTools();
            });
        },
        [this](const TRestError& error) { FStepKey.Settle(&error); }, true, true);
}
