// Receiving against a purchase order: the order picker with the header fields it copies,
// the order's default lines and authorization chain, the item picker that adds single or
// all of the order's lines, and deleting a line.
#include "core/NoteStatus.h"
#include "grn/GoodsRecNotesFrmU.h"
#include "grn/NotePaths_p.h"
#include "grn/PickerRun_p.h"
#include "grn/TEditGridView.h"
#include "grn/TEditValidation.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/Messages.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TLayoutItem.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <functional>
#include <memory>

using namespace lirk;
using namespace lirk::Langresu;

namespace {

using grn::kDefaultChainPath;
using grn::kOrderBrowsePath;
using grn::kOrderItemsPath;

// Fills a note's header and lines from a purchase order. PODlg copies the chosen order into
// tblData and then loads the authorization chain and lines for it; both requests read their ids
// from tblData, so the header has to be written first. AddPOlItemDlg opens a picker on that
// order's lines, whose callbacks hand rows to AddPOLine, where a line already on the note is
// recognised by po_det_id. After lines are added or deleted, UpdatePoNoEnabled decides whether the
// order may still be changed.
constexpr int kItemPickerWidth = 1024;
constexpr int kItemPickerPageRows = 100;

// Builds the query shared by LoadDefItem and the item picker, which both ask kOrderItemsPath. A
// new object is made for each call because its ownership passes to the request or dialog.
std::unique_ptr<THttpParams> OrderParam(const QVariant& poId)
{
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("po_id"), poId, pdtInteger, ptQuery);
    return params;
}

/// A picker row's text taken as a whole number; empty or not a number gives null.
QVariant IntegerFromText(const QString& text)
{
    bool ok = false;
    // The whole text must be a number within 64 bits: " 42 " gives 42, while an empty text or
    // "12.5" leaves ok false and ends as null, not as 0.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant();
}

/// Tab and Shift+Tab in PO No. as they leave it: handed to the screen first, then on.
class TabOut : public QObject {
public:
    TabOut(QWidget* editor, std::function<void()> onTab)
        : QObject(editor)
        , m_onTab(std::move(onTab))
    {
        editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                m_onTab();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onTab;
};

/// An empty copy of the order picker's fields, for an order looked up by its number.
std::unique_ptr<TRecordSet> OrderRows()
{
    auto rows = std::make_unique<TRecordSet>();
    rows->AddField(QStringLiteral("po_id"), TFieldType::Integer);
    rows->AddField(QStringLiteral("po_no"), TFieldType::String, 100);
    rows->AddField(QStringLiteral("po_date"), TFieldType::Date);
    rows->AddField(QStringLiteral("vendor_name"), TFieldType::String, 150);
    rows->AddField(QStringLiteral("cc_prj_id"), TFieldType::Integer);
    rows->AddField(QStringLiteral("cc_prj_no"), TFieldType::String, 100);
    rows->AddField(QStringLiteral("delv_loc_id"), TFieldType::Integer);
    rows->AddField(QStringLiteral("delv_date"), TFieldType::Date);
    rows->AddField(QStringLiteral("curr_id"), TFieldType::Integer);
    rows->AddField(QStringLiteral("ex_rate"), TFieldType::Float);
    rows->Open();
    return rows;
}

} // namespace

void TGoodsRecNotesFrm::ConnectReceivingHandlers()
{
    new TabOut(edtPoNo, [this] {
        if (edtPoNo->isModified() && !edtPoNo->text().trimmed().isEmpty())
            TakeTypedOrder();
    });
    connect(actAddNewItem, &QAction::triggered, this, &TGoodsRecNotesFrm::actAddNewItemExecute);
    connect(actDeleteItem, &QAction::triggered, this, &TGoodsRecNotesFrm::actDeleteItemExecute);
    connect(edtPoNo, &TButtonEdit::buttonClicked, this, &TGoodsRecNotesFrm::edtPoNoPropertiesButtonClick);
    connect(edtPoNo, &TButtonEdit::keyPressed, this, &TGoodsRecNotesFrm::edtPoNoKeyPress);
}

void TGoodsRecNotesFrm::edtPoNoPropertiesButtonClick(int /*buttonIndex*/)
{
    PODlg();
}

void TGoodsRecNotesFrm::edtPoNoKeyPress(int key)
{
    // The key itself is left to the editor. A number typed (or scanned) is looked up; with
    // nothing typed Enter opens the picker.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (edtPoNo->isModified() && !edtPoNo->text().trimmed().isEmpty())
        TakeTypedOrder();
    else
        PODlg();
}

void TGoodsRecNotesFrm::TakeTypedOrder()
{
    if ((DataMode() != dmAdd && DataMode() != dmEdit) || !OrderChangeable())
        return;
    const QString typed = edtPoNo->text().trimmed();
    // The orders the picker would list for the text, all of them: one whose number is the
    // whole text is taken as if chosen there.
    const std::unique_ptr<TRecordSet> found = OrderRows();
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("q"), typed, pdtString, ptQuery);
    if (!RestGet(kOrderBrowsePath, found.get(), std::move(params), nullptr, nullptr, nullptr, nullptr, true, true))
        return;
    int matches = 0;
    int match = -1;
    for (int row = 0; row < found->RecordCount(); ++row) {
        found->SetRecNo(row);
        if (found->AsString(u"po_no").compare(typed, Qt::CaseInsensitive) == 0) {
            ++matches;
            match = row;
        }
    }
    if (matches == 1 && found->SetRecNo(match))
        TakeOrder(*found);
    else
        PODlg(typed);
}

void TGoodsRecNotesFrm::PODlg()
{
    PODlg(QString());
}

void TGoodsRecNotesFrm::PODlg(const QString& search)
{
    if ((DataMode() != dmAdd && DataMode() != dmEdit) || !OrderChangeable())
        return;
    const QPointer<TBrowseDlg> dialog = new TBrowseDlg(bdtBrowse, kOrderBrowsePath, true, nullptr, this);
    dialog->ColumnAutoWidth = true;
    dialog->UsePagination = true;
    dialog->InitialSearch = search;
    TBrowseColumns& columns = dialog->Columns();
    columns.AddColumn(QStringLiteral("po_id"), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("cc_prj_id"), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("cc_prj_no"), TFieldType::String, 100, false, QString(), 0, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("delv_loc_id"), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("delv_date"), TFieldType::Date, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("curr_id"), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("ex_rate"), TFieldType::Float, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("po_date"), TFieldType::Date, 0, true, Text(_sLabelPODate), 80, Qt::AlignHCenter);
    columns.AddColumn(QStringLiteral("po_no"), TFieldType::String, 100, true, Text(_sLabelPONo), 100, Qt::AlignHCenter);
    columns.AddColumn(
        QStringLiteral("vendor_name"), TFieldType::String, 150, true, Text(_sLabelVendorName), 150, Qt::AlignLeft);
    const std::unique_ptr<TBrowseDlg> picker = grn::RunPicker(dialog);
    if (!picker)
        return;
    TakeOrder(picker->GetDataset());
}

void TGoodsRecNotesFrm::TakeOrder(const TRecordSet& chosen)
{
    if (!tblData->Edit())
        return;
    tblData->SetValue(u"po_no", chosen.Value(u"po_no"));
    tblData->SetValue(u"po_id", chosen.Value(u"po_id"));
    tblData->SetValue(u"vendor_name", chosen.Value(u"vendor_name"));
    tblData->SetValue(u"cc_prj_id", IntegerFromText(chosen.AsString(u"cc_prj_id")));
    tblData->SetValue(u"cc_prj_no", chosen.Value(u"cc_prj_no"));
    tblData->SetValue(u"delv_loc_id", chosen.Value(u"delv_loc_id"));
    tblData->SetValue(u"delv_date", chosen.Value(u"delv_date"));
    tblData->SetValue(u"curr_id", chosen.Value(u"curr_id"));
    tblData->SetValue(u"ex_rate", chosen.Value(u"ex_rate"));
    // The number shown is the order's now, not what was typed: its mark goes.
    edtPoNo->setModified(false);
    FPoNoValidation->ValidateEdit();
    LoadDefAuth();
    LoadDefItem();
}

void TGoodsRecNotesFrm::LoadDefAuth()
{
    // An order without a project has no default chain; the previous order's must not stay.
    if (tblData->IsNull(u"cc_prj_id")) {
        // Closing and reopening leaves tblAuth empty but open, the same way AddMode clears the
        // note and its lines.
        tblAuth->Close();
        tblAuth->Open();
        return;
    }
    auto params = std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("tr_code"), QString::fromLatin1(core::note::kTrCode), pdtString, ptQuery);
    params->AddParam(QStringLiteral("cc_prj_id"), tblData->Value(u"cc_prj_id"), pdtInteger, ptQuery);
    RestGet(kDefaultChainPath, tblAuth, std::move(params), nullptr, nullptr, nullptr, nullptr, true, true);
}

void TGoodsRecNotesFrm::LoadDefItem()
{
    // The cell being typed is settled before its line goes. A line still in editing is then
    // cancelled rather than posted, since it belongs to the lines about to be replaced.
    tvDet->PostEditor();
    const TDataSetState state = tblDet->State();
    if (state == TDataSetState::Edit || state == TDataSetState::Insert)
        tblDet->Cancel();
    // Emptied before the request, so a failed one leaves no lines instead of the previous order's
    // under the new order's header.
    tblDet->Close();
    tblDet->Open();
    // Failed or not, the totals follow the lines now there, not the previous order's.
    if (!RestGet(
            kOrderItemsPath, tblDet, OrderParam(tblData->Value(u"po_id")), nullptr, ErrorHandler(),
            [this](const TRestResponse&) { CalculateData(); }, nullptr, true, true))
        CalculateData();
}

void TGoodsRecNotesFrm::actAddNewItemExecute()
{
    AddPOlItemDlg();
}

void TGoodsRecNotesFrm::AddPOlItemDlg()
{
    if (DataMode() != dmAdd && DataMode() != dmEdit)
        return;
    if (tblData->AsInteger(u"data_status") != core::note::Open)
        return;
    if (edtPoNo->text().isEmpty()) {
        MsgErr(Text(_sLabelPONo) + QLatin1Char(' ') + Text(_sErrEmpty));
        return;
    }
    // A line being typed is finished first, so the picker compares against every line.
    if (!PostPendingLine())
        return;
    const QPointer<TBrowseDlg> dialog
        = new TBrowseDlg(bdtBrowse, kOrderItemsPath, true, OrderParam(tblData->Value(u"po_id")), this);
    dialog->BrowseDlgType = bdtBrowseAdd;
    dialog->OnAddItem = [this](TRecordSet& rows) { OnAddPOItem(rows); };
    dialog->OnAddAllItem = [this](TRecordSet& rows) { OnAddAllPOItem(rows); };
    dialog->ShowAddAllItem = true;
    dialog->Title = Text(_sLabelBrowse) + QLatin1Char(' ') + Text(_sLabelItems);
    dialog->Width = kItemPickerWidth;
    dialog->ColumnAutoWidth = true;
    dialog->UsePagination = true;
    dialog->SetDefaultPageRows(kItemPickerPageRows);
    TBrowseColumns& columns = dialog->Columns();
    columns.AddColumn(QStringLiteral("po_id"), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("po_det_id"), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("item_id"), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("uom_id"), TFieldType::Integer, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("unit_price"), TFieldType::Currency, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("item_spec"), TFieldType::String, 0, false, QString(), 100, Qt::AlignLeft);
    // The order line's figures a line shows beside it.
    for (const char* figure : { "qty_ordered", "qty_before", "qty_allowed" })
        columns.AddColumn(QLatin1String(figure), TFieldType::Float, 0, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("barcode"), TFieldType::String, 50, false, QString(), 100, Qt::AlignLeft);
    columns.AddColumn(
        QStringLiteral("item_code"), TFieldType::String, 70, true, Text(_sLabelItemCode), 70, Qt::AlignLeft);
    columns.AddColumn(
        QStringLiteral("item_name"), TFieldType::String, 250, true, Text(_sLabelItemName), 250, Qt::AlignLeft);
    columns.AddColumn(QStringLiteral("uom_name"), TFieldType::String, 50, true, Text(_sLabelUoM), 60, Qt::AlignHCenter);
    // Quantities may be fractional (4 decimals); a whole-number column would cut them.
    columns.AddColumn(QStringLiteral("qty"), TFieldType::Float, 0, true, Text(_sLabelQty), 70, Qt::AlignRight);
    dialog->ShowModal();
    // Already gone when the screen was closed while the picker's loop ran.
    delete dialog.data();
}

bool TGoodsRecNotesFrm::AddPOLine(const TRecordSet& row)
{
    const QVariant poDetId = row.Value(u"po_det_id");
    if (tblDet->Locate(u"po_det_id", poDetId))
        return false;
    if (!tblDet->Append())
        return false;
    tblDet->SetValue(u"po_det_id", poDetId);
    tblDet->SetValue(u"item_id", row.Value(u"item_id"));
    tblDet->SetValue(u"item_code", row.Value(u"item_code"));
    tblDet->SetValue(u"item_name", row.Value(u"item_name"));
    tblDet->SetValue(u"item_spec", row.Value(u"item_spec"));
    if (!tblDet->SetValue(u"qty_received", row.Value(u"qty"))
        || !tblDet->SetValue(u"qty_accepted", row.Value(u"qty"))) {
        // Only a quantity past the range of quantities gets here; it is refused, not left out.
        MsgErr(QStringLiteral("The quantity of \"%1\" is too large to be worked out.")
                   .arg(tblDet->AsString(u"item_name")));
        tblDet->Cancel();
        return false;
    }
    tblDet->SetValue(u"qty_rejected", 0);
    tblDet->SetValue(u"uom_id", row.Value(u"uom_id"));
    tblDet->SetValue(u"uom_name", row.Value(u"uom_name"));
    tblDet->SetCurrency(u"unit_price", row.AsCurrency(u"unit_price"));
    for (const char16_t* figure : { u"qty_ordered", u"qty_before", u"qty_allowed", u"barcode" })
        tblDet->SetValue(figure, row.Value(figure));
    if (tblDet->Post())
        return true;
    MsgErr(tblDet->LastError());
    tblDet->Cancel();
    return false;
}

bool TGoodsRecNotesFrm::OrderChangeable() const
{
    // With no note loaded there is no status to forbid a change, so an empty tblData counts as
    // changeable; reading the status first would judge a record that isn't there.
    return tblData->IsEmpty() || tblData->AsInteger(u"data_status") == core::note::Open;
}

void TGoodsRecNotesFrm::UpdatePoNoEnabled()
{
    // Choosing another order replaces the lines through LoadDefItem, so the box is locked while
    // there are any: the first line added locks it, and deleting the last one frees it if the note
    // is open.
    edtPoNo->setEnabled(tblDet->IsEmpty() && OrderChangeable());
}

void TGoodsRecNotesFrm::ShowPoNoChoosable()
{
    // Outside add and edit, and past Open, the order is the note's for good: PO No. shows as
    // the display-only fields do, its caption greyed with it.
    itmPoNo->setEnabled((DataMode() == dmAdd || DataMode() == dmEdit) && OrderChangeable());
}

void TGoodsRecNotesFrm::OnAddPOItem(TRecordSet& ADataset)
{
    // Adds the row the picker's data set stands on. The result can be ignored, as the box is set
    // from the lines actually there.
    AddPOLine(ADataset);
    UpdatePoNoEnabled();
}

void TGoodsRecNotesFrm::OnAddAllPOItem(TRecordSet& ADataset)
{
    // Both sets are silenced during the walk, so the grids do not follow every move and every
    // added line.
    tblDet->DisableControls();
    ADataset.DisableControls();
    // Resumed however the walk ends, so neither grid is left frozen.
    const auto resume = qScopeGuard([this, &ADataset] {
        ADataset.EnableControls();
        tblDet->EnableControls();
    });
    for (int row = 0; row < ADataset.RecordCount(); ++row) {
        // Rows count from 0, so three rows are visited as 0, 1 and 2. This moves the picker's own
        // position, which ends on the last row.
        ADataset.SetRecNo(row);
        // A row that is refused does not stop the walk, and adding all a second time skips the
        // lines already present.
        AddPOLine(ADataset);
    }
    // Runs before the guard resumes the grids, which does no harm as it asks the data set and not
    // the grid.
    UpdatePoNoEnabled();
}

void TGoodsRecNotesFrm::actDeleteItemExecute()
{
    DeleteDetail();
}

void TGoodsRecNotesFrm::DeleteDetail()
{
    // Tested before the question, so the clerk is not asked to confirm a deletion that can't
    // happen.
    if (tblDet->IsEmpty() || (DataMode() != dmAdd && DataMode() != dmEdit))
        return;
    if (MsgConfirm(mcDeleteData) == mrNo)
        return;
    // A refused deletion keeps the line, so the method leaves before the totals and the order box
    // are touched.
    if (!tblDet->Delete()) {
        MsgErr(tblDet->LastError());
        return;
    }
    // The totals on screen follow the lines that are left, and an emptied note may
    // choose its order again.
    CalculateData();
    UpdatePoNoEnabled();
}
