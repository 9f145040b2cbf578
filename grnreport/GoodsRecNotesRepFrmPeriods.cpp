// The period of the report screen: switching between the date range, month and year
// groups, and handing the chosen period to the report shell.
#include "grnreport/GoodsRecNotesRepFrmU.h"
#include "grnreport/TEditableComboBox.h"
#include "host/ui/TLayoutGroup.h"

#include <QDateEdit>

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

void TGoodsRecNotesRepFrm::SetPeriod(int APeriod)
{
    Q_UNUSED(APeriod);
}
