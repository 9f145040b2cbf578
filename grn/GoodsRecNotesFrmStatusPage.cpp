// The purchase-order receipt status page (tabStatus): its record set, filter bar, grid and
// page bar with a paging object of its own, the list request, the triggers that send it,
// and the list's control that leads to the page.
#include "core/NoteStatus.h"
#include "grn/DesignHelpers.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "host/data/TRecordSetModel.h"
#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TClock.h"
#include "host/ui/TGridView.h"
#include "host/ui/TImageList.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TLayoutItem.h"
#include "host/ui/TLookupComboBox.h"
#include "host/ui/TPagination.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace lirk;
using namespace lirk::Langresu;
using grn::design::Named;

namespace {

/// The status the page starts on.
constexpr int kShownStatus = core::note::InInspection;
/// The status choice's rows of the receipt states (0 not, 1 partly, 2 fully received) are
/// told apart from the note statuses (0 to 7) by their filter_id from here on.
constexpr int kReceiptFilterBase = 100;

/// A date editor of this page may stand empty: its lowest date shows as blank. As wide as
/// the widest date of its format needs in its font, as the list's date boxes are.
QDateEdit* StatusDateBox(const char* name)
{
    auto* box = Named(new QDateEdit, name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // With keyboard tracking off, dateChanged waits until typing is finished, so a half-typed date
    // sends no request.
    box->setKeyboardTracking(false);
    // The text is a space because Qt takes an empty special value text as none set, and the lowest
    // date would then show as a date.
    box->setSpecialValueText(QStringLiteral(" "));
    // The lowest date is the mark for blank that IsBlank looks for. No other minimum is set here,
    // so it is Qt's default of 14 September 1752, far from any delivery. Setting a minimum date
    // later would move the mark and make that day impossible to choose.
    box->setDate(box->minimumDate());
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

bool IsBlank(const QDateEdit* box)
{
    return box->date() == box->minimumDate();
}

QVariant ShownDate(const QDateEdit* box)
{
    // A blank date is sent as nothing, which the REST routine refuses with a clear message.
    return IsBlank(box) ? QVariant(QString()) : QVariant(box->date());
}

QToolButton* PageButton(int imageIndex, QWidget* parent, const char* name)
{
    auto* button = Named(new QToolButton(parent), name);
    lirk::SetImageIndex(button, imageIndex);
    button->setAutoRaise(true);
    return button;
}

QComboBox* FixedList(const QStringList& items, const QString& shown, QWidget* parent, const char* name)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(false);
    box->addItems(items);
    // The box can't be edited, so the text shown must be one of the items; a text that isn't in
    // the list changes nothing.
    box->setCurrentText(shown);
    box->setFixedWidth(46);
    return box;
}

} // namespace

void TGoodsRecNotesFrm::BuildStatusRecordSet()
{
    // The grid shows twelve of these fields; po_det_id, po_id, po_date, po_rev and tr_name are
    // held without a column. The names are also the keys by which BuildStatusGrid binds its
    // columns, so both lists have to change together.
    tblPoStatus = new TRecordSet(this);
    tblPoStatus->setObjectName(QStringLiteral("tblPoStatus"));
    struct Field {
        const char* name;
        TFieldType type;
        int size;
    };
    const Field fields[] = {
        { "po_det_id", TFieldType::LargeInt, 0 },
        { "po_id", TFieldType::LargeInt, 0 },
        { "po_no", TFieldType::String, 30 },
        { "po_date", TFieldType::Date, 0 },
        { "po_rev", TFieldType::SmallInt, 0 },
        { "cc_prj_no", TFieldType::String, 30 },
        { "tr_name", TFieldType::String, 50 },
        { "data_status_name", TFieldType::String, 100 },
        { "item_code", TFieldType::String, 30 },
        { "item_name", TFieldType::String, 255 },
        { "uom_name", TFieldType::String, 50 },
        { "qty", TFieldType::Float, 0 },
        { "qty_gr", TFieldType::Float, 0 },
        { "qty_remaining", TFieldType::Float, 0 },
        { "delv_date", TFieldType::Date, 0 },
        { "po_type", TFieldType::String, 20 },
        { "remarks", TFieldType::String, 100 },
    };
    for (const Field& field : fields)
        tblPoStatus->AddField(QLatin1String(field.name), field.type, field.size);
    // Only looked at: nothing on the page goes back to the backend.
    tblPoStatus->SetReadOnly(true);

    // The page's status choice: every order line, the note statuses, then how far the lines
    // of approved orders have been received. A row's filter_id only tells the rows apart.
    tblPoStatusFilter = new TRecordSet(this);
    tblPoStatusFilter->setObjectName(QStringLiteral("tblPoStatusFilter"));
    tblPoStatusFilter->AddField(QStringLiteral("filter_id"), TFieldType::Integer);
    tblPoStatusFilter->AddField(QStringLiteral("status"), TFieldType::Integer);
    tblPoStatusFilter->AddField(QStringLiteral("receipt_status"), TFieldType::Integer);
    tblPoStatusFilter->AddField(QStringLiteral("status_name"), TFieldType::String, 100);
    tblPoStatusFilter->Open();
    // This model feeds the status choice, so it has to exist before BuildStatusFilterBar runs.
    dsPoStatusFilter = new TRecordSetModel(tblPoStatusFilter, this);
    dsPoStatusFilter->setObjectName(QStringLiteral("dsPoStatusFilter"));
}

void TGoodsRecNotesFrm::FillStatusChoices()
{
    // A change of language can call this before the record sets are there, and then there is
    // nothing to fill.
    if (!tblStatus || !tblPoStatusFilter)
        return;
    // The note statuses as the backend named them, without an "All" put in front before.
    QJsonArray statuses;
    // The rows are copied out first because tblStatus itself is filled anew below. Dropping the
    // row with id 0 keeps the result the same however often this runs: there is one "All" in
    // front, in the present language.
    for (int row = 0; row < tblStatus->RecordCount(); ++row) {
        tblStatus->SetRecNo(row);
        if (tblStatus->AsInteger(u"status_id") == 0)
            continue;
        statuses.append(QJsonObject { { QStringLiteral("status_id"), tblStatus->AsInteger(u"status_id") },
            { QStringLiteral("status_name"), tblStatus->AsString(u"status_name") } });
    }
    const QString all = Text(_sLabelAll);
    QJsonArray listChoices { QJsonObject {
        { QStringLiteral("status_id"), 0 }, { QStringLiteral("status_name"), all } } };
    // The "All" row and the note statuses carry no receipt_status. It stays null in the record
    // set, and LoadPOStatus tells by that whether a receipt state was chosen.
    QJsonArray pageChoices { QJsonObject {
        { QStringLiteral("filter_id"), 0 }, { QStringLiteral("status"), 0 }, { QStringLiteral("status_name"), all } } };
    for (const QJsonValue status : statuses) {
        listChoices.append(status);
        // A note status uses its own id as filter_id, which is why tabStatusShow can select one by
        // the status number alone.
        const int id = status[QStringLiteral("status_id")].toInt();
        pageChoices.append(QJsonObject { { QStringLiteral("filter_id"), id }, { QStringLiteral("status"), id },
            { QStringLiteral("status_name"), status[QStringLiteral("status_name")] } });
    }
    const TTextId receiptNames[] = { _sLabelNotReceived, _sLabelPartlyReceived, _sLabelFullyReceived };
    // These rows get filter_id 100, 101 and 102. All have status 0, as "All" has, so without a key
    // of their own they could not be told apart. Choosing 101, for example, stands for status 0
    // with receipt_status 1, partly received.
    for (int receipt = 0; receipt < 3; ++receipt)
        pageChoices.append(QJsonObject { { QStringLiteral("filter_id"), kReceiptFilterBase + receipt },
            { QStringLiteral("status"), 0 }, { QStringLiteral("receipt_status"), receipt },
            { QStringLiteral("status_name"), Text(receiptNames[receipt]) } });
    // Filling the lists can change what the status choices show, and their handlers would send
    // requests. The flag holds them back. The old value is put back, not false, so that a caller
    // that is itself loading stays quiet after this returns.
    const bool wasLoading = IsLoading;
    IsLoading = true;
    tblStatus->FillFromJson(QJsonDocument(listChoices).toJson(QJsonDocument::Compact));
    tblPoStatusFilter->FillFromJson(QJsonDocument(pageChoices).toJson(QJsonDocument::Compact));
    IsLoading = wasLoading;
}

void TGoodsRecNotesFrm::BuildStatusTab()
{
    // The record sets come first, as the filter bar takes dsPoStatusFilter and the grid takes
    // tblPoStatus. The three builders only make their parts; their order on the page is set by the
    // addWidget calls, where the grid alone stretches.
    BuildStatusRecordSet();
    auto* page = new QVBoxLayout(tabStatus);
    page->setContentsMargins(4, 4, 4, 0);
    page->setSpacing(4);
    BuildStatusFilterBar();
    BuildStatusGrid();
    BuildStatusPageBar();
    page->addWidget(lytFilterStatus);
    page->addWidget(grdPrStatus, 1);
    page->addWidget(cxGroupBoxStatusPages);

    // The list carries the way to this page.
    btnTrackStatus = Named(new QToolButton, "btnTrackStatus");
    // The button takes its text, picture and enabled state from the action, so a new caption on
    // the action shows here too.
    btnTrackStatus->setDefaultAction(actTrackStatus);
    btnTrackStatus->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    lytFilterB->AddItem(btnTrackStatus);
}

void TGoodsRecNotesFrm::BuildStatusFilterBar()
{
    lytFilterStatus = new TLayoutGroup(QStringLiteral("lytFilterStatus"), Qt::Horizontal, tabStatus);

    edtSearch2 = Named(new TButtonEdit, "edtSearch2");
    edtSearch2->AddButton(TButtonEdit::bkGlyph, QStringLiteral("Search"));
    edtSearch2->setFixedWidth(183);
    edtSearch2->setToolTip(QStringLiteral("Search"));
    itmSearch2 = new TLayoutItem(QStringLiteral("itmSearch2"), QStringLiteral("Search"), edtSearch2);

    cboType2 = Named(new TLookupComboBox, "cboType2");
    cboType2->SetListSource(dsTransB, QStringLiteral("tr_code"), QStringLiteral("tr_name"));
    cboType2->setFixedWidth(96);
    itmType2 = new TLayoutItem(QStringLiteral("itmType2"), QStringLiteral("Type"), cboType2);

    edtCCPrjNo2 = Named(new TButtonEdit, "edtCCPrjNo2");
    edtCCPrjNo2->AddButton(TButtonEdit::bkEllipsis);
    edtCCPrjNo2->AddButton(TButtonEdit::bkText, QStringLiteral("C"));
    edtCCPrjNo2->setFixedWidth(100);
    edtCCPrjNo2->setEnabled(false);
    itmCCPrjNo2 = new TLayoutItem(QStringLiteral("itmCCPrjNo2"), QStringLiteral("CC/Project No."), edtCCPrjNo2);

    cboStatus2 = Named(new TLookupComboBox, "cboStatus2");
    // The value of this box is a filter_id and not a note status; LoadPOStatus looks up the row to
    // learn what to send.
    cboStatus2->SetListSource(dsPoStatusFilter, QStringLiteral("filter_id"), QStringLiteral("status_name"));
    cboStatus2->setMinimumWidth(92);
    // The names change with the language, so the width follows the longest of them and 92 is only
    // the least.
    cboStatus2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    itmStatus2 = new TLayoutItem(QStringLiteral("itmStatus2"), QStringLiteral("Status"), cboStatus2);

    // The check box stands directly before the start date and serves as its caption, so that
    // item's own caption is hidden below.
    chkDate2 = Named(new QCheckBox(QStringLiteral("From Date")), "chkDate2");
    edtStartDate2 = StatusDateBox("edtStartDate2");
    itmStartDate2 = new TLayoutItem(QStringLiteral("itmStartDate2"), QString(), edtStartDate2);
    itmStartDate2->SetCaptionVisible(false);
    edtEndDate2 = StatusDateBox("edtEndDate2");
    itmEndDate2 = new TLayoutItem(QStringLiteral("itmEndDate2"), QStringLiteral("to"), edtEndDate2);

    lytFilterStatus->AddItem(itmSearch2);
    lytFilterStatus->AddItem(itmType2);
    lytFilterStatus->AddItem(itmCCPrjNo2);
    lytFilterStatus->AddItem(itmStatus2);
    lytFilterStatus->AddItem(chkDate2);
    lytFilterStatus->AddItem(itmStartDate2);
    lytFilterStatus->AddItem(itmEndDate2);
    lytFilterStatus->AddStretch();
}

void TGoodsRecNotesFrm::BuildStatusGrid()
{
    grdPrStatus = Named(new QFrame(tabStatus), "grdPrStatus");
    auto* frame = new QVBoxLayout(grdPrStatus);
    frame->setContentsMargins(0, 0, 0, 0);
    tvPrStatus = Named(new TGridView(grdPrStatus), "tvPrStatus");
    frame->addWidget(tvPrStatus);

    struct Shown {
        const char* field;
        const char* caption;
        int width; // -1: the grid's default
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        const char* format = "";
    };
    // The captions here are what shows until TranslationChanged puts the user's language in their
    // place.
    const Shown shown[] = {
        { "po_no", "PO No.", 93 },
        { "cc_prj_no", "CC/Project No.", 76 },
        { "po_type", "Type", 105 },
        { "data_status_name", "Status", 123 },
        { "item_code", "Item Code", 81 },
        { "item_name", "Item Name", 200 },
        { "uom_name", "UoM", 60 },
        { "qty", "Ordered", -1, Qt::AlignRight | Qt::AlignVCenter },
        { "qty_gr", "Received", -1, Qt::AlignRight | Qt::AlignVCenter },
        { "qty_remaining", "Remaining", -1, Qt::AlignRight | Qt::AlignVCenter },
        { "delv_date", "Delivery Date", 100, Qt::AlignLeft | Qt::AlignVCenter, "dd/mm/yyyy" },
        { "remarks", "Remarks", 200 },
    };
    // The column's object name is the prefix plus the field, as in tvPrStatuspo_no, and the
    // caption table of the screen's texts finds it by that name. After renaming a field in one
    // place only, the column would keep its English caption without any error, since names not
    // found there are passed over.
    for (const Shown& s : shown)
        tvPrStatus->AddColumn(QStringLiteral("tvPrStatus") + QLatin1String(s.field), QLatin1String(s.field),
            QLatin1String(s.caption), s.width, s.alignment, QLatin1String(s.format));
    tvPrStatus->SetRecordSet(tblPoStatus);
    dsPoStatus = tvPrStatus->Model();
    if (dsPoStatus)
        dsPoStatus->setObjectName(QStringLiteral("dsPoStatus"));

    // A double click leads to the order's notes, so it must not open an editor in the cell.
    tvPrStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvPrStatus->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvPrStatus->verticalHeader()->setVisible(true);
    tvPrStatus->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Rows grow to the height of their text.
    tvPrStatus->setWordWrap(true);
    tvPrStatus->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void TGoodsRecNotesFrm::BuildStatusPageBar()
{
    cxGroupBoxStatusPages = Named(new QFrame(tabStatus), "cxGroupBoxStatusPages");
    cxGroupBoxStatusPages->setFixedHeight(29);
    auto* bar = new QHBoxLayout(cxGroupBoxStatusPages);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(4);

    QWidget* parent = cxGroupBoxStatusPages;
    cxButton2 = PageButton(4, parent, "cxButton2");
    cxButton4 = PageButton(7, parent, "cxButton4");
    cxLabel3 = Named(new QLabel(QStringLiteral("Page"), parent), "cxLabel3");
    cboPage2 = FixedList({ QStringLiteral("1") }, QStringLiteral("1"), parent, "cboPage2");
    cxLabel2 = Named(new QLabel(QStringLiteral("of 100"), parent), "cxLabel2");
    cxButton6 = PageButton(6, parent, "cxButton6");
    cxButton5 = PageButton(5, parent, "cxButton5");
    cxLabel1 = Named(new QLabel(QStringLiteral("Rows:"), parent), "cxLabel1");
    // The chosen number goes to the backend as page_rows, so these are the page sizes a user can
    // ask for; the page starts with 20.
    cboRowPerPage2 = FixedList({ QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("50"),
                                   QStringLiteral("100"), QStringLiteral("500") },
        QStringLiteral("20"), parent, "cboRowPerPage2");
    cxLabel4 = Named(new QLabel(QStringLiteral("Total : 25 records"), parent), "cxLabel4");
    QFont bold = cxLabel4->font();
    bold.setBold(true);
    cxLabel4->setFont(bold);
    // The order here is what the user sees. cxButton6 comes before cxButton5, and the paging
    // object below is given them in the same order.
    for (QWidget* part : std::initializer_list<QWidget*> { cxButton2, cxButton4, cxLabel3, cboPage2, cxLabel2,
             cxButton6, cxButton5, cxLabel1, cboRowPerPage2, cxLabel4 })
        bar->addWidget(part);
    bar->addStretch(1);

    // Its own paging object: handing over the list's would page the notes from here.
    FStatusPagination = std::make_unique<TPagination>(
        cboRowPerPage2, cboPage2, cxButton2, cxButton4, cxButton6, cxButton5, cxLabel2, cxLabel4, this);
    FStatusPagination->setObjectName(QStringLiteral("FStatusPagination"));
    // Turning a page or changing the number of rows loads with the page as chosen. Changes of a
    // filter go through LoadPOStatusFirstPage instead.
    FStatusPagination->OnPageDataChange = [this] { LoadPOStatus(); };
}

void TGoodsRecNotesFrm::ConnectStatusHandlers()
{
    // currentChanged comes for every page of the form, so only arriving at this one counts.
    connect(pcForm, &QTabWidget::currentChanged, this, [this] {
        if (pcForm->currentWidget() == tabStatus)
            tabStatusShow();
    });
    connect(
        cboStatus2, &TLookupComboBox::editValueChanged, this, &TGoodsRecNotesFrm::cboStatus2PropertiesEditValueChanged);
    // dateChanged also comes when code sets the date, not only the user. The handlers therefore
    // look at IsLoading, and code that sets several filters raises it first.
    connect(edtStartDate2, &QDateEdit::dateChanged, this, &TGoodsRecNotesFrm::edtStartDate2PropertiesEditValueChanged);
    connect(edtEndDate2, &QDateEdit::dateChanged, this, &TGoodsRecNotesFrm::edtEndDate2PropertiesEditValueChanged);
    connect(edtSearch2, &TButtonEdit::keyPressed, this, &TGoodsRecNotesFrm::edtSearch2KeyPress);
    connect(edtSearch2, &TButtonEdit::buttonClicked, this, &TGoodsRecNotesFrm::edtSearch2PropertiesButtonClick);
    connect(tvPrStatus, &QAbstractItemView::doubleClicked, this, &TGoodsRecNotesFrm::tvPrStatusCellDblClick);
}

// Leads from an order line to the list of notes, with the list's filter rewritten so that only the
// order number narrows it.
void TGoodsRecNotesFrm::tvPrStatusCellDblClick(const QModelIndex& index)
{
    // The row of the grid is used as the record number. If it can't be made current, the filters
    // of the list stay as they were.
    if (!index.isValid() || !tblPoStatus->SetRecNo(index.row()))
        return;
    // The notes of that row's order, whatever their status, date or project.
    const bool wasLoading = IsLoading;
    // Seven of the list's controls change below. Under the flag they count as one change, and the
    // list is shown once at the end.
    IsLoading = true;
    edtSearchB->setText(tblPoStatus->AsString(u"po_no"));
    edtCCProjectB->clear();
    // Text and tag are separate values: the tag carries the id that a request would use, so
    // emptying the text alone would leave the old project in force.
    edtCCProjectB->SetTag(0);
    // 0 is the status_id of the "All" row that FillStatusChoices puts in front.
    cboStatusB->SetEditValue(0);
    chkWaiting->setChecked(false);
    chkDate->setChecked(false);
    edtStartDateB->setEnabled(false);
    edtEndDateB->setEnabled(false);
    IsLoading = wasLoading;
    // The page the list stood on belongs to the filter before; the notes of one order may not
    // reach that far.
    FPagination->SetPage(1);
    BrowseMode();
}

void TGoodsRecNotesFrm::tabStatusShow()
{
    lblHeader->setText(Text(_sLabelPOStatus));
    // The presets are made as one change: one load when any of them changed the filter,
    // none when the page shows what it showed, and never one with a date still blank.
    const QVariant statusBefore = cboStatus2->EditValue();
    const QDate startBefore = edtStartDate2->date();
    const QDate endBefore = edtEndDate2->date();
    const bool wasLoading = IsLoading;
    IsLoading = true;
    cboType2->SetEditValue(QStringLiteral("All"));
    // The status goes back to the preset at each visit. Someone who chose partly received (101),
    // left and came back gets the starting status again, which counts as a change and loads.
    cboStatus2->SetEditValue(kShownStatus);
    const QDate today = TClock::Today();
    // Only a blank date is filled, so dates the user has chosen outlast a visit to another page.
    if (IsBlank(edtStartDate2))
        edtStartDate2->setDate(today);
    if (IsBlank(edtEndDate2))
        edtEndDate2->setDate(today);
    IsLoading = wasLoading;
    const bool changed = cboStatus2->EditValue() != statusBefore || edtStartDate2->date() != startBefore
        || edtEndDate2->date() != endBefore;
    // When a caller was already loading, the presets are made but the request is left to others.
    if (changed && !IsLoading)
        LoadPOStatusFirstPage();
}

// Reads each filter from its control at the moment of the call, so a caller has only to set the
// controls, the page included, before calling.
void TGoodsRecNotesFrm::LoadPOStatus()
{
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("q"), edtSearch2->text().trimmed(), pdtString, ptQuery);
    params->AddParam(QStringLiteral("cc_prj_id"), edtCCPrjNo2->Tag(), pdtInteger, ptQuery);
    // Both dates are sent whether or not the box is ticked; is_date tells the backend if they are
    // meant to count.
    params->AddParam(QStringLiteral("is_date"), chkDate2->isChecked() ? 1 : 0, pdtInteger, ptQuery);
    params->AddParam(QStringLiteral("start_date"), ShownDate(edtStartDate2), pdtDate, ptQuery);
    params->AddParam(QStringLiteral("end_date"), ShownDate(edtEndDate2), pdtDate, ptQuery);
    // The choice's note status, and how far received when it is one of those.
    QVariant status = cboStatus2->EditValue();
    QVariant receipt;
    if (tblPoStatusFilter->Locate(u"filter_id", cboStatus2->EditValue())) {
        status = tblPoStatusFilter->Value(u"status");
        // The test is for null and not for zero, since 0 is a real state here: not received.
        if (!tblPoStatusFilter->IsNull(u"receipt_status"))
            receipt = tblPoStatusFilter->Value(u"receipt_status");
    }
    params->AddParam(QStringLiteral("status"), status, pdtInteger, ptQuery);
    params->AddParam(QStringLiteral("page"), cboPage2->currentText(), pdtString, ptQuery);
    params->AddParam(QStringLiteral("page_rows"), cboRowPerPage2->currentText(), pdtString, ptQuery);
    // Left out unless a receipt state was chosen. Sending 0 in its place would ask for the lines
    // not received, not for all of them.
    if (receipt.isValid())
        params->AddParam(QStringLiteral("receipt_status"), receipt, pdtInteger, ptQuery);
    // This page's own paging object goes with the request, so the list's page and record count are
    // left alone. The pointer is only lent; the form keeps the object.
    RestGet(grn::kReceiptStatusPath, tblPoStatus, std::move(params), FStatusPagination.get(), nullptr, nullptr, nullptr,
        true, true);
}

void TGoodsRecNotesFrm::LoadPOStatusFirstPage()
{
    // The page is set first because LoadPOStatus reads it from cboPage2. Someone on page 5 who
    // narrows the filter to two pages of rows would otherwise ask for a page that isn't there.
    FStatusPagination->SetPage(1);
    LoadPOStatus();
}

void TGoodsRecNotesFrm::cboStatus2PropertiesEditValueChanged()
{
    // An empty text means the value matches no named choice, as can happen before the choices are
    // filled, and then there is nothing sensible to ask for.
    if (!IsLoading && !cboStatus2->Text().isEmpty())
        LoadPOStatusFirstPage();
}

void TGoodsRecNotesFrm::edtStartDate2PropertiesEditValueChanged()
{
    // A blank date is refused by the backend, so clearing the box sends nothing; the rows shown
    // stay until a real date is set.
    if (!IsLoading && !IsBlank(edtStartDate2) && edtStartDate2->isEnabled())
        LoadPOStatusFirstPage();
}

void TGoodsRecNotesFrm::edtEndDate2PropertiesEditValueChanged()
{
    if (!IsLoading && !IsBlank(edtEndDate2) && edtEndDate2->isEnabled())
        LoadPOStatusFirstPage();
}

void TGoodsRecNotesFrm::edtSearch2KeyPress(int key)
{
    // Only Return and the keypad's Enter start the search, so typing a number does not send a
    // request for each character.
    if (!IsLoading && (key == Qt::Key_Return || key == Qt::Key_Enter))
        LoadPOStatusFirstPage();
}

void TGoodsRecNotesFrm::edtSearch2PropertiesButtonClick(int /*buttonIndex*/)
{
    // The box has a single button, so its index need not be looked at.
    if (!IsLoading)
        LoadPOStatusFirstPage();
}
