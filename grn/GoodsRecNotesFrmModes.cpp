// The data modes of the goods receipt notes screen beyond the list: a new note (AddMode),
// changing a note (EditMode), viewing one (DetailMode), the receipt status (StatusMode),
// and the caption that says where the clerk is. Entering the detail or edit view loads the
// note first; the mode changes only once the note has arrived, so a failed load leaves the
// screen where it was.
#include "core/NoteStatus.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/TEditGridView.h"
#include "grn/TEditValidation.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TClock.h"
#include "host/ui/TGridView.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TLayoutItem.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QUuid>

using namespace lirk;
using namespace lirk::Langresu;

namespace {

QString Suffix(TTextId label)
{
    return QStringLiteral("/") + Text(label);
}

} // namespace

void TGoodsRecNotesFrm::ConnectModeHandlers()
{
    connect(actAdd, &QAction::triggered, this, &TGoodsRecNotesFrm::AddMode);
    connect(actEdit, &QAction::triggered, this, &TGoodsRecNotesFrm::EditMode);
    connect(actDetail, &QAction::triggered, this, &TGoodsRecNotesFrm::DetailMode);
    connect(actCancel, &QAction::triggered, this, &TGoodsRecNotesFrm::actCancelExecute);
    connect(actTrackStatus, &QAction::triggered, this, &TGoodsRecNotesFrm::StatusMode);
    connect(actSave, &QAction::triggered, this, &TGoodsRecNotesFrm::actSaveExecute);
    connect(actDelete, &QAction::triggered, this, &TGoodsRecNotesFrm::actDeleteExecute);
    connect(pcForm, &QTabWidget::currentChanged, this, [this] {
        if (pcForm->currentWidget() == tabDetail)
            tabDetailShow();
    });
    for (TGridView* grid : { tvData, tvAuth })
        connect(grid, &QAbstractItemView::doubleClicked, this, &TGoodsRecNotesFrm::tvDataCellDblClick);
}

std::optional<qint64> TGoodsRecNotesFrm::CurrentListGrnId() const
{
    if (tblList->RecNo() < 0 || tblList->Eof())
        return std::nullopt;
    return tblList->AsLargeInt(u"grn_id");
}

void TGoodsRecNotesFrm::SetHeaderCaption(const QString& suffix)
{
    lblHeader->setText(Text(_sHeaderGRN) + suffix);
}

void TGoodsRecNotesFrm::AddMode()
{
    tblData->Close();
    tblData->Open();
    tblDet->Close();
    tblDet->Open();
    btnSave->setEnabled(true);
    tblData->SetReadOnly(false);
    tblDet->SetReadOnly(false);
    lytDetItemButtons->show();

    tblData->Append();
    const QDate today = TClock::Today();
    tblData->SetValue(u"data_status", static_cast<int>(core::note::Open));
    tblData->SetValue(u"grn_date", today);
    tblData->SetValue(u"delv_date", today);
    tblData->SetValue(u"vat_perc", 11.0);

    FCreateKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    SetHeaderCaption(Suffix(_sLabelAdd));
    SetDataMode(dmAdd);
    ShowPoNoChoosable();
    pcForm->setCurrentWidget(tabDetail);
    pcDetail->setCurrentWidget(tabItemDetail);
    // The receiver is chosen in the employee picker behind this editor.
    itmReceived->setEnabled(true);
    for (TEditValidation* validation : { FPoNoValidation, FLocValidation, FReceivedValidation, FInspectValidation })
        validation->Reset();
    // Whatever the last note left, a note without lines may choose its order.
    edtPoNo->setEnabled(true);
    btnAddItem->show();
    edtPoNo->setFocus();
    tvDet->SetColumnEditable(tvDetqty, true);
    InspectionRole();
    UpdateDockTools();
    // What the new note holds before the clerk types anything, to tell unsaved edits later.
    FEditedNote = NoteSnapshot();
}

void TGoodsRecNotesFrm::EditMode()
{
    if (tblData->IsEmpty())
        return;
    const std::optional<qint64> grnId = CurrentListGrnId();
    if (!grnId)
        return;
    LoadDetail(*grnId, false, [this] {
        SetDataMode(dmEdit);
        ShowPoNoChoosable();
        pcForm->setCurrentWidget(tabDetail);
        lytDetItemButtons->show();
        itmReceived->setEnabled(true);
        // Received quantities, the order and its lines change only while the note is open;
        // the inspection's columns stay editable.
        const bool open = OrderChangeable();
        edtPoNo->setEnabled(open);
        btnAddItem->setVisible(open);
        btnSave->setEnabled(true);
        tblData->Edit();
        SetHeaderCaption(Suffix(_sLabelEdit));
        tvDet->SetColumnEditable(tvDetqty, open);
        if (!tblDet->IsEmpty())
            tblDet->Edit();
        RememberEditedNote();
        UpdateDockTools();
    });
}

void TGoodsRecNotesFrm::DetailMode()
{
    const std::optional<qint64> grnId = CurrentListGrnId();
    if (!grnId)
        return;
    LoadDetail(*grnId, true, [this] {
        SetDataMode(dmDetail);
        ShowPoNoChoosable();
        lytDetItemButtons->hide();
        itmReceived->setEnabled(false);
        pcForm->setCurrentWidget(tabDetail);
        pcDetail->setCurrentWidget(tabItemDetail);
        SetHeaderCaption(Suffix(_sLabelDetail));
        UpdateDockTools();
    });
}

void TGoodsRecNotesFrm::ShowEditButtons()
{
    if (DataMode() != dmDetail)
        return;
    btnEdit->setVisible(StepPermitted(QLatin1String("edit")));
    btnDelete->setVisible(StepPermitted(QLatin1String("delete")));
}

void TGoodsRecNotesFrm::StatusMode()
{
    pcForm->setCurrentWidget(tabStatus);
    SetDataMode(dmCustom1);
}

void TGoodsRecNotesFrm::tabDetailShow()
{
    QString suffix;
    switch (DataMode()) {
    case dmBrowse:
        suffix = Suffix(_sLabelDetail);
        break;
    case dmAdd:
        suffix = Suffix(_sLabelAdd);
        break;
    case dmEdit:
        suffix = Suffix(_sLabelEdit);
        break;
    default:
        break;
    }
    SetHeaderCaption(suffix);
}

void TGoodsRecNotesFrm::DiscardEdits()
{
    FCreateKey.clear();
    FEditKey.clear();
    tblData->Cancel();
    BrowseMode();
}

void TGoodsRecNotesFrm::tvDataCellDblClick()
{
    DetailMode();
}
