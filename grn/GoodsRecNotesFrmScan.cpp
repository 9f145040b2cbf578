// Receiving at the dock: the scan field on the item buttons' row (TNoteScan takes each scan
// into the lines), Split Line, and the order line's figures beside each line: ordered,
// received on other notes, and what remains after this note, kept current as lines change.
#include "core/NoteStatus.h"
#include "grn/DesignHelpers.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "grn/TEditGridView.h"
#include "grn/TNoteScan.h"
#include "grn/TScanEdit.h"
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/Messages.h"
#include "host/ui/TClock.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TImageList.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TLayoutItem.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;
using grn::design::Named;

namespace {

constexpr int kScanWidth = 260;
constexpr int kSplitLineImage = 29;

TRecordSet* NewOrderLines(QObject* owner)
{
    // Each row is one line of the purchase order, with its po_det_id, item, unit and price and the
    // quantities that a scan is measured against.
    auto* lines = Named(new TRecordSet(owner), "tblPoLines");
    lines->SetCheckRequired(false);
    const std::pair<const char*, TFieldType> fields[] = {
        { "po_det_id", TFieldType::LargeInt },
        { "item_id", TFieldType::Integer },
        { "item_code", TFieldType::String },
        { "item_name", TFieldType::String },
        { "item_spec", TFieldType::Memo },
        { "barcode", TFieldType::String },
        { "uom_id", TFieldType::SmallInt },
        { "uom_name", TFieldType::String },
        { "unit_price", TFieldType::Currency },
        { "qty", TFieldType::Quantity },
        { "qty_ordered", TFieldType::Quantity },
        { "qty_before", TFieldType::Quantity },
        { "qty_allowed", TFieldType::Quantity },
    };
    // The size counts only for String fields, which get 255 characters; the memo, number and
    // quantity fields pass 0.
    for (const auto& [name, type] : fields)
        lines->AddField(QLatin1String(name), type, type == TFieldType::String ? 255 : 0);
    lines->Open();
    return lines;
}

} // namespace

void TGoodsRecNotesFrm::BuildDockTools()
{
    actSplitLine = Named(new QAction(QStringLiteral("Split Line"), aclMain), "actSplitLine");
    SetImageIndex(actSplitLine, kSplitLineImage);
    connect(actSplitLine, &QAction::triggered, this, &TGoodsRecNotesFrm::actSplitLineExecute);
    btnSplitLine = Named(new QToolButton, "btnSplitLine");
    btnSplitLine->setDefaultAction(actSplitLine);
    btnSplitLine->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnSplitLine->setMinimumWidth(90);
    lytDetItemButtons->AddItem(btnSplitLine);

    auto* scan = Named(new TScanEdit, "edtScan");
    scan->setMinimumWidth(kScanWidth);
    edtScan = scan;
    itmScan = new TLayoutItem(QStringLiteral("itmScan"), QStringLiteral("Scan"), edtScan);
    lytDetItemButtons->AddItem(itmScan);
    lblScanResult = Named(new QLabel, "lblScanResult");
    lblScanResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lytDetItemButtons->AddItem(lblScanResult, 1);
    connect(edtScan, &QLineEdit::returnPressed, this, &TGoodsRecNotesFrm::edtScanReturnPressed);

    tblPoLines = NewOrderLines(this);
    // A change to the lines only raises a flag. The sums are counted again when
    // CalcOrderLineRemaining next needs them, so several changes in a row cost one recount. All
    // four signals are needed: a removed or reloaded line changes what is received just as an
    // edited one does.
    const auto stale = [this] { FReceivedOnNoteStale = true; };
    connect(tblDet, &TRecordSet::rowsReset, this, stale);
    connect(tblDet, &TRecordSet::rowChanged, this, stale);
    connect(tblDet, &TRecordSet::rowInserted, this, stale);
    connect(tblDet, &TRecordSet::rowRemoved, this, stale);
}

void TGoodsRecNotesFrm::BuildOrderLineColumns()
{
    // The field has to exist before a column is bound to its name below. CalcOrderLineRemaining
    // gives it its value.
    tblDet->AddCalcField(QStringLiteral("qty_remaining_c"), TFieldType::Quantity);
    const TEditGridView::TColumnEditing shownOnly { TEditGridView::ceNumber, false, false, {} };
    struct Design {
        TGridColumn** column;
        const char* name;
        const char* field;
    };
    const Design columns[] = {
        { &tvDetqty_ordered, "tvDetqty_ordered", "qty_ordered" },
        { &tvDetqty_before, "tvDetqty_before", "qty_before" },
        { &tvDetqty_remaining, "tvDetqty_remaining", "qty_remaining_c" },
    };
    for (const Design& d : columns) {
        *d.column = tvDet->AddColumn(
            QLatin1String(d.name), QLatin1String(d.field), QString(), 80, Qt::AlignRight | Qt::AlignVCenter);
        tvDet->SetColumnEditing(*d.column, shownOnly);
    }
    // The columns were added with an empty caption; this call gives them their texts.
    TranslateDockTools();
}

void TGoodsRecNotesFrm::TranslateDockTools()
{
    actSplitLine->setText(Text(_sLabelSplitLine));
    // This runs on each change of language as well as while the form is being built, so the parts
    // that may not exist yet are tested first.
    if (actCopyToNew)
        actCopyToNew->setText(Text(_sLabelCopyToNew));
    if (actAddFile)
        TranslateAttachments();
    itmScan->SetCaption(Text(_sLabelScan));
    // The three columns are made together in BuildOrderLineColumns, so testing one pointer answers
    // for all of them.
    if (tvDetqty_ordered) {
        tvDetqty_ordered->SetCaption(Text(_sLabelQtyOrdered));
        tvDetqty_before->SetCaption(Text(_sLabelQtyBefore));
        tvDetqty_remaining->SetCaption(Text(_sLabelQtyRemaining));
    }
}

void TGoodsRecNotesFrm::UpdateDockTools()
{
    // Goods can be entered only while the note is being added or edited, is still open, and its
    // lines accept changes. The scan field, its result and the split button show and hide
    // together.
    const bool receiving = (DataMode() == dmAdd || DataMode() == dmEdit)
        && tblData->AsInteger(u"data_status") == core::note::Open && !tblDet->ReadOnly();
    btnSplitLine->setVisible(receiving);
    itmScan->setVisible(receiving);
    lblScanResult->setVisible(receiving);
    lblScanResult->clear();
    edtScan->clear();
    // The pair 0, 0 matches no order, because OrderLinesForScan returns before comparing when
    // po_id is 0. The next scan therefore asks the backend again instead of using lines kept from
    // the note shown before.
    FPoLinesFor = { 0, 0 };
    tblPoLines->Close();
    tblPoLines->Open();
    // The Attachments page reads the note's files again when it next shows (now, if it does).
    FAttachmentsFor = -1;
    lstAttachments->clear();
    if (pcDetail->currentWidget() == tabAttachments)
        LoadAttachments(true);
    else
        UpdateAttachmentActions();
}

// Gives the lines of the note's order, or nullptr when no order is chosen or the request fails.
// They are kept for the pair of order and note: five scans on order 12 of an unsaved note (12, 0)
// send one request, and once the note has the id 34 the pair (12, 34) differs and they are read
// again.
TRecordSet* TGoodsRecNotesFrm::OrderLinesForScan()
{
    const std::pair<qint64, qint64> wanted { tblData->AsLargeInt(u"po_id"), tblData->AsLargeInt(u"grn_id") };
    if (wanted.first == 0)
        return nullptr;
    if (FPoLinesFor == wanted)
        return tblPoLines;
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("po_id"), wanted.first, pdtInteger, ptQuery);
    // A saved note's own lines are not received before it.
    if (wanted.second != 0)
        params->AddParam(QStringLiteral("grn_id"), wanted.second, pdtInteger, ptQuery);
    if (!RestGet(
            grn::kOrderItemsPath, tblPoLines, std::move(params), nullptr, ErrorHandler(), nullptr, nullptr, true, true))
        return nullptr;
    // Set only after the request succeeded, so a failed one is tried again at the next scan.
    FPoLinesFor = wanted;
    return tblPoLines;
}

void TGoodsRecNotesFrm::edtScanReturnPressed()
{
    // The field is emptied before anything can return, so the next scan never runs on from the
    // text of this one.
    const QString typed = edtScan->text();
    edtScan->clear();
    if ((DataMode() != dmAdd && DataMode() != dmEdit) || tblData->AsInteger(u"data_status") != core::note::Open)
        return;
    TScanResult result;
    if (tblData->IsNull(u"po_id")) {
        result = { TScanResult::Kind::Refused, _sMsgScanNoOrder, {} };
    } else {
        // A line still being edited has to be posted first, since TNoteScan works on the same
        // record set. If it can't be posted, the scan is dropped.
        if (!PostPendingLine())
            return;
        // TNoteScan gets a function and not the lines themselves, so the backend is asked only if
        // the scan needs them.
        TNoteScan scan(
            *tblDet, [this] { return OrderLinesForScan(); }, tblData->AsString(u"po_no"));
        result = scan.Apply(typed, TClock::Today());
        // A scan that comes to nothing leaves the last result on view and makes no sound.
        if (result.kind == TScanResult::Kind::Nothing)
            return;
    }
    const QString message = result.Message();
    lblScanResult->setText(message);
    // The empty style sheet takes away the red that an earlier refusal left.
    lblScanResult->setStyleSheet(result.Taken() ? QString() : QStringLiteral("color: #b00020;"));
    // The host's status bar shows it (a QMainWindow takes status tips sent up to it).
    QStatusTipEvent tip(message);
    QCoreApplication::sendEvent(edtScan, &tip);
    if (result.Taken())
        UpdatePoNoEnabled();
    else
        QApplication::beep();
    // The focus stays here so that the next scan lands in the field without a click.
    edtScan->setFocus();
}

void TGoodsRecNotesFrm::actSplitLineExecute()
{
    if ((DataMode() != dmAdd && DataMode() != dmEdit) || tblDet->IsEmpty()
        || tblData->AsInteger(u"data_status") != core::note::Open)
        return;
    if (!PostPendingLine())
        return;
    // The split is made from the current line, so the pending edit had to be posted above, or its
    // typed quantity would not be in the row yet.
    if (!TNoteScan::AppendSplit(*tblDet, tblDet->RecNo())) {
        MsgErr(tblDet->LastError());
        return;
    }
    tvDet->setFocus();
    // The cursor goes to the quantity of the row that is current after the split. The column's
    // position is searched for because the grid is indexed by position, not by column object.
    for (int column = 0; column < tvDet->ColumnCount(); ++column)
        if (tvDet->Column(column) == tvDetqty)
            tvDet->setCurrentIndex(tvDet->model()->index(tblDet->RecNo(), column));
}

// Adds up qty_received per order line over the whole note: two lines of po_det_id 7 with 3 and 2
// give 5 under key 7. It reads by row number and leaves the current record where it is, which
// matters because it runs while a row is being calculated.
void TGoodsRecNotesFrm::RefreshOrderLineSums()
{
    FReceivedOnNote.clear();
    const int poDet = tblDet->FieldIndex(u"po_det_id");
    const int received = tblDet->FieldIndex(u"qty_received");
    for (int row = 0; row < tblDet->RecordCount(); ++row) {
        if (tblDet->IsNullAt(row, poDet))
            continue;
        core::Currency& sum = FReceivedOnNote[tblDet->ValueAt(row, poDet).toLongLong()];
        const auto quantity = core::Currency::fromNumber(tblDet->ValueAt(row, received).toDouble());
        // A quantity that can't be held as Currency counts as zero, and an addition that fails
        // leaves the sum as it stood.
        sum = sum.plus(quantity.value_or(core::Currency())).value_or(sum);
    }
    FReceivedOnNoteStale = false;
}

// Remaining is ordered, less received on other notes, less everything on this note for the same
// order line. With 10 ordered, 4 before and split lines of 3 and 2 here, both lines show 10 - 4 -
// 5 = 1. Nothing holds the figure at zero, so 8 before would give -3.
void TGoodsRecNotesFrm::CalcOrderLineRemaining(TRecordSet& DataSet)
{
    // A line that belongs to no order line shows a blank, not a zero that would read as fully
    // received.
    if (DataSet.IsNull(u"qty_ordered") || DataSet.IsNull(u"po_det_id")) {
        DataSet.SetNull(u"qty_remaining_c");
        return;
    }
    if (FReceivedOnNoteStale)
        RefreshOrderLineSums();
    // An order line without an entry in the sums yields a default Currency, which is zero.
    const core::Currency onNote = FReceivedOnNote.value(DataSet.AsLargeInt(u"po_det_id"));
    const auto remaining
        = DataSet.AsCurrency(u"qty_ordered").minus(DataSet.AsCurrency(u"qty_before")).value_or(core::Currency());
    DataSet.SetCurrency(u"qty_remaining_c", remaining.minus(onNote).value_or(core::Currency()));
}
