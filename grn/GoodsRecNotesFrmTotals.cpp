// Quantities and totals of one goods receipt note, in currency arithmetic (four decimals,
// ties to even, products at extended precision and rounded once): each line's accepted
// quantity and total, the copies of both that travel to the backend, and the header's
// subtotal, tax and grand total after every post of a line.
#include "core/Currency.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/TEditGridView.h"
#include "host/data/TRecordSet.h"
#include "host/ui/TUtils.h"

using namespace lirk;
using core::Currency;

void TGoodsRecNotesFrm::tblDetCalcFields(TRecordSet& DataSet)
{
    DataSet.SetValue(u"qty_accepted_c", DataSet.AsFloat(u"qty_received") - DataSet.AsFloat(u"qty_rejected"));
    const Currency price = DataSet.AsCurrency(u"unit_price");
    const long double accepted = DataSet.AsFloat(u"qty_accepted_c");
    const long double rate = tblData->AsFloat(u"ex_rate");
    // The price's count of ten-thousandths times the factors is the total already scaled.
    const std::optional<Currency> total
        = Currency::fromScaled(accepted * static_cast<long double>(price.units()) * rate);
    if (total)
        DataSet.SetCurrency(u"total_c", *total);
    else
        DataSet.SetNull(u"total_c");
}

void TGoodsRecNotesFrm::tblDetBeforePost(TRecordSet& DataSet)
{
    const std::optional<Currency> accepted = Currency::fromNumber(DataSet.AsFloat(u"qty_accepted_c"));
    if (!accepted || DataSet.IsNull(u"total_c")) {
        // Only a line too large for money gets here; it is refused rather than sent wrong.
        DataSet.RefusePost(QStringLiteral("The line total of \"%1\" is too large to be worked out.")
                               .arg(DataSet.AsString(u"item_name")));
        return;
    }
    DataSet.SetCurrency(u"qty_accepted", *accepted);
    DataSet.SetCurrency(u"total", DataSet.AsCurrency(u"total_c"));
}

void TGoodsRecNotesFrm::tblDetAfterPost(TRecordSet& /*DataSet*/)
{
    CalculateData();
}

void TGoodsRecNotesFrm::CalculateData()
{
    tvDet->RecomputeSummaries();
    const QVariant sum = TUtils::IfNull(tvDet->FooterSummaryValue(0), QVariant::fromValue(Currency()));
    const Currency subTotal = sum.metaType() == QMetaType::fromType<Currency>()
        ? sum.value<Currency>()
        : Currency::fromNumber(sum.toDouble()).value_or(Currency());
    const double ppn = tblData->AsFloat(u"vat_perc");
    Currency totPpn;
    Currency total;
    if (!subTotal.isZero()) {
        totPpn = Currency::fromScaled(static_cast<long double>(ppn) / 100 * static_cast<long double>(subTotal.units()))
                     .value_or(Currency());
        total = subTotal.plus(totPpn).value_or(Currency());
    }
    tblData->Edit();
    tblData->SetCurrency(u"sub_total", subTotal);
    tblData->SetCurrency(u"vat_value", totPpn);
    tblData->SetCurrency(u"grand_total", total);
}
