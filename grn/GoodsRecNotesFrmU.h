#pragma once
// TGoodsRecNotesFrm: the goods receipt notes screen. Three pages in pcForm: the list of
// notes (tabBrowse), one note (tabDetail) and the purchase-order receipt status
// (tabStatus); the data mode decides which one shows and which toolbar buttons do.
//
// The class is split by concern over several sources, each opening with a line that says
// what it holds; grn/README.md lists them.
//
// Every component is a QObject named as in the code (findChild finds "edtSearchB").

#include "core/Currency.h"
#include "core/NoteSteps.h"
#include "host/lang/Langresu.h"
#include "host/rest/TRetryKey.h"
#include "host/ui/TBaseChildFrm.h"

#include <QHash>
#include <QIcon>
#include <QSet>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QTemporaryDir;
class QModelIndex;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QVariant;
class QWidget;

namespace lirk {
class TButtonEdit;
class TReportComponent;
class TReportDataSet;
class TGridColumn;
class TGridView;
class TLayoutGroup;
class TLayoutItem;
class TLookupComboBox;
class TPagination;
class TRecordSet;
class TRecordSetModel;
} // namespace lirk

class TEditGridView;
class TEditValidation;
namespace grn {
class TThumbnailMaker;
} // namespace grn

class TGoodsRecNotesFrm : public lirk::TBaseChildFrm {
    Q_OBJECT

public:
    explicit TGoodsRecNotesFrm(QWidget* parent = nullptr);
    ~TGoodsRecNotesFrm() override;

    void TranslationChanged() override;
    /// With unsaved edits asks as Cancel does; false when the clerk keeps them.
    bool UserChangeQuery() override;
    /// Leaves any note (an edit is dropped), empties every list and the loaded note, then
    /// reads the lookups and the list that shows (from page 1) as the new user.
    void UserChanged() override;

    // --- the list (tabBrowse) --------------------------------------------------------------
    /// Reads the lookups and starts the status filter on the open notes.
    void LoadLookups();
    void LoadData();
    /// Reloads the list that shows (the note list or the receipt status list), page and
    /// filters as they stand; nothing on the other pages.
    void ReloadShownList();
    void BrowseMode();
    void ClearCCProject();
    void CCProjectDlg();

    // --- handlers of the list's controls ---------------------------------------------------
    void edtSearchBKeyPress(int key);
    void edtSearchPropertiesButtonClick(int buttonIndex);
    void edtCCProjectBPropertiesButtonClick(int buttonIndex);
    void cboStatusPropertiesEditValueChanged();
    void chkDatePropertiesEditValueChanged();
    void edtStartDatePropertiesEditValueChanged();
    void edtEndDatePropertiesEditValueChanged();

    // --- modes ------------------------------------------------------------------------------
    void AddMode();
    void EditMode();
    void DetailMode();
    void StatusMode();
    void tabDetailShow();
    void actCancelExecute();
    void tvDataCellDblClick();

    // --- one note: load, save, delete -------------------------------------------------------
    /// Loads the note into tblData, tblDet and tblAuth, read-only afterwards when
    /// AIsReadonly. The id travels as a 32-bit integer; one that does not fit is not sent.
    /// AOnLoaded runs first in the completion, before the inspection buttons and rule are
    /// applied; nothing of it runs when the load fails. True when the note was loaded.
    bool LoadDetail(qint64 AGrnId, bool AIsReadonly, const std::function<void()>& AOnLoaded = {});
    void actSaveExecute();
    /// Checks and saves the note (create or update); true when it was saved.
    bool SaveNote();
    bool FormValidation();
    /// True when the note was saved (the completion ran).
    bool InsertData();
    bool UpdateData();
    void actDeleteExecute();
    void DeleteData();

    // --- validators of the header editors and the inspection note ---------------------------
    void edtPoNoPropertiesValidate(QObject* Sender, QVariant& DisplayValue, QString& ErrorText, bool& Error);
    void cboLocPropertiesValidate(QObject* Sender, QVariant& DisplayValue, QString& ErrorText, bool& Error);
    void edtReceivedPropertiesValidate(QObject* Sender, QVariant& DisplayValue, QString& ErrorText, bool& Error);
    void edtInspectPropertiesValidate(QObject* Sender, QVariant& DisplayValue, QString& ErrorText, bool& Error);

    // --- pickers of the header --------------------------------------------------------------
    void EmpDlg();
    void edtReceivedPropertiesButtonClick(int buttonIndex);
    void edtReceivedKeyPress(int key);
    void PODlg();
    /// The order picker opened already searched for search.
    void PODlg(const QString& search);
    /// The order whose whole number is typed in PO No. is taken; any other text opens the
    /// picker searched with it.
    void TakeTypedOrder();
    void edtPoNoPropertiesButtonClick(int buttonIndex);
    void edtPoNoKeyPress(int key);

    // --- receiving against the purchase order ------------------------------------------------
    /// The order's lines still to be received replace every line of the note.
    void LoadDefItem();
    /// The project's default authorization chain replaces the rows of tblAuth.
    void LoadDefAuth();
    void actAddNewItemExecute();
    void AddPOlItemDlg();
    void OnAddPOItem(lirk::TRecordSet& ADataset);
    void OnAddAllPOItem(lirk::TRecordSet& ADataset);
    void actDeleteItemExecute();
    void DeleteDetail();

    // --- the purchase-order receipt status page (tabStatus) -----------------------------------
    void tabStatusShow();
    void LoadPOStatus();
    void cboStatus2PropertiesEditValueChanged();
    void edtStartDate2PropertiesEditValueChanged();
    void edtEndDate2PropertiesEditValueChanged();
    void edtSearch2KeyPress(int key);
    void edtSearch2PropertiesButtonClick(int buttonIndex);
    /// The note list filtered to the row's order number, all statuses.
    void tvPrStatusCellDblClick(const QModelIndex& index);

    // --- quantities and totals ---------------------------------------------------------------
    void tblDetCalcFields(lirk::TRecordSet& DataSet);
    void tblDetBeforePost(lirk::TRecordSet& DataSet);
    void tblDetAfterPost(lirk::TRecordSet& DataSet);
    void CalculateData();

    /// Shows the Inspect page and the inspection columns from data status 3 on.
    void InspectionRole();

    // --- receiving at the dock: scanning, split lines, the order line beside each line ------
    /// Takes what edtScan holds into the note's lines and clears it; tells the outcome in
    /// lblScanResult and the status bar, a refusal with a short sound.
    void edtScanReturnPressed();
    /// A further line for the current line's order line, for a lot of its own.
    void actSplitLineExecute();
    /// Files to add to the note (the file dialog's choice, or what was dropped on the
    /// Attachments page); each uploads with its progress shown, then the list is read again.
    void AddAttachmentFiles(const QStringList& files);
    /// Added and removed only while the saved note is Open or In Inspection.
    bool AttachmentsEditable() const;
    void actAddFileExecute();
    void actOpenFileExecute();
    void actRemoveFileExecute();
    /// On a rejected note in the detail view: a new Open note on the same order with its
    /// lines, each cut to what the order still allows (told when any was cut).
    void actCopyToNewExecute();

    // --- printing ------------------------------------------------------------------------------
    void actTransExecute();
    void actMaterialExecute();
    /// The print button's own action does nothing; its menu prints.
    void actPrintExecute();
    /// Print → Labels: one label per note line, or one per received unit.
    void actLabelsExecute(bool perUnit);
    // --- the road of a note: workflow actions and inspection --------------------------------
    /// Enables the seven workflow actions by the note's status (none without a note) and,
    /// where the backend said, only those the user may take now; a step the status offers
    /// but the user may not take says in its tooltip who may.
    void ActionRole();
    /// Whether the backend lets the user take `step` ("edit", "delete", "release", ...) on
    /// the loaded note; true when it did not say (a backend without `allowed_steps`).
    bool StepPermitted(QLatin1String step) const;
    /// Who may take `step` on the loaded note, for the tooltip of a step the user may not take.
    QString StepTakers(core::note::Step step) const;
    /// Edit and Delete of the detail view, only where the backend would allow them.
    void ShowEditButtons();
    /// Runs when popAction or popPrint opens; sets the workflow actions (ActionRole).
    void popActionPopup();
    /// Sends the direct status change (1 open, 2 release); on success tells it and
    /// returns to the reloaded list.
    void UpdateDataStatus(qint32 ADataStatus);
    void actOpenExecute();
    void actReleaseExecute();
    void actCompleteExecute();
    void actReviewExecute();
    void actApproveExecute();
    void actRejectExecute();
    /// Asks, then CreateInspection.
    void actInspectionExecute();
    /// Sends the inspection request; on success reopens the note for editing with the
    /// received quantities locked.
    void CreateInspection();

private:
    // The components are the screen's own: its split sources reach them as members, tests
    // and tools find them by objectName with findChild. Their names, misspellings such as
    // miColseInspect, imRevise and itmInpectNo included, are the screen's documented
    // component names that menus, tests and tools look up, so they stay as they are.

    // --- header bar ------------------------------------------------------------------------
    QFrame* cxGroupBox1 = nullptr;
    QLabel* lblHeader = nullptr;
    QToolButton* btnBack = nullptr;
    QToolButton* btnAdd = nullptr;
    QToolButton* btnEdit = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnInspect = nullptr;
    QToolButton* btnComplete = nullptr;
    QToolButton* btnAction = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnCancel = nullptr;
    QToolButton* btnPrint = nullptr;
    QMenu* popAction = nullptr;
    QMenu* popPrint = nullptr;
    // Items of popAction, each bound to its workflow action.
    QAction* miOpen = nullptr;
    QAction* miRelease = nullptr;
    QAction* miInspection = nullptr;
    QAction* miColseInspect = nullptr;
    QAction* imRevise = nullptr;
    QAction* imApprove = nullptr;
    QAction* miReject = nullptr;

    // --- pages -----------------------------------------------------------------------------
    QTabWidget* pcForm = nullptr;
    QWidget* tabBrowse = nullptr;
    QWidget* tabDetail = nullptr;
    QWidget* tabStatus = nullptr;
    /// The detail page's bottom group, shown only in the detail view.
    lirk::TLayoutGroup* lytDetLogs = nullptr;

    // --- the note's header (tabDetail) -------------------------------------------------------
    lirk::TLayoutGroup* lytDetHeader = nullptr;
    lirk::TLayoutItem* itmPRNo = nullptr;
    QLineEdit* edtGrnNo = nullptr;
    lirk::TLayoutItem* itmPRDate = nullptr;
    QDateEdit* edtPRDate = nullptr;
    lirk::TLayoutItem* itmPoNo = nullptr;
    lirk::TButtonEdit* edtPoNo = nullptr;
    lirk::TLayoutItem* itmCCProjectNo = nullptr;
    lirk::TButtonEdit* edtCCProject = nullptr;
    lirk::TLayoutItem* itmSupp = nullptr;
    lirk::TButtonEdit* edtSupp = nullptr;
    lirk::TLayoutItem* itmStatus = nullptr;
    QLineEdit* edtStatus = nullptr;
    lirk::TLayoutItem* itmLoc = nullptr;
    lirk::TLookupComboBox* cboLoc = nullptr;
    lirk::TLayoutItem* itmReceived = nullptr;
    lirk::TButtonEdit* edtReceived = nullptr;
    lirk::TLayoutItem* itmDelvDate = nullptr;
    QDateEdit* edtDelvDate = nullptr;
    lirk::TLayoutItem* itmDelvNo = nullptr;
    QLineEdit* edtDelvNo = nullptr;

    // --- the sub-pages of the note -------------------------------------------------------------
    QTabWidget* pcDetail = nullptr;
    QWidget* tabItemDetail = nullptr;
    QWidget* tabInspect = nullptr;
    QWidget* tabAuthorization = nullptr;

    // Item details: item buttons, line grid, memo.
    lirk::TLayoutGroup* lytDetItemButtons = nullptr;
    QToolButton* btnAddItem = nullptr;
    QToolButton* btnDelItem = nullptr;
    QFrame* grdDet = nullptr;
    TEditGridView* tvDet = nullptr;
    lirk::TGridColumn* tvDetitem_code = nullptr;
    lirk::TGridColumn* tvDetitem_name = nullptr;
    lirk::TGridColumn* tvDetitem_spec = nullptr;
    lirk::TGridColumn* tvDetuom_name = nullptr;
    lirk::TGridColumn* tvDetqty = nullptr;
    lirk::TGridColumn* tvDetqty_rejected = nullptr;
    lirk::TGridColumn* tvDetqty_accepted = nullptr;
    lirk::TGridColumn* tvDetexpiry_date = nullptr;
    lirk::TGridColumn* tvDetprod_no = nullptr;
    lirk::TGridColumn* tvDetunit_price = nullptr;
    lirk::TGridColumn* tvDettotal = nullptr;
    lirk::TGridColumn* tvDetitem_status = nullptr;
    lirk::TGridColumn* tvDetinspect_remarks = nullptr;
    lirk::TLayoutItem* itmNoted = nullptr;
    QPlainTextEdit* edtNoted = nullptr;
    // Receiving at the dock, on the item buttons' row and in the line grid.
    QToolButton* btnSplitLine = nullptr;
    lirk::TLayoutItem* itmScan = nullptr;
    QLineEdit* edtScan = nullptr;
    QLabel* lblScanResult = nullptr;
    lirk::TGridColumn* tvDetqty_ordered = nullptr;
    lirk::TGridColumn* tvDetqty_before = nullptr;
    lirk::TGridColumn* tvDetqty_remaining = nullptr;
    /// The order's lines a scan finds an item in when the note does not hold it yet.
    lirk::TRecordSet* tblPoLines = nullptr;

    // Attachments.
    QWidget* tabAttachments = nullptr;
    QListWidget* lstAttachments = nullptr;
    QProgressBar* prgUpload = nullptr;
    QLabel* lblAttachHint = nullptr;
    QAction* actAddFile = nullptr;
    QAction* actOpenFile = nullptr;
    QAction* actRemoveFile = nullptr;
    lirk::TRecordSet* tblAttach = nullptr;

    // Inspect.
    lirk::TLayoutItem* itmInpectNo = nullptr;
    QLineEdit* edtInpectNo = nullptr;
    lirk::TLayoutItem* itmInspectDate = nullptr;
    QDateTimeEdit* cxDBDateEdit1 = nullptr;
    lirk::TLayoutItem* itmInspect = nullptr;
    QPlainTextEdit* edtInspect = nullptr;

    // Authorization.
    QFrame* grdAuth = nullptr;
    lirk::TGridView* tvAuth = nullptr;

    // --- filter row of the list ------------------------------------------------------------
    lirk::TLayoutGroup* lytFilterB = nullptr;
    lirk::TLayoutItem* itmSearch = nullptr;
    lirk::TButtonEdit* edtSearchB = nullptr;
    lirk::TLayoutItem* itmCCProjectB = nullptr;
    /// Its tag holds the chosen project's id, 0 for none.
    lirk::TButtonEdit* edtCCProjectB = nullptr;
    lirk::TLayoutItem* itmStatusList = nullptr;
    lirk::TLookupComboBox* cboStatusB = nullptr;
    QCheckBox* chkWaiting = nullptr;
    QCheckBox* chkDate = nullptr;
    lirk::TLayoutItem* itmFromDate = nullptr;
    QDateEdit* edtStartDateB = nullptr;
    lirk::TLayoutItem* itmToDate = nullptr;
    QDateEdit* edtEndDateB = nullptr;

    // --- the list grid ---------------------------------------------------------------------
    QFrame* grdData = nullptr;
    lirk::TGridView* tvData = nullptr;
    lirk::TGridColumn* tvDatagrn_id = nullptr;
    lirk::TGridColumn* tvDatagrn_date = nullptr;
    lirk::TGridColumn* tvDatagrn_no = nullptr;
    lirk::TGridColumn* tvDatapo_no = nullptr;
    lirk::TGridColumn* tvDatacc_prj_no = nullptr;
    lirk::TGridColumn* tvDatavendor_name = nullptr;
    lirk::TGridColumn* tvDatadata_status_name = nullptr;
    lirk::TGridColumn* tvDatadelv_date = nullptr;
    lirk::TGridColumn* tvDatagrand_total = nullptr;
    lirk::TGridColumn* tvDatadate_upd = nullptr;
    lirk::TGridColumn* tvDatauser_upd = nullptr;

    // --- page bar --------------------------------------------------------------------------
    QFrame* cxGroupBox3 = nullptr;
    QToolButton* btnFirst = nullptr;
    QToolButton* btnPrev = nullptr;
    QLabel* lblPage = nullptr;
    QComboBox* cboPage = nullptr;
    QLabel* lblPageCount = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnLast = nullptr;
    QLabel* lblRows = nullptr;
    QComboBox* cboRowPerPage = nullptr;
    QLabel* lblRecordCount = nullptr;

    // --- the receipt status page (tabStatus) ------------------------------------------------
    /// On the list's filter row: the way to the status page.
    QToolButton* btnTrackStatus = nullptr;
    lirk::TLayoutGroup* lytFilterStatus = nullptr;
    lirk::TLayoutItem* itmSearch2 = nullptr;
    lirk::TButtonEdit* edtSearch2 = nullptr;
    lirk::TLayoutItem* itmType2 = nullptr;
    lirk::TLookupComboBox* cboType2 = nullptr;
    lirk::TLayoutItem* itmCCPrjNo2 = nullptr;
    /// Its tag holds the project's id, 0 for none.
    lirk::TButtonEdit* edtCCPrjNo2 = nullptr;
    lirk::TLayoutItem* itmStatus2 = nullptr;
    lirk::TLookupComboBox* cboStatus2 = nullptr;
    QCheckBox* chkDate2 = nullptr;
    lirk::TLayoutItem* itmStartDate2 = nullptr;
    /// Blank while it holds its lowest date.
    QDateEdit* edtStartDate2 = nullptr;
    lirk::TLayoutItem* itmEndDate2 = nullptr;
    QDateEdit* edtEndDate2 = nullptr;
    QFrame* grdPrStatus = nullptr;
    lirk::TGridView* tvPrStatus = nullptr;
    QFrame* cxGroupBoxStatusPages = nullptr;
    QToolButton* cxButton2 = nullptr;
    QToolButton* cxButton4 = nullptr;
    QLabel* cxLabel3 = nullptr;
    QComboBox* cboPage2 = nullptr;
    QLabel* cxLabel2 = nullptr;
    QToolButton* cxButton6 = nullptr;
    QToolButton* cxButton5 = nullptr;
    QLabel* cxLabel1 = nullptr;
    QComboBox* cboRowPerPage2 = nullptr;
    QLabel* cxLabel4 = nullptr;
    lirk::TRecordSet* tblPoStatus = nullptr;
    lirk::TRecordSetModel* dsPoStatus = nullptr;
    /// The choices of cboStatus2: "All", the note statuses, the three receipt states.
    lirk::TRecordSet* tblPoStatusFilter = nullptr;
    lirk::TRecordSetModel* dsPoStatusFilter = nullptr;
    /// The status page's own page navigator; its page changes reload the status list. Held
    /// as FPagination is: a child found by name, gone before the widgets it watches.
    std::unique_ptr<lirk::TPagination> FStatusPagination;

    // --- record sets and their data sources ------------------------------------------------
    lirk::TRecordSet* tblList = nullptr;
    lirk::TRecordSet* tblStatus = nullptr;
    lirk::TRecordSet* tblLoc = nullptr;
    lirk::TRecordSet* tblTransB = nullptr;
    lirk::TRecordSetModel* dsList = nullptr;
    lirk::TRecordSetModel* dsStatus = nullptr;
    lirk::TRecordSetModel* dsLoc = nullptr;
    lirk::TRecordSetModel* dsTransB = nullptr;
    lirk::TRecordSet* tblData = nullptr;
    lirk::TRecordSet* tblDet = nullptr;
    lirk::TRecordSet* tblAuth = nullptr;
    lirk::TRecordSetModel* dsData = nullptr;
    lirk::TRecordSetModel* dsDet = nullptr;
    lirk::TRecordSetModel* dsAuth = nullptr;

    // --- actions (children of aclMain) -----------------------------------------------------
    QObject* aclMain = nullptr;
    QAction* actAdd = nullptr;
    QAction* actEdit = nullptr;
    QAction* actDelete = nullptr;
    QAction* actDetail = nullptr;
    QAction* actSave = nullptr;
    QAction* actCancel = nullptr;
    QAction* actBack = nullptr;
    QAction* actAddNewItem = nullptr;
    QAction* actDeleteItem = nullptr;
    QAction* actAction = nullptr;
    QAction* actViewLogs = nullptr;
    QAction* actOpen = nullptr;
    QAction* actRelease = nullptr;
    QAction* actInspection = nullptr;
    QAction* actComplete = nullptr;
    QAction* actReview = nullptr;
    QAction* actApprove = nullptr;
    QAction* actReject = nullptr;
    QAction* actTrackStatus = nullptr;
    QAction* actPrint = nullptr;
    QAction* actTrans = nullptr;
    QAction* actMaterial = nullptr;
    QAction* actSplitLine = nullptr;
    QAction* actCopyToNew = nullptr;
    /// F5: reloads the list or the receipt status list, whichever shows.
    QAction* actReload = nullptr;
    /// Enter on the note list: opens the current note.
    QAction* actOpenCurrent = nullptr;

    // --- printing: the items of popPrint, the report component and its data sets ------------
    QAction* miTrans = nullptr;
    QAction* miMaterial = nullptr;
    QMenu* popLabels = nullptr;
    QAction* miLabelsPerLine = nullptr;
    QAction* miLabelsPerUnit = nullptr;
    lirk::TReportComponent* repData = nullptr;
    lirk::TReportDataSet* fdsData = nullptr;
    lirk::TReportDataSet* fdsDet = nullptr;
    /// The company header of the host's data module (not owned).
    lirk::TReportDataSet* fdsHeader = nullptr;
    lirk::TReportDataSet* fdsSign = nullptr;
    /// The note's files (tblAttach), listed by the inspection sheet.
    lirk::TReportDataSet* fdsAttach = nullptr;
    /// The signature slots the report shell fills from tblAuth; open with no rows.
    lirk::TRecordSet* tblSign = nullptr;
    /// Labels print from a report of their own: one row a label (grn_labels.fr3).
    lirk::TReportComponent* repLabels = nullptr;
    lirk::TRecordSet* tblLabels = nullptr;

    /// The list's page navigator; created in FormCreate. A child of the screen so it is
    /// found by name, yet owned here so it goes first on destruction, before the widgets
    /// it watches.
    std::unique_ptr<lirk::TPagination> FPagination;

protected:
    /// On the list pages Tab goes round toolbar, search and filters, grid (Shift+Tab back).
    bool focusNextPrevChild(bool next) override;
    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    // The form's design, built before FormCreate runs.
    void BuildLayout();
    void BuildHeaderBar();
    void BuildPages();
    void BuildBrowseTab();
    void BuildFilterRow();
    void BuildListGrid();
    void BuildPageBar();
    void BuildDetailTab();
    void BuildDetailHeader();
    void BuildDetailPages();
    void BuildItemDetailPage();
    void BuildLineGrid();
    void BuildInspectPage();
    void BuildAuthorizationPage();
    void BuildRecordSets();
    void BuildDocumentRecordSets();
    void BuildActions();
    void BuildPrinting();
    void BuildLabels();
    /// Prints the note on screen (from the list: the list's current note, loaded first)
    /// with templateName, then returns to the view it was printed from. prepare runs once
    /// the note is there (it reads what else the template prints) and says whether to print;
    /// report, when given, prints instead of repData, without the signature slots.
    void PrintNote(const QString& templateName, const std::function<bool()>& prepare = {},
        lirk::TReportComponent* report = nullptr);
    /// The label rows of the note on screen into tblLabels; false (and said) when there are none.
    bool FillLabels(bool perUnit);
    void TranslatePrinting();
    void BindToolbar();
    void ConnectListHandlers();
    void ConnectDetailHandlers();
    void ConnectModeHandlers();
    void BuildActionMenu();
    void ConnectWorkflowHandlers();
    /// The approval hand-over of Inspection Complete, Review, Approve (approve) and Reject;
    /// doneMessage is told when the step was taken, then the list is reloaded.
    void HandOverApproval(
        bool approve, const QString& approvalName, std::optional<lirk::Langresu::TTextId> doneMessage);
    /// A record id of the header as the 32-bit number it travels as; nothing (and told)
    /// when it is empty or does not fit.
    std::optional<qint32> HeaderRecordId(const QString& field);
    void BuildStatusTab();
    void BuildStatusRecordSet();
    void BuildStatusFilterBar();
    void BuildStatusGrid();
    void BuildStatusPageBar();
    void ConnectStatusHandlers();
    /// "All" in front of the note statuses of the list's filter (tblStatus), and the status
    /// page's choices; again at each change of language.
    void FillStatusChoices();
    /// Locations, transaction codes and statuses from the backend, the filters' values kept.
    void ReadLookups();
    /// The lookups have been read once (the screen has shown): a change of language or of
    /// user reads them again.
    bool FLookupsRead = false;
    void ConnectReceivingHandlers();
    /// Appends the picker row as a posted line unless its order line is already there;
    /// true when a line was added.
    bool AddPOLine(const lirk::TRecordSet& row);
    /// The order on row of a picker's (or lookup's) record set becomes the note's: header,
    /// default chain and lines.
    void TakeOrder(const lirk::TRecordSet& chosen);
    /// The order can be changed only while the note holds no line.
    void UpdatePoNoEnabled();
    /// PO No. looks display-only (item disabled, caption and all) wherever the order cannot
    /// be chosen: outside add and edit, and on a note past Open. Run once the mode is set.
    void ShowPoNoChoosable();

    // Receiving at the dock (GoodsRecNotesFrmScan.cpp).
    /// Split Line and the scan field on the item buttons' row.
    void BuildDockTools();
    /// The order line's columns of the line grid, read-only.
    void BuildOrderLineColumns();
    void TranslateDockTools();
    /// Copy to New Note at the end of popAction (GoodsRecNotesFrmCopy.cpp).
    void BuildCopyToNewNote();
    // The Attachments page (GoodsRecNotesFrmAttachments.cpp).
    void BuildAttachmentsPage();
    void TranslateAttachments();
    void UpdateAttachmentActions();
    /// The note's files and their thumbnails; read only when the note differs, unless `again`.
    void LoadAttachments(bool again);
    /// The note's files for the inspection sheet; a failed read is told and the sheet
    /// printed without them.
    void LoadAttachmentsForPrint();
    /// One file's bytes; empty when the request failed (told).
    std::optional<QByteArray> AttachmentBytes(qint64 attachmentId);
    /// A thumbnail made: kept, and shown while its file is listed.
    void ShowThumbnail(qint64 attachmentId, const QImage& thumbnail);
    grn::TThumbnailMaker* FThumbnailMaker = nullptr;
    /// The pictures' thumbnails by file, and the files whose thumbnail is being made.
    QHash<qint64, QIcon> FThumbnails;
    QSet<qint64> FThumbnailsPending;
    /// The note the Attachments page shows (-1: none read yet).
    qint64 FAttachmentsFor = -1;
    /// Where opened files are written for the desktop's viewer; removed with the screen.
    std::unique_ptr<QTemporaryDir> FAttachmentFolder;
    /// Scan field and Split Line are there in add and edit while the note is Open; the
    /// order's lines read for scans are read again for the next note.
    void UpdateDockTools();
    /// tblPoLines for the note's order, read when a scan first needs it; null when it
    /// cannot be had (told by the error handler).
    lirk::TRecordSet* OrderLinesForScan();
    /// Inside OnCalcFields: what remains of the row's order line after every line of the note.
    void CalcOrderLineRemaining(lirk::TRecordSet& DataSet);
    /// What the note's lines receive of each order line, as the grid's rows hold it now.
    void RefreshOrderLineSums();
    /// po_id and grn_id tblPoLines was read for.
    std::pair<qint64, qint64> FPoLinesFor { 0, 0 };
    QHash<qint64, core::Currency> FReceivedOnNote;
    bool FReceivedOnNoteStale = true;

    /// A change of filter or search: the list from its first page.
    void LoadFirstPage();
    /// The same for the receipt status page.
    void LoadPOStatusFirstPage();
    /// The list's current note, or nothing when the list has no current row.
    std::optional<qint64> CurrentListGrnId() const;
    /// The header editors follow the read-only state of tblData.
    void ApplyHeaderReadOnly();
    /// Create Inspection and Inspection Complete by the note's status (2 and 3).
    void ShowInspectionButtons();
    void SetHeaderCaption(const QString& suffix);
    /// Writes the open cell editor and posts the pending line; false (and told) when refused.
    bool PostPendingLine();

    /// The note as typed: header and lines, stored fields only.
    QByteArray NoteSnapshot() const;
    /// Remembers the note as it entered the edit view, to tell unsaved edits later.
    void RememberEditedNote();
    /// Before a workflow step: with unsaved edits asks "Save changes first?" (Save, Discard,
    /// Cancel). True when the step may go on: nothing was typed, the save succeeded, or the
    /// edits were discarded.
    bool SettleEditsBeforeStep();
    /// Received quantities, the order and its lines are the note's own only while it is Open.
    bool OrderChangeable() const;
    /// What the backend answered the loaded note's `allowed_steps` with; empty when it did
    /// not say.
    std::optional<QStringList> FAllowedSteps;
    /// The note as it entered the edit view (empty for a new note).
    QByteArray FEditedNote;
    /// The Idempotency-Key of the edit being made: sent with every Save of it.
    QString FEditKey;

    /// The Idempotency-Key of the note being added: made once in AddMode, sent with every
    /// Save of that note, so a Save repeated after a lost answer cannot create it twice.
    QString FCreateKey;
    /// The Idempotency-Key of the last workflow step or delete, kept while it got no answer:
    /// the same step pressed again is answered with what the first did, not taken twice.
    lirk::TRetryKey FStepKey;

    TEditValidation* FPoNoValidation = nullptr;
    TEditValidation* FLocValidation = nullptr;
    TEditValidation* FReceivedValidation = nullptr;
    TEditValidation* FInspectValidation = nullptr;

    // The steps of FormCreate that have a name of their own.
    void RegisterAccessDetails();
    void CreatePagination();
    void RegisterErrorMessages();

    void ConnectKeyboardHandlers();
    /// The widgets Tab goes round on the list page or the status page; empty elsewhere.
    QList<QWidget*> ListTabCycle() const;
    /// The note on screen differs from the one the add or edit view started with.
    bool HasUnsavedEdits();
    /// True when nothing typed would be lost, or the clerk agreed to lose it (Cancel's question).
    bool MayDropEdits();
    /// Leaves the add or edit view without a question.
    void DiscardEdits();

    void FormDestroy();
};
