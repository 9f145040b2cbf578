// The period of the report screen: switching between the date range, month and year
// groups, and handing the chosen period to the report shell.
#include "grnreport/GoodsRecNotesRepFrmU.h"
#include "grnreport/TEditableComboBox.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/ui/TLayoutGroup.h"

#include <QDateEdit>
#include <optional>

using namespace lirk;

void TGoodsRecNotesRepFrm::ConnectPeriodHandlers()
{
    connect(cboPeriod, &TEditableComboBox::editValueChanged, this,
        &TGoodsRecNotesRepFrm::cboPeriodPropertiesEditValueChanged);
}

void TGoodsRecNotesRepFrm::cboPeriodPropertiesEditValueChanged()
{
    if (!cboPeriod->Text().isEmpty() && !IsLoading)
        EnabledPeriod(cboPeriod->ItemIndex());
}

void TGoodsRecNotesRepFrm::EnabledPeriod(int APeriodType)
{
    if (APeriodType < 0 || APeriodType > 2)
        return;
    IsLoading = true;
    lgDate->setVisible(APeriodType == 0);
    lgMonth->setVisible(APeriodType == 1);
    lgYear->setVisible(APeriodType == 2);
    IsLoading = false;
}

namespace {

/// A year box's text as a year; empty when it is not a whole number (the report request
/// refuses such a text before a report could be shown).
std::optional<int> YearOf(const TEditableComboBox* box)
{
    bool ok = false;
    const int year = box->Text().toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

} // namespace

void TGoodsRecNotesRepFrm::SetPeriod(int APeriod)
{
    OrvanReport.ClearStrParams();
    switch (APeriod) {
    case 0:
        OrvanReport.AddDateRangePeriods(edtDate1->date(), edtDate2->date());
        break;
    case 1:
        if (const auto year = YearOf(cboYearMonth))
            OrvanReport.AddMonthPeriods(*year, cboMonth->Text());
        break;
    case 2:
        if (const auto year = YearOf(cboYear))
            OrvanReport.AddYearPeriods(*year);
        break;
    default:
        break;
    }
}
