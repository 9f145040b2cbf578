// The checks of one goods receipt note before it is saved, the validators of the header
// editors and the inspection note, and the pickers behind the header's buttons.
#include "core/NoteStatus.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "grn/PickerRun_p.h"
#include "grn/TEditGridView.h"
#include "grn/TEditValidation.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TLookupComboBox.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <memory>

using namespace lirk;
using namespace lirk::Langresu;
using namespace grn;

namespace {

const QString kEmpty = QStringLiteral("err_empty");

// Qt reports the main key as Key_Return and the keypad key as Key_Enter, so both are accepted.
bool EnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

/// The check all four validators share: an editor that shows nothing fails with the
/// message registered for its field.
void CheckNotEmpty(
    TErrorHandler& handler, const QString& shown, const QString& fieldKey, QString& ErrorText, bool& Error)
{
    // Blanks alone count as empty: "  " trims to "" and fails. Error is written on success too,
    // while ErrorText is then left as it came in.
    Error = shown.trimmed().isEmpty();
    if (!Error)
        return;
    // The failure goes two ways: ErrorText back to the caller, and an entry in the handler's list,
    // which is what FormValidation judges by.
    ErrorText = handler.GetErrMessage(fieldKey, kEmpty);
    handler.ValidationErrorsAdd(fieldKey, kEmpty);
}

} // namespace

void TGoodsRecNotesFrm::ConnectDetailHandlers()
{
    // The wrapper is stored and called long after this method returns, so it captures the member
    // pointer by value. The editors must already exist here.
    const auto validation = [this](QWidget* editor, auto validator) {
        return new TEditValidation(
            editor, [this, validator](QObject* sender, QVariant& shown, QString& text, bool& error) {
                (this->*validator)(sender, shown, text, error);
            });
    };
    FPoNoValidation = validation(edtPoNo, &TGoodsRecNotesFrm::edtPoNoPropertiesValidate);
    FLocValidation = validation(cboLoc, &TGoodsRecNotesFrm::cboLocPropertiesValidate);
    FReceivedValidation = validation(edtReceived, &TGoodsRecNotesFrm::edtReceivedPropertiesValidate);
    FInspectValidation = validation(edtInspect, &TGoodsRecNotesFrm::edtInspectPropertiesValidate);

    connect(edtReceived, &TButtonEdit::buttonClicked, this, &TGoodsRecNotesFrm::edtReceivedPropertiesButtonClick);
    connect(edtReceived, &TButtonEdit::keyPressed, this, &TGoodsRecNotesFrm::edtReceivedKeyPress);
}

bool TGoodsRecNotesFrm::PostPendingLine()
{
    // What the open cell editor holds belongs to the line as much as what was written before.
    tvDet->PostEditor();
    // Comes after PostEditor, so a value still sitting in the cell editor is written before the
    // new line is looked at.
    tvDet->DropBlankNewLine();
    // Read only after the two calls above, since they work on the same line. In any state but Edit
    // or Insert there is nothing to post, which counts as success.
    const TDataSetState state = tblDet->State();
    if (state != TDataSetState::Edit && state != TDataSetState::Insert)
        return true;
    if (tblDet->Post())
        return true;
    MsgErr(tblDet->LastError());
    return false;
}

// Posts the pending line, lets the validators fill the handler's error list, then shows that list
// in one message. A refused line ends the check early, as PostPendingLine has already told the
// reason.
bool TGoodsRecNotesFrm::FormValidation()
{
    if (!PostPendingLine())
        return false;
    // Validators add to this list whenever they run, so entries of an earlier run would otherwise
    // block this save.
    ErrorHandler()->ClearValidationErrors();
    if (!FPoNoValidation->ValidateEdit())
        edtPoNo->setFocus();
    // The status is tested first, so outside inspection the validator does not run and an empty
    // note adds no error. If the order is missing too, both errors are listed and the focus ends
    // here.
    if (tblData->AsInteger(u"data_status") == core::note::InInspection && !FInspectValidation->ValidateEdit()) {
        pcDetail->setCurrentIndex(1);
        edtInspect->setFocus();
    }
    // Copied before the list is cleared below. The list decides, not the results of ValidateEdit.
    const QString errors = ErrorHandler()->ValidationErrors();
    const bool valid = errors.isEmpty();
    if (!valid)
        MsgErr(errors);
    ErrorHandler()->ClearValidationErrors();
    return valid;
}

void TGoodsRecNotesFrm::edtPoNoPropertiesValidate(
    QObject* /*Sender*/, QVariant& /*DisplayValue*/, QString& ErrorText, bool& Error)
{
    // A purchase order counts as chosen once one was taken (its id is the note's) and its
    // number not typed over since; a number typed by hand alone does not.
    const bool taken = !tblData->IsNull(u"po_id") && !edtPoNo->isModified();
    CheckNotEmpty(*ErrorHandler(), taken ? edtPoNo->text() : QString(), QStringLiteral("po_no"), ErrorText, Error);
}

void TGoodsRecNotesFrm::cboLocPropertiesValidate(
    QObject* /*Sender*/, QVariant& /*DisplayValue*/, QString& ErrorText, bool& Error)
{
    // Checks the text on display, though the message is registered under the id field.
    CheckNotEmpty(*ErrorHandler(), cboLoc->Text(), QStringLiteral("delv_loc_id"), ErrorText, Error);
}

void TGoodsRecNotesFrm::edtReceivedPropertiesValidate(
    QObject* /*Sender*/, QVariant& /*DisplayValue*/, QString& ErrorText, bool& Error)
{
    CheckNotEmpty(*ErrorHandler(), edtReceived->text(), QStringLiteral("receive_name"), ErrorText, Error);
}

void TGoodsRecNotesFrm::edtInspectPropertiesValidate(
    QObject* /*Sender*/, QVariant& /*DisplayValue*/, QString& ErrorText, bool& Error)
{
    CheckNotEmpty(*ErrorHandler(), edtInspect->toPlainText(), QStringLiteral("inspect_notes"), ErrorText, Error);
    // The jump to the inspection note happens on every failed run of this validator, not just from
    // FormValidation.
    if (!Error)
        return;
    pcDetail->setCurrentIndex(1);
    edtInspect->setFocus();
}

void TGoodsRecNotesFrm::EmpDlg()
{
    // The button and Enter both lead here whatever the mode, so a note that is only being viewed
    // is left alone.
    if (DataMode() != dmAdd && DataMode() != dmEdit)
        return;
    const QPointer<TBrowseDlg> dialog = new TBrowseDlg(bdtBrowse, kEmployeesPath, true, nullptr, this);
    dialog->ColumnAutoWidth = true;
    dialog->UsePagination = true;
    TBrowseColumns& columns = dialog->Columns();
    // Has no caption, but its value is what becomes received_by below.
    columns.AddColumn(QStringLiteral("emp_id"), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("emp_no"), TFieldType::String, 30, true, Text(_sLabelEmpNo), 80, Qt::AlignHCenter);
    columns.AddColumn(
        QStringLiteral("emp_name"), TFieldType::String, 150, true, Text(_sLabelEmpName), 300, Qt::AlignLeft);
    const std::unique_ptr<TBrowseDlg> picker = grn::RunPicker(dialog);
    if (!picker)
        return;
    // A reference into the picker's own data, so picker has to live until both values are copied.
    const TRecordSet& chosen = picker->GetDataset();
    // When the header refuses to go into edit, the choice is dropped and neither field changes.
    if (!tblData->Edit())
        return;
    // Id and name are set together, so the name shown belongs to the id stored.
    tblData->SetValue(u"received_by", chosen.AsInteger(u"emp_id"));
    tblData->SetValue(u"receive_name", chosen.AsString(u"emp_name"));
}

void TGoodsRecNotesFrm::edtReceivedPropertiesButtonClick(int /*buttonIndex*/)
{
    EmpDlg();
}

void TGoodsRecNotesFrm::edtReceivedKeyPress(int key)
{
    if (EnterKey(key))
        EmpDlg();
}
