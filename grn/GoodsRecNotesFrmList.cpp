// The list page of the goods receipt notes screen: its lookups, the list request with the
// filter and page values, the filter handlers and the return to the list.
#include "core/NoteStatus.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "grn/PickerRun_p.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TLookupComboBox.h"
#include "host/ui/TPagination.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <memory>

using namespace lirk;
using namespace lirk::Langresu;
using namespace grn;

void TGoodsRecNotesFrm::ConnectListHandlers()
{
    connect(edtSearchB, &TButtonEdit::keyPressed, this, &TGoodsRecNotesFrm::edtSearchBKeyPress);
    connect(edtSearchB, &TButtonEdit::buttonClicked, this, &TGoodsRecNotesFrm::edtSearchPropertiesButtonClick);
    connect(edtCCProjectB, &TButtonEdit::buttonClicked, this, &TGoodsRecNotesFrm::edtCCProjectBPropertiesButtonClick);
    connect(
        cboStatusB, &TLookupComboBox::editValueChanged, this, &TGoodsRecNotesFrm::cboStatusPropertiesEditValueChanged);
    connect(chkDate, &QCheckBox::toggled, this, &TGoodsRecNotesFrm::chkDatePropertiesEditValueChanged);
    connect(chkWaiting, &QCheckBox::toggled, this, [this] {
        if (!IsLoading)
            LoadFirstPage();
    });
    connect(edtStartDateB, &QDateEdit::dateChanged, this, &TGoodsRecNotesFrm::edtStartDatePropertiesEditValueChanged);
    connect(edtEndDateB, &QDateEdit::dateChanged, this, &TGoodsRecNotesFrm::edtEndDatePropertiesEditValueChanged);
}

void TGoodsRecNotesFrm::LoadLookups()
{
    // The list starts on the open notes. The statuses are not loaded yet, so the box shows
    // no text and its change handler sends nothing.
    cboStatusB->SetEditValue(1);
    ReadLookups();
}

void TGoodsRecNotesFrm::ReadLookups()
{
    // The boxes keep their values: a reload changes the names they show, never the choice.
    RestLookup(
        kLocationsPath, tblLoc, false, QStringLiteral("mode=lookup"), nullptr, nullptr, nullptr, nullptr, true, true);
    RestLookupTrCodes(QString::fromLatin1(core::note::kTrCode), tblTransB, true, true, nullptr, nullptr, nullptr,
        nullptr, true, true);
    RestLookupDataStatus(
        1, QStringLiteral("grn_status"), tblStatus, true, QString(), nullptr, nullptr, nullptr, nullptr, true, true);
    // Even when the statuses did not come, "All" and the receipt states are offered.
    FillStatusChoices();
    FLookupsRead = true;
}

void TGoodsRecNotesFrm::ReloadShownList()
{
    if (pcForm->currentWidget() == tabBrowse)
        LoadData();
    else if (pcForm->currentWidget() == tabStatus)
        LoadPOStatus();
}

void TGoodsRecNotesFrm::LoadData()
{
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("mode"), QStringLiteral("list"), pdtString, ptQuery);
    params->AddParam(QStringLiteral("q"), edtSearchB->text().trimmed(), pdtString, ptQuery);
    params->AddParam(QStringLiteral("cc_prj_id"), edtCCProjectB->Tag(), pdtInteger, ptQuery);
    params->AddParam(QStringLiteral("is_date"), chkDate->isChecked() ? 1 : 0, pdtInteger, ptQuery);
    // The dates always travel; is_date tells the backend whether to apply them.
    params->AddParam(QStringLiteral("start_date"), edtStartDateB->date(), pdtDate, ptQuery);
    params->AddParam(QStringLiteral("end_date"), edtEndDateB->date(), pdtDate, ptQuery);
    params->AddParam(QStringLiteral("status"), cboStatusB->EditValue(), pdtInteger, ptQuery);
    // The page is sent as it stands; a change of filter goes back to page 1 first (LoadFirstPage).
    params->AddParam(QStringLiteral("page"), cboPage->currentText(), pdtString, ptQuery);
    params->AddParam(QStringLiteral("page_rows"), cboRowPerPage->currentText(), pdtString, ptQuery);
    if (chkWaiting->isChecked())
        params->AddParam(QStringLiteral("waiting"), 1, pdtInteger, ptQuery);
    // The note that was current stays so while it is on the page: the next Print or Edit
    // takes the note the clerk was on, not the first row.
    const std::optional<qint64> current = CurrentListGrnId();
    if (!RestGet(kNotesPath, tblList, std::move(params), FPagination.get(), nullptr, nullptr, nullptr, true, true))
        return;
    if (current)
        tblList->Locate(u"grn_id", QVariant::fromValue(*current));
}

void TGoodsRecNotesFrm::LoadFirstPage()
{
    FPagination->SetPage(1);
    LoadData();
}

void TGoodsRecNotesFrm::BrowseMode()
{
    SetDataMode(dmBrowse);
    pcForm->setCurrentWidget(tabBrowse);
    lblHeader->setText(Text(_sHeaderGRN));
    LoadData();
}

void TGoodsRecNotesFrm::ClearCCProject()
{
    edtCCProjectB->clear();
    edtCCProjectB->SetTag(0);
    LoadFirstPage();
}

void TGoodsRecNotesFrm::CCProjectDlg()
{
    const QPointer<TBrowseDlg> dialog = new TBrowseDlg(bdtBrowse, kProjectLookupPath, true, nullptr, this);
    dialog->ColumnAutoWidth = true;
    dialog->UsePagination = true;
    TBrowseColumns& columns = dialog->Columns();
    columns.AddColumn(QStringLiteral("cc_ref_id"), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(
        QStringLiteral("cc_code"), TFieldType::String, 50, true, Text(_sLabelPrjNo), 100, Qt::AlignHCenter);
    columns.AddColumn(
        QStringLiteral("cc_name"), TFieldType::String, 150, true, Text(_sLabelPrjName), 400, Qt::AlignLeft);
    const std::unique_ptr<TBrowseDlg> picker = grn::RunPicker(dialog);
    if (!picker)
        return;
    const TRecordSet& chosen = picker->GetDataset();
    edtCCProjectB->setText(chosen.AsString(u"cc_code"));
    edtCCProjectB->SetTag(chosen.AsInteger(u"cc_ref_id"));
    LoadFirstPage();
}

void TGoodsRecNotesFrm::edtSearchBKeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        LoadFirstPage();
}

void TGoodsRecNotesFrm::edtSearchPropertiesButtonClick(int /*buttonIndex*/)
{
    LoadFirstPage();
}

void TGoodsRecNotesFrm::edtCCProjectBPropertiesButtonClick(int buttonIndex)
{
    switch (buttonIndex) {
    case 0:
        CCProjectDlg();
        break;
    case 1:
        ClearCCProject();
        break;
    default:
        break;
    }
}

void TGoodsRecNotesFrm::cboStatusPropertiesEditValueChanged()
{
    if (!IsLoading && !cboStatusB->Text().isEmpty())
        LoadFirstPage();
}

void TGoodsRecNotesFrm::chkDatePropertiesEditValueChanged()
{
    if (IsLoading)
        return;
    const bool checked = chkDate->isChecked();
    edtStartDateB->setEnabled(checked);
    edtEndDateB->setEnabled(checked);
    LoadFirstPage();
}

void TGoodsRecNotesFrm::edtStartDatePropertiesEditValueChanged()
{
    if (!IsLoading && !edtStartDateB->text().isEmpty() && edtStartDateB->isEnabled())
        LoadFirstPage();
}

void TGoodsRecNotesFrm::edtEndDatePropertiesEditValueChanged()
{
    if (!IsLoading && !edtEndDateB->text().isEmpty() && edtEndDateB->isEnabled())
        LoadFirstPage();
}
