// The design of the goods receipt notes screen: the widgets as the form is laid out, with
// their design texts. Texts that follow the language are set by TranslationChanged.
#include "grn/DesignHelpers.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "host/data/TRecordSetModel.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TGridView.h"
#include "host/ui/TImageList.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TLayoutItem.h"
#include "host/ui/TLookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lirk;
using grn::design::Named;

namespace {

// Creates the widgets of the screen from the outside in: BuildLayout makes the header bar and the
// tab pages, and each builder creates its parts before placing them in its layout. Four helpers
// make one named widget each with fixed settings, and the builders keep the results in the form's
// fields, where the list, mode and print code find them. Parents must exist before the parts made
// in them, and the two menus before the buttons that open them. The browse builders only set
// starting values; the form's handlers for the filter row are connected separately, in
// ConnectListHandlers.
QLabel* BoldLabel(const QString& text, int pointSize, QWidget* parent, const char* name)
{
    auto* label = Named(new QLabel(text, parent), name);
    // Qt gives out a widget's font as read-only, so a copy is changed and handed back with
    // setFont.
    QFont font = label->font();
    font.setBold(true);
    // Zero keeps the size the label already has, as Qt refuses a point size that is not positive:
    // the page heading passes 12, the record count 0.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

// A flat button that shows its frame only under the mouse. It carries no text, so the picture
// chosen by imageIndex is all that tells one page button from another.
QToolButton* PageButton(int imageIndex, QWidget* parent, const char* name)
{
    auto* button = Named(new QToolButton(parent), name);
    lirk::SetImageIndex(button, imageIndex);
    button->setAutoRaise(true);
    return button;
}

// A drop-down that accepts no typed text, so its value is one of the given items.
QComboBox* FixedList(const QStringList& items, const QString& shown, int width, QWidget* parent, const char* name)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(false);
    box->addItems(items);
    // In a box that is not editable this selects the entry with the same text and does nothing
    // when there is none, so the items go in first and shown must be spelled exactly like one of
    // them.
    box->setCurrentText(shown);
    box->setFixedWidth(width);
    return box;
}

/// The design width while the row has room; on a small display (1024 wide, with the longer
/// captions of another language) the box gives up to a third of it rather than the window
/// growing past the display.
void ShrinkableWidth(QWidget* box, int width)
{
    box->setMinimumWidth(width * 2 / 3);
    box->setMaximumWidth(width);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QDateEdit* DateBox(QWidget* parent, const char* name)
{
    auto* box = Named(new QDateEdit(parent), name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // A typed date counts once it is complete (Enter or leaving the box), not per keystroke.
    box->setKeyboardTracking(false);
    // No width of its own: the box's hint is the widest date of its format in its font, with
    // frame and button, and a crowded row (1024 wide, longer captions) may not squeeze it
    // below that, as it would a minimum in pixels.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->setEnabled(false);
    return box;
}

} // namespace

void TGoodsRecNotesFrm::BuildLayout()
{
    setWindowTitle(QStringLiteral("Goods Receive"));
    resize(1071, 555);
    // Set on the form before its children are made, so they inherit it, and BoldLabel starts from
    // this font when it copies the label's own.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    BuildHeaderBar();
    BuildPages();
    root->addWidget(cxGroupBox1);
    // The stretch of 1 gives the pages all the height left over by the bar, which is fixed at 37.
    root->addWidget(pcForm, 1);
}

void TGoodsRecNotesFrm::BuildHeaderBar()
{
    cxGroupBox1 = Named(new QFrame(this), "cxGroupBox1");
    cxGroupBox1->setFixedHeight(37);
    cxGroupBox1->setStyleSheet(QStringLiteral("#cxGroupBox1 { border: none; border-bottom: 1px solid palette(mid); }"));
    auto* bar = new QHBoxLayout(cxGroupBox1);
    bar->setContentsMargins(8, 2, 4, 3);
    bar->setSpacing(2);

    lblHeader = BoldLabel(QStringLiteral("Goods Receipt Notes"), 12, cxGroupBox1, "lblHeader");
    bar->addWidget(lblHeader);
    bar->addSpacing(12);
    // The two inspection steps come and go with the note's status: they stand at the left
    // end of the buttons, so the others keep their places at the right whatever shows.
    auto* stepButtons = new QHBoxLayout;
    stepButtons->setSpacing(2);
    bar->addLayout(stepButtons);
    bar->addStretch(1);

    popAction = Named(new QMenu(this), "popAction");
    popPrint = Named(new QMenu(this), "popPrint");

    struct ButtonDesign {
        QToolButton** button;
        const char* name;
        int width;
        QMenu* dropDown;
        bool stepButton = false;
    };
    const ButtonDesign design[] = {
        { &btnBack, "btnBack", 76, nullptr },
        { &btnAdd, "btnAdd", 76, nullptr },
        { &btnEdit, "btnEdit", 76, nullptr },
        { &btnDelete, "btnDelete", 76, nullptr },
        { &btnInspect, "btnInspect", 125, nullptr, true },
        { &btnComplete, "btnComplete", 135, nullptr, true },
        { &btnAction, "btnAction", 79, popAction },
        { &btnSave, "btnSave", 76, nullptr },
        { &btnCancel, "btnCancel", 76, nullptr },
        { &btnPrint, "btnPrint", 76, popPrint },
    };
    for (const ButtonDesign& d : design) {
        auto* button = Named(new QToolButton(cxGroupBox1), d.name);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The design width, or more where the font needs it for the whole caption
        // ("Inspection Complete" beside its icon is wider than 135 in some faces).
        button->setMinimumWidth(d.width);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        if (d.dropDown) {
            button->setMenu(d.dropDown);
            button->setPopupMode(QToolButton::InstantPopup);
        }
        (d.stepButton ? stepButtons : bar)->addWidget(button);
        *d.button = button;
    }
}

void TGoodsRecNotesFrm::BuildPages()
{
    pcForm = Named(new QTabWidget(this), "pcForm");
    pcForm->setDocumentMode(true);
    tabBrowse = Named(new QWidget(pcForm), "tabBrowse");
    tabDetail = Named(new QWidget(pcForm), "tabDetail");
    tabStatus = Named(new QWidget(pcForm), "tabStatus");
    // Browse must stay the first tab: PrintNote takes index 0 to mean that the clerk is on the
    // list.
    pcForm->addTab(tabBrowse, QStringLiteral("Browse"));
    pcForm->addTab(tabDetail, QStringLiteral("Detail"));
    pcForm->addTab(tabStatus, QStringLiteral("Status"));
    BuildBrowseTab();
    BuildDetailTab();
    BuildStatusTab();
    // As designed; the first showing moves to the list.
    pcForm->setCurrentWidget(tabDetail);
}

void TGoodsRecNotesFrm::BuildBrowseTab()
{
    auto* page = new QVBoxLayout(tabBrowse);
    page->setContentsMargins(4, 4, 4, 0);
    page->setSpacing(4);
    // These three fill lytFilterB, grdData and cxGroupBox3, which are stacked below, so they have
    // to run before the addWidget calls.
    BuildFilterRow();
    BuildListGrid();
    BuildPageBar();
    page->addWidget(lytFilterB);
    page->addWidget(grdData, 1);
    page->addWidget(cxGroupBox3);
}

void TGoodsRecNotesFrm::BuildFilterRow()
{
    lytFilterB = new TLayoutGroup(QStringLiteral("lytFilterB"), Qt::Horizontal, tabBrowse);

    edtSearchB = Named(new TButtonEdit, "edtSearchB");
    edtSearchB->AddButton(TButtonEdit::bkGlyph, QStringLiteral("Search"));
    ShrinkableWidth(edtSearchB, 138);
    edtSearchB->setPlaceholderText(QStringLiteral("Search"));
    itmSearch = new TLayoutItem(QStringLiteral("itmSearch"), QStringLiteral("Search"), edtSearchB);

    edtCCProjectB = Named(new TButtonEdit, "edtCCProjectB");
    edtCCProjectB->setReadOnly(true);
    edtCCProjectB->AddButton(TButtonEdit::bkEllipsis, QStringLiteral("Choose a CC/project"), true);
    edtCCProjectB->AddButton(TButtonEdit::bkText, QStringLiteral("C"));
    ShrinkableWidth(edtCCProjectB, 121);
    itmCCProjectB = new TLayoutItem(QStringLiteral("itmCCProjectB"), QStringLiteral("CC/Project no."), edtCCProjectB);

    cboStatusB = Named(new TLookupComboBox, "cboStatusB");
    cboStatusB->SetListSource(dsStatus, QStringLiteral("status_id"), QStringLiteral("status_name"));
    cboStatusB->setFixedWidth(92);
    itmStatusList = new TLayoutItem(QStringLiteral("itmStatusList"), QStringLiteral("Status"), cboStatusB);

    // The notes whose next step is the logged-in user's own.
    chkWaiting = Named(new QCheckBox(QStringLiteral("Waiting for me")), "chkWaiting");
    chkWaiting->setChecked(false);

    chkDate = Named(new QCheckBox(QStringLiteral("From Date")), "chkDate");
    chkDate->setChecked(false);

    edtStartDateB = DateBox(nullptr, "edtStartDateB");
    itmFromDate = new TLayoutItem(QStringLiteral("itmFromDate"), QStringLiteral("From Date"), edtStartDateB);
    itmFromDate->SetCaptionVisible(false);

    edtEndDateB = DateBox(nullptr, "edtEndDateB");
    itmToDate = new TLayoutItem(QStringLiteral("itmToDate"), QStringLiteral("to"), edtEndDateB);

    lytFilterB->AddItem(itmSearch);
    lytFilterB->AddItem(itmCCProjectB);
    lytFilterB->AddItem(itmStatusList);
    lytFilterB->AddItem(chkWaiting);
    lytFilterB->AddItem(chkDate);
    lytFilterB->AddItem(itmFromDate);
    lytFilterB->AddItem(itmToDate);
    lytFilterB->AddStretch();
}

void TGoodsRecNotesFrm::BuildListGrid()
{
    grdData = Named(new QFrame(tabBrowse), "grdData");
    auto* frame = new QVBoxLayout(grdData);
    frame->setContentsMargins(0, 0, 0, 0);
    tvData = Named(new TGridView(grdData), "tvData");
    frame->addWidget(tvData);

    tvDatagrn_id = tvData->AddColumn(QStringLiteral("tvDatagrn_id"), QStringLiteral("grn_id"));
    // Kept from the clerk's view; CurrentListGrnId reads the id from tblList, not from this
    // column.
    tvDatagrn_id->SetVisible(false);
    tvDatagrn_date = tvData->AddColumn(QStringLiteral("tvDatagrn_date"), QStringLiteral("grn_date"),
        QStringLiteral("GRN Date"), 76, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dd/mm/yyyy"));
    tvDatagrn_no
        = tvData->AddColumn(QStringLiteral("tvDatagrn_no"), QStringLiteral("grn_no"), QStringLiteral("GRN No."), 124);
    tvDatapo_no
        = tvData->AddColumn(QStringLiteral("tvDatapo_no"), QStringLiteral("po_no"), QStringLiteral("PO No."), 90);
    tvDatacc_prj_no = tvData->AddColumn(
        QStringLiteral("tvDatacc_prj_no"), QStringLiteral("cc_prj_no"), QStringLiteral("CC/Project No."), 90);
    tvDatavendor_name = tvData->AddColumn(
        QStringLiteral("tvDatavendor_name"), QStringLiteral("vendor_name"), QStringLiteral("Vendor"), 201);
    tvDatadata_status_name = tvData->AddColumn(
        QStringLiteral("tvDatadata_status_name"), QStringLiteral("data_status_name"), QStringLiteral("Status"), 123);
    tvDatadelv_date = tvData->AddColumn(QStringLiteral("tvDatadelv_date"), QStringLiteral("delv_date"));
    tvDatadelv_date->SetVisible(false);
    tvDatagrand_total = tvData->AddColumn(QStringLiteral("tvDatagrand_total"), QStringLiteral("grand_total"),
        QStringLiteral("Total"), 100, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0.0,0"));
    tvDatadate_upd = tvData->AddColumn(QStringLiteral("tvDatadate_upd"), QStringLiteral("date_upd"),
        QStringLiteral("Updated Date"), 100, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dd/mm/yyyy hh:nn"));
    tvDatauser_upd = tvData->AddColumn(
        QStringLiteral("tvDatauser_upd"), QStringLiteral("user_upd"), QStringLiteral("Updated By"), 100);

    tvData->SetRecordSet(tblList);
    // Asked for only after the record set is attached, and named only if the grid has a model.
    dsList = tvData->Model();
    if (dsList)
        dsList->setObjectName(QStringLiteral("dsList"));

    // A list to look at: no editing, whole rows, several at a time.
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be highlighted, yet editing, viewing and printing act on one note, the
    // record tblList stands on.
    tvData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvData->verticalHeader()->setVisible(true);
    // One line per note: dates and names that outgrow their column are cut, not wrapped.
    tvData->setWordWrap(false);
    tvData->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TGoodsRecNotesFrm::BuildPageBar()
{
    cxGroupBox3 = Named(new QFrame(tabBrowse), "cxGroupBox3");
    cxGroupBox3->setFixedHeight(29);
    auto* bar = new QHBoxLayout(cxGroupBox3);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(4);

    // The picture numbers do not run in the order of the buttons: first 4, previous 7, next 6,
    // last 5.
    btnFirst = PageButton(4, cxGroupBox3, "btnFirst");
    btnPrev = PageButton(7, cxGroupBox3, "btnPrev");
    lblPage = Named(new QLabel(QStringLiteral("Page"), cxGroupBox3), "lblPage");
    // LoadData sends the text of this box and of cboRowPerPage as page and page_rows, so the
    // entries must stay plain numbers. As built they read 1 and 20.
    cboPage = FixedList({ QStringLiteral("1") }, QStringLiteral("1"), 46, cxGroupBox3, "cboPage");
    lblPageCount = Named(new QLabel(QStringLiteral("of 100"), cxGroupBox3), "lblPageCount");
    btnNext = PageButton(6, cxGroupBox3, "btnNext");
    btnLast = PageButton(5, cxGroupBox3, "btnLast");
    lblRows = Named(new QLabel(QStringLiteral("Rows:"), cxGroupBox3), "lblRows");
    cboRowPerPage = FixedList({ QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("50"),
                                  QStringLiteral("100"), QStringLiteral("500") },
        QStringLiteral("20"), 46, cxGroupBox3, "cboRowPerPage");
    lblRecordCount = BoldLabel(QStringLiteral("Total : 25 records"), 0, cxGroupBox3, "lblRecordCount");

    // The list type is spelled out because the parts have different classes, and a plain braced
    // list of them would not compile.
    for (QWidget* part : std::initializer_list<QWidget*> { btnFirst, btnPrev, lblPage, cboPage, lblPageCount, btnNext,
             btnLast, lblRows, cboRowPerPage, lblRecordCount })
        bar->addWidget(part);
    bar->addStretch(1);
}
