// Quantities and totals of one goods receipt note, by the rule the backend stores them with
// (core::NoteTotals): each line's accepted quantity and total, the stored copies of both
// (shown and printed; the backend works its own out and is not sent them), and the
// header's subtotal, tax and grand total after every post of a line. The subtotal is
// summed from the lines' record set.
#include "core/NoteTotals.h"
#include "core/Quantity.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "host/data/TRecordSet.h"

using namespace lirk;
using core::Currency;
using core::NoteTotals;
using core::Quantity;

namespace {

std::optional<NoteTotals::Header> NoteHeaderTotals(const TRecordSet& lines, const TRecordSet& header)
{
    return NoteTotals::header(lines.SumCurrency(u"total_c"), header.AsFloat(u"vat_perc"));
}

} // namespace

void TGoodsRecNotesFrm::tblDetCalcFields(TRecordSet& DataSet)
{
    const Quantity received = DataSet.AsCurrency(u"qty_received");
    const Quantity rejected = DataSet.AsCurrency(u"qty_rejected");
    if (const std::optional<Quantity> accepted = NoteTotals::accepted(received, rejected))
        DataSet.SetCurrency(u"qty_accepted_c", *accepted);
    else
        DataSet.SetNull(u"qty_accepted_c");
    const std::optional<NoteTotals::Line> line
        = NoteTotals::line(received, rejected, DataSet.AsCurrency(u"unit_price"), tblData->AsFloat(u"ex_rate"));
    if (line)
        DataSet.SetCurrency(u"total_c", line->total);
    else
        DataSet.SetNull(u"total_c");
    CalcOrderLineRemaining(DataSet);
}

void TGoodsRecNotesFrm::tblDetBeforePost(TRecordSet& DataSet)
{
    const std::optional<NoteTotals::Line> line = NoteTotals::line(DataSet.AsCurrency(u"qty_received"),
        DataSet.AsCurrency(u"qty_rejected"), DataSet.AsCurrency(u"unit_price"), tblData->AsFloat(u"ex_rate"));
    if (!line) {
        // Only a line too large for money gets here; it is refused rather than sent wrong.
        DataSet.RefusePost(QStringLiteral("The line total of \"%1\" is too large to be worked out.")
                               .arg(DataSet.AsString(u"item_name")));
        return;
    }
    // The sum reads this line's pending values too: a line that would push the note past
    // the money range is refused here, so the header never shows a total that is not one.
    if (!NoteHeaderTotals(DataSet, *tblData)) {
        DataSet.RefusePost(QStringLiteral("With \"%1\" the note's total is too large to be worked out.")
                               .arg(DataSet.AsString(u"item_name")));
        return;
    }
    DataSet.SetCurrency(u"qty_accepted", line->qtyAccepted);
    DataSet.SetCurrency(u"total", line->total);
}

void TGoodsRecNotesFrm::tblDetAfterPost(TRecordSet& /*DataSet*/)
{
    CalculateData();
}

void TGoodsRecNotesFrm::CalculateData()
{
    // Every line of an order line shows what remains of it after all of them.
    FReceivedOnNoteStale = true;
    tblDet->RecalcFields();
    const std::optional<NoteTotals::Header> totals = NoteHeaderTotals(*tblDet, *tblData);
    tblData->Edit();
    if (totals) {
        tblData->SetCurrency(u"sub_total", totals->subTotal);
        tblData->SetCurrency(u"vat_value", totals->vatValue);
        tblData->SetCurrency(u"grand_total", totals->grandTotal);
    } else {
        // Lines already posted can still overflow when the tax rate changes afterwards:
        // no figure is shown then, and the backend refuses such a note when it is saved.
        for (const char16_t* field : { u"sub_total", u"vat_value", u"grand_total" })
            tblData->SetNull(field);
    }
}
