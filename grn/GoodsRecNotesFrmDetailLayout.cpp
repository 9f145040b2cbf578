// The detail tab of the goods receipt notes screen: the header editors bound to tblData,
// the sub-pages of pcDetail (item details with the line grid and the memo, the inspection,
// the authorization rows), the logs group at the bottom, and the rule that shows the
// inspection parts by the note's status.
#include "core/NoteStatus.h"
#include "grn/DesignHelpers.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/TEditGridView.h"
#include "host/data/TRecordSet.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TFieldBinding.h"
#include "host/ui/TGridView.h"
#include "host/ui/TImageList.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TLayoutItem.h"
#include "host/ui/TLookupComboBox.h"

#include <QAction>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lirk;
using grn::design::Named;

namespace {

// HeaderItem gives this one width to each caption it makes, so the editors of a column start at
// the same left edge, on the header as on the Inspect page.
constexpr int kCaptionWidth = 96;
constexpr Qt::Alignment kNumber = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kText = Qt::AlignLeft | Qt::AlignVCenter;

QDateEdit* HeaderDate(const char* name)
{
    auto* box = Named(new QDateEdit, name);
    box->setCalendarPopup(true);
    // Qt's own format letters: MM is the month here, while mm would be minutes. The grid columns
    // below use another notation, so the two kinds of format string cannot be exchanged.
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // At least the widest date of the format in the font (the box's own hint), never a
    // width in pixels that a larger font would overrun.
    return box;
}

// Pairs an editor with its caption. The enabled flag marks fields the clerk cannot change by hand,
// such as the note's number; ApplyHeaderReadOnly later sets the editors' read-only flag and leaves
// this one alone.
TLayoutItem* HeaderItem(const char* name, const char* caption, QWidget* control, bool enabled)
{
    auto* item = new TLayoutItem(QLatin1String(name), QLatin1String(caption), control);
    item->SetCaptionWidth(kCaptionWidth);
    // A display-only editor is disabled together with its caption.
    item->setEnabled(enabled);
    return item;
}

// Ties an editor to one field of a record set. The field is named by a plain string the compiler
// cannot check, so it must match a name given in BuildDocumentRecordSets.
void Bind(TRecordSet* recordSet, const char* field, QWidget* editor)
{
    new TFieldBinding(recordSet, QLatin1String(field), editor);
}

} // namespace

// Builds the header and the pages first, because they fill lytDetHeader and pcDetail, which are
// then stacked from top to bottom. The record sets, dsLoc and the two item actions must exist
// before this runs: the editors and grids are bound to them as they are made.
void TGoodsRecNotesFrm::BuildDetailTab()
{
    auto* page = new QVBoxLayout(tabDetail);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);
    BuildDetailHeader();
    BuildDetailPages();
    lytDetLogs = new TLayoutGroup(QStringLiteral("lytDetLogs"), Qt::Horizontal, tabDetail);
    page->addWidget(lytDetHeader);
    // The stretch of 1 gives the pages the spare height; the header above and the logs below get
    // no stretch of their own.
    page->addWidget(pcDetail, 1);
    page->addWidget(lytDetLogs);
}

// Works in four steps: make each editor with its captioned item, place the items in three columns,
// bind the editors to tblData, then set the order in which Tab visits them. A new header field
// needs a place in each step.
void TGoodsRecNotesFrm::BuildDetailHeader()
{
    lytDetHeader = new TLayoutGroup(QStringLiteral("lytDetHeader"), Qt::Horizontal, tabDetail);

    edtGrnNo = Named(new QLineEdit, "edtGrnNo");
    itmPRNo = HeaderItem("itmPRNo", "GR. No", edtGrnNo, false);
    edtPRDate = HeaderDate("edtPRDate");
    itmPRDate = HeaderItem("itmPRDate", "Dated", edtPRDate, false);
    edtPoNo = Named(new TButtonEdit, "edtPoNo");
    edtPoNo->AddButton(TButtonEdit::bkEllipsis, QStringLiteral("Choose the purchase order"), true);
    itmPoNo = HeaderItem("itmPoNo", "PO No.", edtPoNo, true);
    edtCCProject = Named(new TButtonEdit, "edtCCProject");
    edtCCProject->AddButton(TButtonEdit::bkEllipsis);
    itmCCProjectNo = HeaderItem("itmCCProjectNo", "CC/Project No.", edtCCProject, false);

    edtSupp = Named(new TButtonEdit, "edtSupp");
    edtSupp->AddButton(TButtonEdit::bkEllipsis);
    itmSupp = HeaderItem("itmSupp", "Supplier", edtSupp, false);
    edtStatus = Named(new QLineEdit, "edtStatus");
    itmStatus = HeaderItem("itmStatus", "Status", edtStatus, false);
    cboLoc = Named(new TLookupComboBox, "cboLoc");
    // The list shows loc_name and identifies a row by loc_id.
    cboLoc->SetListSource(dsLoc, QStringLiteral("loc_id"), QStringLiteral("loc_name"));
    itmLoc = HeaderItem("itmLoc", "Delivery Location", cboLoc, true);

    edtReceived = Named(new TButtonEdit, "edtReceived");
    edtReceived->AddButton(TButtonEdit::bkEllipsis, QStringLiteral("Choose the employee"), true);
    // The name comes with the employee's id from the picker; typed alone it would name nobody.
    edtReceived->setReadOnly(true);
    itmReceived = HeaderItem("itmReceived", "Received By", edtReceived, false);
    edtDelvDate = HeaderDate("edtDelvDate");
    itmDelvDate = HeaderItem("itmDelvDate", "Delevery Date", edtDelvDate, true);
    edtDelvNo = Named(new QLineEdit, "edtDelvNo");
    itmDelvNo = HeaderItem("itmDelvNo", "Delevery No.", edtDelvNo, true);

    const std::initializer_list<std::initializer_list<TLayoutItem*>> columns = {
        { itmPRNo, itmPRDate, itmPoNo, itmCCProjectNo },
        { itmSupp, itmStatus, itmLoc },
        { itmReceived, itmDelvDate, itmDelvNo },
    };
    // Numbers the groups from 1, so the three columns are named lytDetHeader1, lytDetHeader2 and
    // lytDetHeader3.
    int number = 1;
    for (const auto& column : columns) {
        auto* group = new TLayoutGroup(QStringLiteral("lytDetHeader%1").arg(number++), Qt::Vertical);
        for (TLayoutItem* item : column)
            group->AddItem(item);
        // Takes up the space below a shorter column: the first holds four items and the others
        // three, and their rows stay level at the top.
        group->AddStretch();
        lytDetHeader->AddItem(group, 1);
    }

    Bind(tblData, "grn_no", edtGrnNo);
    Bind(tblData, "grn_date", edtPRDate);
    Bind(tblData, "po_no", edtPoNo);
    Bind(tblData, "cc_prj_no", edtCCProject);
    Bind(tblData, "vendor_name", edtSupp);
    // Shows the status as text. Decisions such as the one in InspectionRole read the number in
    // data_status instead.
    Bind(tblData, "data_status_name", edtStatus);
    // The location has its own binding call instead of Bind, since the record set holds the id in
    // delv_loc_id while the box shows the name looked up in dsLoc.
    cboLoc->SetDataBinding(tblData, QStringLiteral("delv_loc_id"));
    Bind(tblData, "receive_name", edtReceived);
    Bind(tblData, "delv_date", edtDelvDate);
    Bind(tblData, "delv_note_no", edtDelvNo);

    // The slot also reaches editors of the item and Inspect pages, which BuildDetailPages makes
    // only after this method. The read-only state of tblData must therefore not change until the
    // whole tab is built.
    connect(tblData, &TRecordSet::readOnlyChanged, this, &TGoodsRecNotesFrm::ApplyHeaderReadOnly);

    // Down each column, then on to the next. Qt links the tab order only between widgets of one
    // window, so this comes after the items are placed in the groups. Ten editors give nine linked
    // pairs.
    QWidget* order[] = { edtGrnNo, edtPRDate, edtPoNo, edtCCProject, edtSupp, edtStatus, cboLoc, edtReceived,
        edtDelvDate, edtDelvNo };
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Makes the page widgets and adds their tabs before filling them, since each builder puts its
// layout on a page that must already exist.
void TGoodsRecNotesFrm::BuildDetailPages()
{
    pcDetail = Named(new QTabWidget(tabDetail), "pcDetail");
    tabItemDetail = Named(new QWidget(pcDetail), "tabItemDetail");
    tabInspect = Named(new QWidget(pcDetail), "tabInspect");
    tabAuthorization = Named(new QWidget(pcDetail), "tabAuthorization");
    pcDetail->addTab(tabItemDetail, QStringLiteral("Item details"));
    pcDetail->addTab(tabInspect, QStringLiteral("Inspect"));
    // The tab's position is looked up by its page, so adding or moving a tab does not put the icon
    // on another one.
    pcDetail->setTabIcon(pcDetail->indexOf(tabInspect), TImageList::Small().Icon(2));
    // Keeps the image's number on the page, because a QIcon does not tell which image of the list
    // it came from.
    tabInspect->setProperty("imageIndex", 2);
    pcDetail->addTab(tabAuthorization, QStringLiteral("Authorization"));
    BuildItemDetailPage();
    BuildInspectPage();
    BuildAuthorizationPage();
    BuildAttachmentsPage();
    // Inspect is the page in front to begin with; InspectionRole decides by the note's status
    // whether its tab is shown at all.
    pcDetail->setCurrentWidget(tabInspect);
}

void TGoodsRecNotesFrm::BuildItemDetailPage()
{
    auto* page = new QVBoxLayout(tabItemDetail);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);

    lytDetItemButtons = new TLayoutGroup(QStringLiteral("lytDetItemButtons"), Qt::Horizontal, tabItemDetail);
    btnAddItem = Named(new QToolButton, "btnAddItem");
    // The button takes its text, icon and enabled state from the action, so enabling or disabling
    // the action is enough.
    btnAddItem->setDefaultAction(actAddNewItem);
    btnDelItem = Named(new QToolButton, "btnDelItem");
    btnDelItem->setDefaultAction(actDeleteItem);
    for (QToolButton* button : { btnAddItem, btnDelItem }) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumWidth(90);
        lytDetItemButtons->AddItem(button);
    }
    BuildDockTools();
    lytDetItemButtons->AddStretch();

    // Must come before the page is put together below, as it makes grdDet.
    BuildLineGrid();

    edtNoted = Named(new QPlainTextEdit, "edtNoted");
    edtNoted->setFixedHeight(54);
    // Tab moves on to the next control instead of typing a tab character into the memo.
    edtNoted->setTabChangesFocus(true);
    itmNoted = new TLayoutItem(QStringLiteral("itmNoted"), QStringLiteral("Noted"), edtNoted, tabItemDetail);
    itmNoted->SetCaptionVisible(false);
    Bind(tblData, "notes", edtNoted);

    page->addWidget(lytDetItemButtons);
    page->addWidget(grdDet, 1);
    page->addWidget(itmNoted);
}

// Builds the columns from a table, one row for each column, and stores each new column in its
// member of the form. InspectionRole shows and hides columns through those members, so they must
// be filled before it runs.
void TGoodsRecNotesFrm::BuildLineGrid()
{
    grdDet = Named(new QFrame(tabItemDetail), "grdDet");
    auto* frame = new QVBoxLayout(grdDet);
    frame->setContentsMargins(0, 0, 0, 0);
    tvDet = Named(new TEditGridView(grdDet), "tvDet");
    frame->addWidget(tvDet);

    using Editing = TEditGridView::TColumnEditing;
    // The first flag separates the editable kinds from the read-only ones. The second separates
    // passedOver from readOnlyText; Item Name and UoM are the two columns that use passedOver.
    const Editing readOnlyText { TEditGridView::ceText, false, true, {} };
    const Editing passedOver { TEditGridView::ceText, false, false, {} };
    const Editing number { TEditGridView::ceNumber, true, true, {} };
    const Editing readOnlyNumber { TEditGridView::ceNumber, false, true, {} };
    const Editing text { TEditGridView::ceText, true, true, {} };

    struct ColumnDesign {
        // The address of the form's member that receives the column, not the column itself, which
        // does not exist until the loop below makes it.
        lirk::TGridColumn** column;
        const char* name;
        const char* field;
        const char* caption;
        int width;
        bool shown;
        Editing editing;
        // The last two members have defaults, so a row for a plain text column can end after its
        // editing.
        Qt::Alignment alignment = kText;
        const char* format = "";
    };
    // Qty Accepted and Total show the calculated fields qty_accepted_c and total_c, not the stored
    // qty_accepted and total. Qty Rejected, Status and Inspect Remarks start hidden until
    // InspectionRole shows them.
    const ColumnDesign design[] = {
        { &tvDetitem_code, "tvDetitem_code", "item_code", "Code", 77, true, readOnlyText },
        { &tvDetitem_name, "tvDetitem_name", "item_name", "Item Name", 314, true, passedOver },
        { &tvDetitem_spec, "tvDetitem_spec", "item_spec", "Specification", 223, false, readOnlyText },
        { &tvDetuom_name, "tvDetuom_name", "uom_name", "UoM", 87, true, passedOver },
        { &tvDetqty, "tvDetqty", "qty_received", "Qty", 52, true, number, kNumber },
        { &tvDetqty_rejected, "tvDetqty_rejected", "qty_rejected", "Qty Rejected", 87, false, number, kNumber },
        { &tvDetqty_accepted, "tvDetqty_accepted", "qty_accepted_c", "Qty Accepted", 85, true, readOnlyNumber,
            kNumber },
        { &tvDetexpiry_date, "tvDetexpiry_date", "expiry_date", "Expire Date", 76, true,
            Editing { TEditGridView::ceDate, true, true, {} }, kText, "dd/mm/yyyy" },
        { &tvDetprod_no, "tvDetprod_no", "prod_no", "Heat No./Lot No./Batch No.", 144, true, text },
        { &tvDetunit_price, "tvDetunit_price", "unit_price", "Unit Price", 96, false, readOnlyNumber, kNumber,
            "0.0,0" },
        { &tvDettotal, "tvDettotal", "total_c", "Total", 106, false, readOnlyNumber, kNumber, "0.0,0" },
        { &tvDetitem_status, "tvDetitem_status", "item_status", "Status", -1, false,
            Editing { TEditGridView::cePickList, true, true,
                { QStringLiteral("None"), QStringLiteral("Acc"), QStringLiteral("Hold"), QStringLiteral("Reject") } } },
        { &tvDetinspect_remarks, "tvDetinspect_remarks", "inspect_remarks", "Inspect Remarks", 200, false, text },
    };
    for (const ColumnDesign& d : design) {
        TGridColumn* column = tvDet->AddColumn(QLatin1String(d.name), QLatin1String(d.field), QLatin1String(d.caption),
            d.width, d.alignment, QLatin1String(d.format));
        column->SetVisible(d.shown);
        tvDet->SetColumnEditing(column, d.editing);
        *d.column = column;
    }
    tvDet->SetRecordSet(tblDet);
    BuildOrderLineColumns();
    // Needs tvDettotal, which the loop above has filled.
    tvDet->AddFooterSummary(tvDettotal);
    // Fetched after the record set is given to the view, and tested for null before it is named.
    dsDet = tvDet->Model();
    if (dsDet)
        dsDet->setObjectName(QStringLiteral("dsDet"));
    tvDet->verticalHeader()->setVisible(true);
    tvDet->setWordWrap(false);
}

// The inspection has no record set of its own: its number, date and note are fields of tblData and
// travel with the header in InsertData and UpdateData.
void TGoodsRecNotesFrm::BuildInspectPage()
{
    auto* page = new QVBoxLayout(tabInspect);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(4);

    edtInpectNo = Named(new QLineEdit, "edtInpectNo");
    edtInpectNo->setFixedWidth(171);
    itmInpectNo = HeaderItem("itmInpectNo", "No.", edtInpectNo, false);
    cxDBDateEdit1 = Named(new QDateTimeEdit, "cxDBDateEdit1");
    cxDBDateEdit1->setCalendarPopup(true);
    cxDBDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    cxDBDateEdit1->setFixedWidth(154);
    itmInspectDate = HeaderItem("itmInspectDate", "Date", cxDBDateEdit1, true);
    edtInspect = Named(new QPlainTextEdit, "edtInspect");
    edtInspect->setTabChangesFocus(true);
    edtInspect->setFixedSize(692, 230);
    itmInspect = HeaderItem("itmInspect", "Note", edtInspect, true);
    // The memo is 230 pixels high, so the caption is set beside its first line rather than halfway
    // down.
    itmInspect->SetCaptionAlignment(Qt::AlignLeft | Qt::AlignTop);

    Bind(tblData, "inspect_no", edtInpectNo);
    Bind(tblData, "inspect_date", cxDBDateEdit1);
    Bind(tblData, "inspect_notes", edtInspect);

    // Made without a parent; addLayout below hands it to the page's layout, which then owns it.
    auto* firstRow = new QHBoxLayout;
    firstRow->addWidget(itmInpectNo);
    firstRow->addWidget(itmInspectDate);
    firstRow->addStretch(1);
    page->addLayout(firstRow);
    // Kept at its own width so the caption stands beside the memo, under "No.".
    page->addWidget(itmInspect, 0, Qt::AlignLeft);
    page->addStretch(1);
}

// Shows the rows of tblAuth for reading only. Seven fields get a captioned column and eighteen
// more a hidden one; is_default has no column.
void TGoodsRecNotesFrm::BuildAuthorizationPage()
{
    auto* page = new QVBoxLayout(tabAuthorization);
    page->setContentsMargins(4, 4, 4, 4);
    grdAuth = Named(new QFrame(tabAuthorization), "grdAuth");
    auto* frame = new QVBoxLayout(grdAuth);
    frame->setContentsMargins(0, 0, 0, 0);
    tvAuth = Named(new TGridView(grdAuth), "tvAuth");
    frame->addWidget(tvAuth);
    page->addWidget(grdAuth);

    struct Shown {
        const char* field;
        const char* caption;
        int width;
    };
    const Shown shown[] = {
        { "auth_type_name", "Auth Type", 100 },
        { "emp_name", "Employee Name", 177 },
        { "job_pos_name", "Job Position", 165 },
        { "auth_status_name", "Status", 100 },
        { "auth_by_name", "Auth By", 100 },
        { "auth_date", "Auth Date", 100 },
        { "auth_comment", "Comment", 216 },
    };
    for (const Shown& s : shown) {
        TGridColumn* column = tvAuth->AddColumn(QStringLiteral("tvAuth") + QLatin1String(s.field),
            QLatin1String(s.field), QLatin1String(s.caption), s.width);
        // In the grid's notation mm is the month and nn the minutes, unlike the dd/MM/yyyy HH:mm
        // of the inspection's date editor.
        if (QLatin1String(s.field) == QLatin1String("auth_date"))
            column->SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    }
    const char* const hidden[] = { "tr_auth_id", "tr_ref_id", "tr_no", "rev_no", "tr_code", "tr_group_id",
        "auth_type_id", "user_id", "emp_id", "job_pos_id", "org_id", "seq_no", "auth_status", "auth_user", "auth_code",
        "menu_id", "is_active", "notif_id" };
    for (const char* field : hidden) {
        // The name is the prefix and the field joined, so emp_id becomes tvAuthemp_id. The caption
        // is empty because the column is hidden at once.
        TGridColumn* column
            = tvAuth->AddColumn(QStringLiteral("tvAuth") + QLatin1String(field), QLatin1String(field), QString(), 100);
        column->SetVisible(false);
    }
    tvAuth->SetRecordSet(tblAuth);
    dsAuth = tvAuth->Model();
    if (dsAuth)
        dsAuth->setObjectName(QStringLiteral("dsAuth"));
    // The chain is only looked at here, whatever state its record set is in.
    tvAuth->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click selects the whole authorization row, not a single cell.
    tvAuth->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvAuth->verticalHeader()->setVisible(true);
    tvAuth->setWordWrap(false);
    tvAuth->SetColumnAutoWidth(true);
}

// Carries the read-only state of tblData over to the typed editors of the header, the item page
// and the Inspect page. edtReceived is left out on purpose of its rule: it is read-only in every
// mode, and listing it here would make it typable whenever tblData can be edited.
void TGoodsRecNotesFrm::ApplyHeaderReadOnly()
{
    const bool readOnly = tblData->ReadOnly();
    // The cast gives both elements of the braced list one type, without which the loop would not
    // compile; the date editors below need the same.
    for (QLineEdit* edit : { static_cast<QLineEdit*>(edtPoNo), edtDelvNo })
        edit->setReadOnly(readOnly);
    for (QDateTimeEdit* date : { static_cast<QDateTimeEdit*>(edtDelvDate), cxDBDateEdit1 })
        date->setReadOnly(readOnly);
    for (QPlainTextEdit* memo : { edtNoted, edtInspect })
        memo->setReadOnly(readOnly);
}

// Fits the tab to the note's status. LoadDetail calls it once the note has arrived, since
// data_status must be that of the note on screen.
void TGoodsRecNotesFrm::InspectionRole()
{
    // Strictly greater: a note that is just Released does not show the inspection parts yet. The
    // test relies on the numeric order of the status values, so a new status must be numbered with
    // this in mind.
    const bool inspecting = tblData->AsInteger(u"data_status") > core::note::Released;
    pcDetail->setTabVisible(pcDetail->indexOf(tabInspect), inspecting);
    if (!inspecting && pcDetail->currentWidget() == tabInspect)
        pcDetail->setCurrentWidget(tabItemDetail);
    // Only the columns are hidden; the values stay in tblDet.
    for (TGridColumn* column : { tvDetinspect_remarks, tvDetqty_rejected, tvDetitem_status })
        column->SetVisible(inspecting);
}
