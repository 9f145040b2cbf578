// Create Inspection: asked, sent, and the note, now in inspection, reopened for editing
// with the received quantities locked. The inspection itself (date, note, rejected
// quantities, item statuses) is saved with the ordinary save; Inspection Complete is an
// approval step of the workflow.
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/TEditGridView.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/Messages.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TLayoutItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

namespace {

const QString kInspectionPath = QStringLiteral("/vek/v1/trans/grn/{grn_id}/inspection");

QString JsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

void TGoodsRecNotesFrm::actInspectionExecute()
{
    if (MsgConfirm(Text(_sMsgInspectConfirm), mbYes | mbNo) == mrNo)
        return;
    CreateInspection();
}

void TGoodsRecNotesFrm::CreateInspection()
{
    const std::optional<qint32> poId = HeaderRecordId(QStringLiteral("po_id"));
    if (!poId)
        return;
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("grn_id"), tblData->Value(u"grn_id"), pdtInteger, ptPath);
    const QString body
        = QStringLiteral("{\"po_id\":%1,\"po_no\":%2}").arg(*poId).arg(JsonString(tblData->AsString(u"po_no")));
    RestPatch(
        kInspectionPath, body, std::move(params), ErrorHandler,
        [this](const TRestResponse&) {
            MsgInfo(Text(_sMsgInspect));
            const std::optional<qint64> grnId = CurrentListGrnId();
            LoadDetail(grnId ? *grnId : tblData->AsLargeInt(u"grn_id"), false, [this] {
                SetDataMode(dmEdit);
                pcForm->setCurrentWidget(tabDetail);
                lytDetItemButtons->show();
                btnSave->setEnabled(true);
                itmReceived->setEnabled(true);
                tblData->Edit();
                if (!tblDet->IsEmpty())
                    tblDet->Edit();
                SetHeaderCaption(QStringLiteral("/") + Text(_sLabelEdit));
                tvDet->SetColumnEditable(tvDetqty, false);
            });
        },
        nullptr, true, true);
}
