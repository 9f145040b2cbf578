// Life of the goods receipt report screen: construction, creation steps, every showing,
// closing.
#include "grnreport/GoodsRecNotesRepFrmU.h"

#include "grnreport/TEditableComboBox.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TClock.h"
#include "host/ui/TLayoutGroup.h"

#include <QDate>
#include <QDateEdit>
#include <QListWidget>

using namespace lirk;

TGoodsRecNotesRepFrm::TGoodsRecNotesRepFrm(QWidget* parent)
    : TBaseChildFrm(parent)
{
    // Every showing starts the filters afresh; the dates, month and years stay.
    SetFormShowRuns(TFormShowRuns::EveryShowing);
    BuildRecordSets();
    BuildLayout();
    ConnectPeriodHandlers();
    ConnectPickerHandlers();
    ConnectListHandlers();
    FormCreate();
}

TGoodsRecNotesRepFrm::~TGoodsRecNotesRepFrm() = default;

void TGoodsRecNotesRepFrm::FormCreate()
{
    TBaseChildFrm::FormCreate();
    IsLoading = true;
    TranslationChanged();
    const QDate today = TClock::Today();
    edtDate1->setDate(today);
    edtDate2->setDate(today);
    cboMonth->SetItemIndex(today.month() - 1);
    for (int year = today.year() + 1; year >= today.year() - 5; --year) {
        cboYearMonth->addItem(QString::number(year));
        cboYear->addItem(QString::number(year));
    }
    cboYearMonth->SetText(QString::number(today.year()));
    cboYear->SetText(cboYearMonth->Text());
    IsLoading = false;
}

void TGoodsRecNotesRepFrm::FormShow()
{
    TBaseChildFrm::FormShow();
    IsLoading = true;
    lgDate->setVisible(true);
    lgMonth->setVisible(false);
    lgYear->setVisible(false);
    cboPeriod->SetItemIndex(0);
    edtProjNo->clear();
    edtVendorName->clear();
    ProjectId = 0;
    VendorID = 0;
    lbReport->setCurrentRow(0);
    IsLoading = false;
}

void TGoodsRecNotesRepFrm::FormClose()
{
    TBaseChildFrm::FormClose();
    // Closed means gone: the shell opens a fresh screen next time.
    setAttribute(Qt::WA_DeleteOnClose, true);
}
