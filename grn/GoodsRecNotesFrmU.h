#pragma once
// TGoodsRecNotesFrm: the goods receipt notes screen. Three pages in pcForm: the list of
// notes (tabBrowse), one note (tabDetail) and the purchase-order receipt status
// (tabStatus); the data mode decides which one shows and which toolbar buttons do.
//
// The class is split by concern over several sources:
//   GoodsRecNotesFrmU.cpp        life: construction, FormCreate, FormShow, FormClose, destruction
//   GoodsRecNotesFrmLayout.cpp   the widgets of the form (header bar, pages, filter row, grid,
//                                page bar)
//   GoodsRecNotesFrmActions.cpp  the action list aclMain and the toolbar bound to it
//   GoodsRecNotesFrmRecordSets.cpp the record sets and their fields
//   GoodsRecNotesFrmList.cpp     the list: lookups, list request, filter handlers, BrowseMode
//   GoodsRecNotesFrmTexts.cpp    TranslationChanged
//
// Every component is a QObject named as in the code (findChild finds "edtSearchB").

#include "host/ui/TBaseChildFrm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class QWidget;

namespace lirk {
class TGridColumn;
class TGridView;
class TLayoutGroup;
class TLayoutItem;
class TPagination;
class TRecordSet;
class TRecordSetModel;
} // namespace lirk

class TButtonEdit;
class TLookupComboBox;

class TGoodsRecNotesFrm : public lirk::TBaseChildFrm
{
    Q_OBJECT

public:
    explicit TGoodsRecNotesFrm(QWidget* parent = nullptr);
    ~TGoodsRecNotesFrm() override;

    void TranslationChanged() override;

    // --- the list (tabBrowse) --------------------------------------------------------------
    void LoadLookups();
    void LoadData();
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

    // --- pages -----------------------------------------------------------------------------
    QTabWidget* pcForm = nullptr;
    QWidget* tabBrowse = nullptr;
    QWidget* tabDetail = nullptr;
    QWidget* tabStatus = nullptr;
    /// The detail page's bottom group, shown only in the detail view.
    lirk::TLayoutGroup* lytDetLogs = nullptr;

    // --- filter row of the list ------------------------------------------------------------
    lirk::TLayoutGroup* lytFilterB = nullptr;
    lirk::TLayoutItem* itmSearch = nullptr;
    TButtonEdit* edtSearchB = nullptr;
    lirk::TLayoutItem* itmCCProjectB = nullptr;
    /// Its tag holds the chosen project's id, 0 for none.
    TButtonEdit* edtCCProjectB = nullptr;
    lirk::TLayoutItem* itmStatusList = nullptr;
    TLookupComboBox* cboStatusB = nullptr;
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

    // --- record sets and their data sources ------------------------------------------------
    lirk::TRecordSet* tblList = nullptr;
    lirk::TRecordSet* tblStatus = nullptr;
    lirk::TRecordSet* tblLoc = nullptr;
    lirk::TRecordSet* tblTransB = nullptr;
    lirk::TRecordSetModel* dsList = nullptr;
    lirk::TRecordSetModel* dsStatus = nullptr;
    lirk::TRecordSetModel* dsLoc = nullptr;
    lirk::TRecordSetModel* dsTransB = nullptr;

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

    /// The list's page navigator; created in FormCreate, freed first on destruction.
    lirk::TPagination* FPagination = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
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
    void BuildRecordSets();
    void BuildActions();
    void BindToolbar();
    void ConnectListHandlers();

    // The steps of FormCreate that have a name of their own.
    void RegisterAccessDetails();
    void CreatePagination();
    void RegisterErrorMessages();

    void FormDestroy();
};
