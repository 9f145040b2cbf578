// The project and vendor pickers of the report screen: a choice sets the id and shows the
// name; "x" clears both; typing changes no id.
#include "grnreport/GoodsRecNotesRepFrmU.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"

#include <QPointer>

using namespace lirk;
using namespace lirk::Langresu;

namespace {

const QString kProjectLookupPath = QStringLiteral("/zu/v1/lookup/project-cc");
const QString kVendorPath = QStringLiteral("/dru/v1/master/vendors");

// Holds bare pointers, so the names must outlive the Pick call; the callers pass string literals.
struct TPickerColumns {
    const char* idField;
    const char* codeField;
    TTextId codeCaption;
    const char* nameField;
    TTextId nameCaption;
};

/// Shows the picker over path; on a choice gives the row's id and name.
bool Pick(const QString& path, const TPickerColumns& fields, QWidget* owner, qint32& id, QString& name)
{
    QPointer<TBrowseDlg> dialog = new TBrowseDlg(bdtBrowse, path, true, nullptr, owner);
    dialog->ColumnAutoWidth = true;
    dialog->UsePagination = true;
    TBrowseColumns& columns = dialog->Columns();
    columns.AddColumn(QLatin1String(fields.idField), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(
        QLatin1String(fields.codeField), TFieldType::String, 50, true, Text(fields.codeCaption), 100, Qt::AlignHCenter);
    columns.AddColumn(
        QLatin1String(fields.nameField), TFieldType::String, 150, true, Text(fields.nameCaption), 400, Qt::AlignLeft);
    // Any result but 1 counts as no choice and leaves id and name as the caller set them.
    const bool chosen = dialog->ShowModal() == 1;
    // The dialog goes with its owner, should the shell close the screen while it is open.
    if (!dialog)
        return false;
    if (chosen) {
        // This refers to data reached through the dialog, so id and name are taken out before the
        // dialog is deleted.
        const TRecordSet& row = dialog->GetDataset();
        id = row.AsInteger(QString::fromLatin1(fields.idField));
        name = row.AsString(QString::fromLatin1(fields.nameField));
    }
    // Without this each closed dialog would stay until its owner is destroyed.
    delete dialog.data();
    return chosen;
}

} // namespace

// Needs both edits to exist already, so it comes after BuildLayout.
void TGoodsRecNotesRepFrm::ConnectPickerHandlers()
{
    connect(edtProjNo, &TButtonEdit::buttonClicked, this, &TGoodsRecNotesRepFrm::edtProjNoPropertiesButtonClick);
    connect(
        edtVendorName, &TButtonEdit::buttonClicked, this, &TGoodsRecNotesRepFrm::edtVendorNamePropertiesButtonClick);
}

void TGoodsRecNotesRepFrm::edtProjNoPropertiesButtonClick(int AButtonIndex)
{
    // Index 0 is the ellipsis button added first in PickerEdit; the other one clears.
    if (AButtonIndex == 0) {
        ProjectDlg();
        return;
    }
    // Text and id go together: FilterFragment adds the condition when the text is not empty and
    // takes its value from the id. Text left beside an id of 0 would filter on project 0.
    edtProjNo->clear();
    ProjectId = 0;
}

void TGoodsRecNotesRepFrm::edtVendorNamePropertiesButtonClick(int AButtonIndex)
{
    if (AButtonIndex == 0) {
        VendorDlg();
        return;
    }
    edtVendorName->clear();
    VendorID = 0;
}

void TGoodsRecNotesRepFrm::ProjectDlg()
{
    // Picked into locals, so a cancelled dialog keeps the earlier project and its name.
    qint32 id = 0;
    QString name;
    if (!Pick(kProjectLookupPath, { "cc_ref_id", "cc_code", _sLabelPrjNo, "cc_name", _sLabelPrjName }, this, id, name))
        return;
    // After picking id 42 with a name, the report filter holds "AND p.cc_prj_id=42"; the name is
    // only shown.
    ProjectId = id;
    edtProjNo->setText(name);
}

void TGoodsRecNotesRepFrm::VendorDlg()
{
    qint32 id = 0;
    QString name;
    if (!Pick(kVendorPath, { "partner_id", "partner_code", _sLabelVendorCode, "partner_name", _sLabelVendorName }, this,
            id, name))
        return;
    // Stored with the text below, since a vendor name without its new id would filter on the
    // previous vendor.
    VendorID = id;
    edtVendorName->setText(name);
}
