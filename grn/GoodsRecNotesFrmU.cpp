// Life of the goods receipt notes screen: construction, creation steps, first showing,
// a change of the user logged in, closing and destruction.
#include "grn/GoodsRecNotesFrmU.h"

#include "grn/PackageSettings.h"
#include "grn/TNoteErrorHandler.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TClock.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TPagination.h"

#include <QDate>
#include <QDateEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

TGoodsRecNotesFrm::TGoodsRecNotesFrm(QWidget* parent)
    : TBaseChildFrm(parent)
{
    BuildRecordSets();
    BuildDocumentRecordSets();
    BuildActions();
    BuildLayout();
    BindToolbar();
    BuildPrinting();
    ConnectListHandlers();
    ConnectDetailHandlers();
    ConnectModeHandlers();
    BuildActionMenu();
    BuildCopyToNewNote();
    ConnectWorkflowHandlers();
    ConnectReceivingHandlers();
    ConnectStatusHandlers();
    ConnectKeyboardHandlers();
    FormCreate();
}

TGoodsRecNotesFrm::~TGoodsRecNotesFrm()
{
    // Cleanup runs here while the members and child widgets still exist; the QWidget base deletes
    // the children only after this body ends.
    FormDestroy();
}

void TGoodsRecNotesFrm::FormCreate()
{
    TBaseChildFrm::FormCreate();
    // The handlers are already connected, so the flag is raised while the texts and start dates
    // are set. The first request is left to FormShow.
    IsLoading = true;
    TranslationChanged();
    RegisterAccessDetails();
    CreatePagination();
    vek::PackageSettings::Apply();
    RegisterErrorMessages();
    // With the tab bar hidden, the user changes pages through actions such as the status button,
    // not by clicking tabs.
    pcForm->tabBar()->hide();
    const QDate today = TClock::Today();
    edtStartDateB->setDate(today);
    edtEndDateB->setDate(today);
    IsLoading = false;
}

// Each row gives a control's state in six modes, by position, so a swapped argument would compile
// and show the wrong button. Save and Cancel, for example, appear only while adding or editing,
// and Back in detail and in the first custom mode.
void TGoodsRecNotesFrm::RegisterAccessDetails()
{
    const QString buttons = QStringLiteral("Buttons");
    TAccessDetails& access = AccessDetails();
    //                                 browse     add        edit       detail     custom1    custom2
    access.AddControl(buttons, btnBack, caHidden, caHidden, caHidden, caVisible, caVisible, caHidden);
    access.AddControl(buttons, btnAdd, caVisible, caHidden, caHidden, caVisible, caHidden, caHidden);
    access.AddControl(buttons, btnEdit, caHidden, caHidden, caHidden, caVisible, caHidden, caHidden);
    access.AddControl(buttons, btnInspect, caHidden, caHidden, caHidden, caVisible, caHidden, caHidden);
    access.AddControl(buttons, btnComplete, caHidden, caHidden, caHidden, caVisible, caHidden, caHidden);
    access.AddControl(buttons, btnAction, caHidden, caHidden, caHidden, caVisible, caHidden, caHidden);
    access.AddControl(buttons, btnDelete, caHidden, caHidden, caHidden, caVisible, caHidden, caHidden);
    access.AddControl(buttons, btnSave, caHidden, caVisible, caVisible, caHidden, caHidden, caHidden);
    access.AddControl(buttons, btnCancel, caHidden, caVisible, caVisible, caHidden, caHidden, caHidden);
    access.AddControl(buttons, btnPrint, caVisible, caHidden, caHidden, caVisible, caHidden, caHidden);
    access.AddControl(QStringLiteral("None"), lytDetLogs, caHidden, caHidden, caHidden, caVisible, caHidden, caHidden);
}

void TGoodsRecNotesFrm::CreatePagination()
{
    // The arguments are positional, with several of the same type: rows box, page box, first,
    // previous, next, last, then the two labels. The status page's own object follows the same
    // order.
    FPagination = std::make_unique<TPagination>(
        cboRowPerPage, cboPage, btnFirst, btnPrev, btnNext, btnLast, lblPageCount, lblRecordCount, this);
    FPagination->setObjectName(QStringLiteral("FPagination"));
    FPagination->OnPageDataChange = [this] { LoadData(); };
}

void TGoodsRecNotesFrm::RegisterErrorMessages()
{
    SetErrorHandler(std::make_unique<TNoteErrorHandler>());
    const QString empty = QStringLiteral("err_empty");
    ErrorHandler()->AddErrMessage(QStringLiteral("po_no"), Text(_sLabelPONo), empty, Text(_sErrEmpty), true);
    ErrorHandler()->AddErrMessage(
        QStringLiteral("po_no"), Text(_sLabelPONo), QStringLiteral("err_no_order"), Text(_sErrNoSuchOrder), true);
    ErrorHandler()->AddErrMessage(
        QStringLiteral("delv_loc_id"), Text(_sLabelDeliveryLocation), empty, Text(_sErrEmpty), true);
    ErrorHandler()->AddErrMessage(
        QStringLiteral("inspect_notes"), Text(_sLabelNoteInspect), empty, Text(_sErrEmpty), true);
    ErrorHandler()->AddErrMessage(
        QStringLiteral("receive_name"), Text(_sLabelReceivedBy), empty, Text(_sErrEmpty), true);
}

void TGoodsRecNotesFrm::FormShow()
{
    TBaseChildFrm::FormShow();
    // The lookups are requested before the list mode is entered, as the filter boxes draw their
    // choices from them.
    LoadLookups();
    BrowseMode();
}

bool TGoodsRecNotesFrm::UserChangeQuery()
{
    return MayDropEdits();
}

void TGoodsRecNotesFrm::UserChanged()
{
    // Nothing of the last user stays on screen or goes out in the new one's name: neither the
    // note he was on, nor his lists, nor a key of a write he may retry.
    FCreateKey.clear();
    FEditKey.clear();
    FStepKey.Forget();
    FAllowedSteps.reset();
    FAttachmentsFor = -1;
    FPoLinesFor = { 0, 0 };
    FReceivedOnNoteStale = true;
    for (TRecordSet* records : { tblData, tblDet, tblAuth, tblAttach, tblPoLines, tblList, tblPoStatus }) {
        records->Close();
        records->Open();
    }
    lstAttachments->clear();
    if (!FLookupsRead)
        return; // not shown yet: its first showing reads everything
    ReadLookups();
    if (pcForm->currentWidget() == tabStatus) {
        LoadPOStatusFirstPage();
        return;
    }
    FPagination->SetPage(1);
    BrowseMode();
}

bool TGoodsRecNotesFrm::FormCloseQuery()
{
    // A note being added or edited would be lost without a word.
    if (DataMode() != dmAdd && DataMode() != dmEdit)
        return true;
    // The question is reached only in add or edit mode, so browsing closes without a prompt.
    // Answering No keeps the screen and its changes.
    return MsgConfirm(Langresu::Text(Langresu::_sMsgDiscardChanges), mbYes | mbNo) != mrNo;
}

void TGoodsRecNotesFrm::FormClose()
{
    TBaseChildFrm::FormClose();
    // Closed means gone: the shell opens a fresh screen next time.
    setAttribute(Qt::WA_DeleteOnClose, true);
}

void TGoodsRecNotesFrm::FormDestroy()
{
    // The page bar goes before the widgets it is bound to; the error handler goes with the
    // base screen.
    FPagination.reset();
    // Both callbacks capture the form, so neither object may stay behind it. A QObject leaves its
    // parent's list when deleted, so it is not deleted a second time with the form.
    FStatusPagination.reset();
}
