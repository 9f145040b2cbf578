// Copy to New Note: a rejected note done again. A new Open note on the same order takes the
// rejected note's header and lines (item, quantity, lot, expiry), each quantity cut to what
// the order line still allows now; order lines received in full meanwhile are left out.
#include "core/NoteStatus.h"
#include "grn/DesignHelpers.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "grn/TEditGridView.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/Messages.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TImageList.h"

#include <QAction>
#include <QMenu>

using namespace lirk;
using namespace lirk::Langresu;
using core::Currency;
using grn::design::Named;

namespace {

// What the new note takes of the rejected one's header: the order and how it is received.
constexpr const char16_t* kHeaderCopied[] = { u"po_id", u"po_no", u"vendor_name", u"cc_prj_id", u"cc_prj_no",
    u"delv_loc_id", u"curr_id", u"ex_rate", u"vat_perc", u"received_by", u"receive_name", u"delv_note_no" };

constexpr int kCopyToNewImage = 30;

struct CopiedLine {
    qint64 poDetId;
    Currency quantity;
    QVariant lot;
    QVariant expiry;
};

} // namespace

void TGoodsRecNotesFrm::BuildCopyToNewNote()
{
    actCopyToNew = Named(new QAction(QStringLiteral("Copy to New Note"), aclMain), "actCopyToNew");
    actCopyToNew->setEnabled(false);
    SetImageIndex(actCopyToNew, kCopyToNewImage);
    connect(actCopyToNew, &QAction::triggered, this, &TGoodsRecNotesFrm::actCopyToNewExecute);
    popAction->addSeparator();
    popAction->addAction(actCopyToNew);
    TranslateDockTools();
}

void TGoodsRecNotesFrm::actCopyToNewExecute()
{
    if (DataMode() != dmDetail || tblData->IsEmpty() || tblData->AsInteger(u"data_status") != core::note::Rejected)
        return;
    QVariantList header;
    for (const char16_t* field : kHeaderCopied)
        header << tblData->Value(field);
    std::vector<CopiedLine> lines;
    for (int row = 0; row < tblDet->RecordCount(); ++row) {
        const auto at = [&](const char16_t* field) { return tblDet->ValueAt(row, tblDet->FieldIndex(field)); };
        lines.push_back(
            { at(u"po_det_id").toLongLong(), Currency::fromNumber(at(u"qty_received").toDouble()).value_or(Currency()),
                at(u"prod_no"), at(u"expiry_date") });
    }

    // What the order allows now, before anything of the view changes.
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("po_id"), tblData->Value(u"po_id"), pdtInteger, ptQuery);
    if (!RestGet(
            grn::kOrderItemsPath, tblPoLines, std::move(params), nullptr, ErrorHandler(), nullptr, nullptr, true, true))
        return;
    QHash<qint64, int> orderRow;
    QHash<qint64, Currency> left;
    for (int row = 0; row < tblPoLines->RecordCount(); ++row) {
        const qint64 poDetId = tblPoLines->ValueAt(row, tblPoLines->FieldIndex(u"po_det_id")).toLongLong();
        orderRow.insert(poDetId, row);
        left.insert(poDetId,
            Currency::fromNumber(tblPoLines->ValueAt(row, tblPoLines->FieldIndex(u"qty")).toDouble())
                .value_or(Currency()));
    }
    // AddMode forgets the order's lines read for scans; they are kept for this copy.
    std::vector<QVariantList> orderLines(static_cast<size_t>(tblPoLines->RecordCount()));
    for (int row = 0; row < tblPoLines->RecordCount(); ++row)
        for (int field = 0; field < tblPoLines->FieldCount(); ++field)
            orderLines[static_cast<size_t>(row)] << tblPoLines->ValueAt(row, field);

    AddMode();
    int i = 0;
    for (const char16_t* field : kHeaderCopied)
        tblData->SetValue(field, header.at(i++));
    LoadDefAuth();

    bool cut = false;
    tblDet->DisableControls();
    for (const CopiedLine& line : lines) {
        const Currency allowed = std::min(line.quantity, left.value(line.poDetId));
        if (!orderRow.contains(line.poDetId) || allowed <= Currency()) {
            cut = true;
            continue;
        }
        cut = cut || allowed < line.quantity;
        left[line.poDetId] = left.value(line.poDetId).minus(allowed).value_or(Currency());
        if (!tblDet->Append())
            break;
        const QVariantList& order = orderLines[static_cast<size_t>(orderRow.value(line.poDetId))];
        for (int field = 0; field < tblPoLines->FieldCount(); ++field) {
            const QString name = tblPoLines->Field(field).Name();
            if (name != u"qty" && tblDet->FindField(name))
                tblDet->SetValue(name, order.at(field));
        }
        tblDet->SetCurrency(u"qty_received", allowed);
        tblDet->SetValue(u"qty_rejected", 0);
        tblDet->SetValue(u"prod_no", line.lot);
        tblDet->SetValue(u"expiry_date", line.expiry);
        if (!tblDet->Post()) {
            MsgErr(tblDet->LastError());
            tblDet->Cancel();
        }
    }
    tblDet->EnableControls();
    tblDet->First();
    CalculateData();
    UpdatePoNoEnabled();
    if (cut)
        MsgInfo(Text(_sMsgCopyCut));
}
