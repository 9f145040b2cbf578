// Labels for what a note received (Print → Labels, grn_labels.fr3): the label rows tblLabels
// with their report repLabels, made one per note line or one per received unit, each with the
// GS1 element string its barcode encodes (the item's GTIN from the order's lines).
#include "core/Gs1Scan.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportDataSet.h"
#include "host/rest/Datautilsu.h"
#include "host/rest/THttpParams.h"
#include "host/ui/Messages.h"
#include "host/ui/TErrorHandler.h"

#include <QHash>

using namespace lirk;
using namespace lirk::Langresu;

namespace {

// Past this a print is a mistake (a per-unit print of a bulk line) rather than a roll of labels.
constexpr qint64 kMostLabels = 2000;

struct LabelLine {
    QString itemCode;
    QString itemName;
    QString uomName;
    QString lot;
    QDate expiry;
    QString gtin;
    core::Quantity qty;
};

std::optional<qint64> WholeCount(core::Quantity qty)
{
    if (qty.units() % core::Quantity::kScale != 0)
        return std::nullopt;
    return qty.units() / core::Quantity::kScale;
}

} // namespace

void TGoodsRecNotesFrm::BuildLabels()
{
    tblLabels = new TRecordSet(this);
    tblLabels->setObjectName(QStringLiteral("tblLabels"));
    tblLabels->SetCheckRequired(false);
    tblLabels->AddField(QStringLiteral("item_code"), TFieldType::String, 30);
    tblLabels->AddField(QStringLiteral("item_name"), TFieldType::String, 255);
    tblLabels->AddField(QStringLiteral("uom_name"), TFieldType::String, 50);
    tblLabels->AddField(QStringLiteral("prod_no"), TFieldType::String, 255);
    tblLabels->AddField(QStringLiteral("expiry_date"), TFieldType::Date);
    tblLabels->AddField(QStringLiteral("qty"), TFieldType::Quantity);
    tblLabels->AddField(QStringLiteral("gs1"), TFieldType::String, 120);
    tblLabels->Open();
    repLabels = new TReportComponent(this);
    repLabels->setObjectName(QStringLiteral("repLabels"));
    repLabels->AddDataSet(new TReportDataSet(QStringLiteral("fdsLabels"), tblLabels, repLabels));
}

void TGoodsRecNotesFrm::actLabelsExecute(bool perUnit)
{
    repLabels->SetVariable(QStringLiteral("memLot"), Text(_sLabelLabelLot));
    repLabels->SetVariable(QStringLiteral("memExpiry"), Text(_sLabelLabelExpiry));
    PrintNote(
        QStringLiteral("grn_labels.fr3"), [this, perUnit] { return FillLabels(perUnit); }, repLabels);
}

bool TGoodsRecNotesFrm::FillLabels(bool perUnit)
{
    // The note's lines carry no barcode; the order's lines do, as the item's GTIN.
    TRecordSet orderLines;
    orderLines.SetCheckRequired(false);
    orderLines.AddField(QStringLiteral("po_det_id"), TFieldType::LargeInt);
    orderLines.AddField(QStringLiteral("barcode"), TFieldType::String, 14);
    orderLines.Open();
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("po_id"), tblData->Value(u"po_id"), pdtInteger, ptQuery);
    if (!RestGet(grn::kOrderItemsPath, &orderLines, std::move(params), nullptr, ErrorHandler()))
        return false;
    QHash<qint64, QString> gtinOfOrderLine;
    const int lineIdField = orderLines.FieldIndex(u"po_det_id");
    const int barcodeField = orderLines.FieldIndex(u"barcode");
    for (int row = 0; row < orderLines.RecordCount(); ++row)
        gtinOfOrderLine.insert(
            orderLines.ValueAt(row, lineIdField).toLongLong(), orderLines.ValueAt(row, barcodeField).toString());

    std::vector<LabelLine> lines;
    qint64 labels = 0;
    const int current = tblDet->RecNo();
    for (int row = 0; row < tblDet->RecordCount() && tblDet->SetRecNo(row); ++row) {
        const core::Quantity qty = tblDet->AsCurrency(u"qty_received");
        if (qty.units() <= 0)
            continue;
        lines.push_back({ tblDet->AsString(u"item_code"), tblDet->AsString(u"item_name"), tblDet->AsString(u"uom_name"),
            tblDet->AsString(u"prod_no"), tblDet->AsDate(u"expiry_date"),
            gtinOfOrderLine.value(tblDet->AsLargeInt(u"po_det_id")), qty });
        // A quantity that is no whole count (kilograms, metres) has no units to label one by one.
        const std::optional<qint64> units = WholeCount(qty);
        labels += perUnit && units ? *units : 1;
    }
    if (current >= 0)
        tblDet->SetRecNo(current);
    if (lines.empty()) {
        MsgErr(Text(_sMsgNoLabels));
        return false;
    }
    if (labels > kMostLabels) {
        MsgErr(Text(_sMsgTooManyLabels).arg(labels).arg(kMostLabels));
        return false;
    }

    tblLabels->Close();
    tblLabels->Open();
    const auto append = [this](const LabelLine& line, core::Quantity qty, std::optional<qint64> count) {
        // A lot GS1 cannot carry (a space, past 20 characters) prints on the label, not in the code.
        const bool lotFits
            = line.lot.size() <= 20 && !core::gs1::elementString(QStringLiteral("(10)") + line.lot).isEmpty();
        const core::gs1::LabelElements elements { line.gtin,
            line.expiry.isValid() ? std::optional<QDate>(line.expiry) : std::nullopt, lotFits ? line.lot : QString(),
            count };
        tblLabels->Append();
        tblLabels->SetValue(u"item_code", line.itemCode);
        tblLabels->SetValue(u"item_name", line.itemName);
        tblLabels->SetValue(u"uom_name", line.uomName);
        tblLabels->SetValue(u"prod_no", line.lot);
        tblLabels->SetValue(u"expiry_date", line.expiry.isValid() ? QVariant(line.expiry) : QVariant());
        tblLabels->SetCurrency(u"qty", qty);
        tblLabels->SetValue(u"gs1", core::gs1::humanReadable(elements));
        tblLabels->Post();
    };
    for (const LabelLine& line : lines) {
        const std::optional<qint64> units = WholeCount(line.qty);
        if (perUnit && units) {
            for (qint64 unit = 0; unit < *units; ++unit)
                append(line, core::Quantity::fromUnits(core::Quantity::kScale), 1);
        } else {
            append(line, line.qty, units);
        }
    }
    tblLabels->First();
    return true;
}
