// Receiving against a purchase order: the order picker and what it copies, the order's
// default lines and chain, the item picker (one row, all rows, rows already present),
// deleting a line, and the plain words for a refused over-receipt.
#include "grn/TEditGridView.h"
#include "grn/TEditValidation.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TLayoutItem.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

// The same items path answers both requests for lines: the default lines loaded after an order is
// picked, and the rows of the item picker. A test scripts one answer for each.
constexpr const char* kOrderBrowsePath = "/vek/v1/trans/grn/po/browse";
constexpr const char* kOrderItemsPath = "/vek/v1/trans/grn/po/items";
constexpr const char* kChainPath = "/kel/v1/master/tr-auth/default";

/// Two approved orders: 501 of project 7 at rate 1, 502 of project 8 at rate 2.
QByteArray Orders()
{
    return ListBody(R"([
      {"po_id":501,"po_no":"PO-501","po_date":"2025-02-01","vendor_name":"Harbour Steel","cc_prj_id":7,
       "cc_prj_no":"P-001","delv_loc_id":1,"delv_date":"2025-03-01","curr_id":1,"ex_rate":1},
      {"po_id":502,"po_no":"PO-502","po_date":"2025-02-03","vendor_name":"Delta Pipes","cc_prj_id":8,
       "cc_prj_no":"P-002","delv_loc_id":2,"delv_date":"2025-03-05","curr_id":2,"ex_rate":2}])");
}

/// One order line as the items path lists it: "qty" is what is still to be received.
QByteArray Item(int poDetId, const char* code, double qty, double price)
{
    // Each arg() call fills every copy of the lowest marker still open, so the calls must keep
    // this order: line id, item id, price, code, quantity. Item(9001, "STL-1", 10, 15) gives
    // item_id 9101, item_spec "grade 9001", and 10 for qty and for the ordered, received and
    // accepted quantities. The po_id stays 501 whichever order the test picks.
    return QStringLiteral(R"({"po_id":501,"po_det_id":%1,"item_id":%2,"uom_id":2,"unit_price":%3,"item_spec":"grade %1",
        "item_code":"%4","item_name":"Item %4","uom_name":"pcs","qty":%5,"qty_ordered":%5,
        "qty_received":%5,"qty_rejected":0,"qty_accepted":%5})")
        .arg(poDetId)
        .arg(poDetId + 100)
        .arg(price)
        .arg(QLatin1String(code))
        .arg(qty)
        .toUtf8();
}

QByteArray Chain(int rows)
{
    // Chain(0) builds {"data":[]}, a real answer with no approvers. That differs from an empty
    // QByteArray, which PickOrderAnswered takes to mean that no chain request is made at all.
    QByteArray chain = "[";
    for (int i = 1; i <= rows; ++i)
        chain += QStringLiteral(R"(%1{"tr_code":"GRN","auth_type_id":%2,"auth_type_name":"Step %2","emp_id":%2,
            "emp_name":"Approver %2","seq_no":%2,"auth_status":0,"is_default":true})")
                     .arg(i > 1 ? "," : "")
                     .arg(i)
                     .toUtf8();
    return R"({"data":)" + chain + "]}";
}

// The first query item with this name wins. A name that is absent gives a null string, which
// compares equal to an empty one, so a test cannot tell the two apart by this result.
QString LastListValueOf(const TRestRequest& request, const char* name)
{
    for (const TQueryItem& item : request.Query)
        if (item.Name == QLatin1String(name))
            return item.Value;
    return {};
}

class GrnReceiving : public GrnScreenFixture {
protected:
    // The record sets and the edit are looked up on each call and not kept, because a test may
    // delete the screen and open another one in the same run.
    TRecordSet& Header() const { return *Find<TRecordSet>("tblData"); }
    TRecordSet& Lines() const { return *Find<TRecordSet>("tblDet"); }
    TButtonEdit* PoNo() const { return Find<TButtonEdit>("edtPoNo"); }

    /// Picks order row `row` through the ellipsis; the chain and lines answer as given.
    void PickOrder(int row, const QByteArray& items, const QByteArray& chain = Chain(2))
    {
        PickOrderAnswered(row, TScriptedAnswer::Json(200, ListBody(items)), chain);
    }
    /// The same with the lines answered as given; an empty chain is not asked for (an order
    /// without a project).
    void PickOrderAnswered(
        int row, const TScriptedAnswer& items, const QByteArray& chain = Chain(2), const QByteArray& orders = Orders())
    {
        // The answers are scripted in the order the screen asks: the order list, the chain of the
        // order's project, then the order's lines. All of them must be in place before the click,
        // which sets off the whole sequence.
        net->Expect("GET", kOrderBrowsePath, TScriptedAnswer::Json(200, orders));
        if (!chain.isEmpty())
            net->Expect("GET", kChainPath, TScriptedAnswer::Json(200, chain));
        net->Expect("GET", kOrderItemsPath, items);
        // The handler stands in for the user. A row that cannot be chosen returns 0, the same
        // result as a cancelled dialog, and the chain and lines answers then stay pending.
        boxes->AnswerBrowse([row](TBrowseDlg& dialog) { return dialog.ChooseRow(row) ? dialog.result() : 0; });
        QTest::mouseClick(PoNo()->Button(0), Qt::LeftButton);
        // A failed ASSERT leaves only this helper, not the test that called it, so later failures
        // in the same test may just be the result of this one.
        ASSERT_EQ(net->PendingAnswers(), 0) << "the order, its chain and its lines are fetched";
    }

    /// Opens the item picker on these rows and hands it to act (which adds on it).
    void WithItemPicker(const QByteArray& rows, const std::function<void(TBrowseDlg&)>& act)
    {
        net->Expect("GET", kOrderItemsPath, TScriptedAnswer::Json(200, ListBody(rows)));
        // Rows are added while the dialog is still open, so act does its work first and the dialog
        // is then cancelled. Lines added by act must survive that cancel and the 0 result.
        boxes->AnswerBrowse([act](TBrowseDlg& dialog) {
            act(dialog);
            dialog.Cancel();
            return 0;
        });
        Click("btnAddItem");
        ASSERT_EQ(net->PendingAnswers(), 0) << "the picker lists the order's lines";
    }

    /// Counts the posts of lines from now on, running the screen's own handler too.
    int* CountPosts()
    {
        // The counter is shared by the handler and the fixture. The plain pointer handed to the
        // test therefore stays valid until the fixture goes, even if the screen and its record set
        // are destroyed earlier.
        auto counter = std::make_shared<int>(0);
        m_postCounters.push_back(counter);
        // The handler in place is copied before it is replaced and is called after counting.
        // Without that call the header totals would no longer follow a posted line, and tests that
        // check both would fail.
        auto screenHandler = Lines().AfterPost;
        Lines().AfterPost = [counter, screenHandler](TRecordSet& set) {
            ++*counter;
            screenHandler(set);
        };
        return counter.get();
    }

    QList<qint64> LineOrderIds() const
    {
        // Values are read by row number, so the current record does not move. Tests rely on this
        // when they read the current line right after calling it.
        QList<qint64> ids;
        const int field = Lines().FieldIndex(u"po_det_id");
        for (int row = 0; row < Lines().RecordCount(); ++row)
            ids << Lines().ValueAt(row, field).toLongLong();
        return ids;
    }

private:
    // Keeps the counters alive for the pointers that CountPosts has returned.
    std::vector<std::shared_ptr<int>> m_postCounters;
};

TEST_F(GrnReceiving, PickingAnOrderCopiesItsHeaderThenFetchesItsChainAndItsLines)
{
    OpenScreen();
    StartNewNote();
    // Row 1 is PO-502 of project 8 at rate 2. Its values differ from those of the first order, so
    // a screen that took the wrong row or left the rate at 1 would show up below.
    PickOrder(1, "[" + Item(9101, "PIP-1", 40, 2.5) + "," + Item(9102, "VAL-1", 3, 10) + "]");

    const QList<TRestRequest>& sent = net->Requests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[1].Path, QByteArray(kChainPath)) << "the chain comes before the lines";
    // The whole query is compared, with names, values, types and order, so an extra parameter or a
    // project id sent as text fails too.
    const QList<TQueryItem> chainQuery { { QStringLiteral("tr_code"), QStringLiteral("GRN"), pdtString },
        { QStringLiteral("cc_prj_id"), QStringLiteral("8"), pdtInteger } };
    EXPECT_EQ(sent[1].Query, chainQuery);
    EXPECT_EQ(sent[2].Path, QByteArray(kOrderItemsPath));
    EXPECT_EQ(sent[2].Query, (QList<TQueryItem> { { QStringLiteral("po_id"), QStringLiteral("502"), pdtInteger } }));

    const TRecordSet& header = Header();
    EXPECT_EQ(PoNo()->text(), QStringLiteral("PO-502"));
    EXPECT_EQ(header.AsLargeInt(u"po_id"), 502);
    EXPECT_EQ(header.AsString(u"vendor_name"), QStringLiteral("Delta Pipes"));
    EXPECT_EQ(header.AsInteger(u"cc_prj_id"), 8);
    EXPECT_EQ(header.AsString(u"cc_prj_no"), QStringLiteral("P-002"));
    EXPECT_EQ(header.AsInteger(u"delv_loc_id"), 2);
    EXPECT_EQ(header.AsDate(u"delv_date"), QDate(2025, 3, 5));
    EXPECT_EQ(header.AsInteger(u"curr_id"), 2);
    EXPECT_DOUBLE_EQ(header.AsFloat(u"ex_rate"), 2);
    EXPECT_DOUBLE_EQ(header.AsFloat(u"vat_perc"), 11) << "the tax rate is not the order's";

    EXPECT_EQ(Find<TRecordSet>("tblAuth")->RecordCount(), 2);
    // The grid's own model is counted as well as the record set, to show that the display has
    // followed the data.
    EXPECT_EQ(Find<QAbstractItemView>("tvAuth")->model()->rowCount(), 2);
    ASSERT_EQ(LineOrderIds(), (QList<qint64> { 9101, 9102 }));
    EXPECT_DOUBLE_EQ(Lines().AsFloat(u"qty_received"), 40) << "a default line receives what is left";
    // (40 × 2.5 + 3 × 10) at rate 2 = 260, tax 11 %.
    EXPECT_DOUBLE_EQ(header.AsFloat(u"sub_total"), 260);
    EXPECT_DOUBLE_EQ(header.AsFloat(u"vat_value"), 28.6);
    EXPECT_DOUBLE_EQ(header.AsFloat(u"grand_total"), 288.6);
    EXPECT_TRUE(PoNo()->isEnabled()) << "the default lines alone leave the order open to change";
}

/// One picker column as "field shown caption width", for comparing whole tables.
QStringList Described(const TBrowseColumns& columns)
{
    // A hidden column without a caption leaves two spaces in a row, as in "po_id hidden  100". The
    // expected tables below depend on that spacing.
    QStringList described;
    for (const TBrowseColumn& column : columns.Items())
        described << QStringLiteral("%1 %2 %3 %4")
                         .arg(column.FieldName, column.Shown ? QStringLiteral("shown") : QStringLiteral("hidden"),
                             column.Caption)
                         .arg(column.Width);
    return described;
}

TEST_F(GrnReceiving, BothPickersDeclareTheirColumnsAsDesigned)
{
    OpenScreen();
    StartNewNote();
    QStringList orderColumns;
    net->Expect("GET", kOrderBrowsePath, TScriptedAnswer::Json(200, Orders()));
    // The columns are turned into text while the dialog is running, so the comparison can be made
    // after it has closed.
    boxes->AnswerBrowse([&](TBrowseDlg& dialog) {
        orderColumns = Described(dialog.Columns());
        EXPECT_EQ(dialog.BrowseDlgType, bdtBrowse);
        EXPECT_TRUE(dialog.UsePagination);
        EXPECT_TRUE(dialog.ColumnAutoWidth);
        dialog.Cancel();
        return 0;
    });
    screen->PODlg();
    EXPECT_EQ(orderColumns,
        (QStringList { "po_id hidden  100", "cc_prj_id hidden  100", "cc_prj_no hidden  0", "delv_loc_id hidden  100",
            "delv_date hidden  100", "curr_id hidden  100", "ex_rate hidden  100",
            "po_date shown " + Text(_sLabelPODate) + " 80", "po_no shown " + Text(_sLabelPONo) + " 100",
            "vendor_name shown " + Text(_sLabelVendorName) + " 150" }));

    // The item picker refuses to open without an order, so one is picked first. It has no lines,
    // which leaves the note empty without getting in the way of the column check.
    PickOrder(0, "[]");
    QStringList itemColumns;
    WithItemPicker("[]", [&](TBrowseDlg& dialog) { itemColumns = Described(dialog.Columns()); });
    EXPECT_EQ(itemColumns,
        (QStringList { "po_id hidden  100", "po_det_id hidden  100", "item_id hidden  100", "uom_id hidden  100",
            "unit_price hidden  100", "item_spec hidden  100", "qty_ordered hidden  100", "qty_before hidden  100",
            "qty_allowed hidden  100", "barcode hidden  100", "item_code shown " + Text(_sLabelItemCode) + " 70",
            "item_name shown " + Text(_sLabelItemName) + " 250", "uom_name shown " + Text(_sLabelUoM) + " 60",
            "qty shown " + Text(_sLabelQty) + " 70" }));
}

TEST_F(GrnReceiving, ASecondOrderDiscardsEveryLineAndLoadsItsOwn)
{
    OpenScreen();
    StartNewNote();
    PickOrder(0, "[" + Item(9001, "STL-1", 10, 15) + "," + Item(9002, "STL-2", 5, 4) + "]");
    // A line being typed when the next order is picked goes too.
    ASSERT_TRUE(Lines().Edit());
    // The edit is left unposted on purpose: the record set is in its edit state, holding 7 in
    // place of 10, when the second order arrives.
    Lines().SetValue(u"qty_received", 7);

    PickOrder(1, "[" + Item(9101, "PIP-1", 40, 2.5) + "]", Chain(1));
    EXPECT_EQ(LineOrderIds(), (QList<qint64> { 9101 }));
    EXPECT_EQ(Lines().State(), TDataSetState::Browse);
    // The first order brought two approvers and the second brings one, so a chain that was added
    // to would count three.
    EXPECT_EQ(Find<TRecordSet>("tblAuth")->RecordCount(), 1) << "the chain is replaced, not added to";
    // Only the new line counts: 40 × 2.5 at the second order's rate of 2 gives 200. The first
    // order's lines came to 170.
    EXPECT_DOUBLE_EQ(Header().AsFloat(u"sub_total"), 200);
}

TEST_F(GrnReceiving, AnOrderWithoutAProjectGetsAnEmptyChainAndNothingTechnical)
{
    OpenScreen();
    StartNewNote();
    PickOrder(0, "[" + Item(9001, "STL-1", 10, 15) + "]");
    // Two approvers must be there first, or the count of zero after the second pick would prove
    // nothing.
    ASSERT_EQ(Find<TRecordSet>("tblAuth")->RecordCount(), 2);

    const QByteArray withoutProject = ListBody(R"([
      {"po_id":503,"po_no":"PO-503","po_date":"2025-02-04","vendor_name":"Nusa Cable","cc_prj_id":null,
       "cc_prj_no":null,"delv_loc_id":1,"delv_date":"2025-03-06","curr_id":1,"ex_rate":1}])");
    // The empty chain argument means that no chain request is scripted: with no project id there
    // is nothing to ask for, and the old approvers have to be cleared without an answer from the
    // server.
    PickOrderAnswered(
        0, TScriptedAnswer::Json(200, ListBody("[" + Item(9301, "CBL-1", 4, 5) + "]")), QByteArray(), withoutProject);

    EXPECT_EQ(ErrorBoxCount(), 0) << LastErrorBoxText().toStdString();
    EXPECT_EQ(Find<TRecordSet>("tblAuth")->RecordCount(), 0) << "the previous order's chain is gone";
    EXPECT_EQ(Find<QAbstractItemView>("tvAuth")->model()->rowCount(), 0);
    EXPECT_EQ(LineOrderIds(), (QList<qint64> { 9301 }));
    // A missing project stays null in the header and does not turn into 0, which would read as a
    // project id.
    EXPECT_TRUE(Header().IsNull(u"cc_prj_id"));
}

TEST_F(GrnReceiving, LinesThatFailToLoadLeaveTotalsOfWhatIsThere)
{
    OpenScreen();
    StartNewNote();
    PickOrder(0, "[" + Item(9001, "STL-1", 10, 15) + "]");
    // 10 × 15 is 150, and 11 % tax adds 16.5. These are the totals that must not outlive the lines
    // they were computed from.
    ASSERT_DOUBLE_EQ(Header().AsFloat(u"grand_total"), 166.5);

    // The order and its chain are answered normally and only the lines fail, so the old lines are
    // already gone when the error arrives.
    PickOrderAnswered(
        1, TScriptedAnswer::Json(503, R"({"error":{"code":"database_busy","message":"try again"}})"), Chain(1));

    EXPECT_EQ(ErrorBoxCount(), 1);
    EXPECT_TRUE(Lines().IsEmpty());
    // With no lines left, each total has to be computed again as 0; otherwise the 166.5 of the
    // first order would stay under the second order's number.
    for (const char16_t* total : { u"sub_total", u"vat_value", u"grand_total" })
        EXPECT_DOUBLE_EQ(Header().AsFloat(total), 0) << QString::fromUtf16(total).toStdString();
}

TEST_F(GrnReceiving, PastOpenTheOrderAndAddItemAreOutOfReach)
{
    struct Case {
        int status;
        bool open;
    };
    OpenScreen();
    for (const Case c : { Case { 1, true }, Case { 3, false } }) {
        SCOPED_TRACE(c.status);
        EditNote(NoteDocument(c.status));
        EXPECT_EQ(PoNo()->isEnabled(), c.open);
        auto* item = Find<TLayoutItem>("itmPoNo");
        EXPECT_EQ(item->CaptionLabel()->isEnabled(), c.open) << "fixed, it shows as the display-only fields do";
        // The field is compared with a neighbour and not with a fixed state: with itmDelvNo while
        // the order is open, and with itmSupp once it is fixed.
        EXPECT_EQ(item->isEnabled(), Find<TLayoutItem>(c.open ? "itmDelvNo" : "itmSupp")->isEnabled());
        EXPECT_EQ(Find<QToolButton>("btnAddItem")->isVisible(), c.open);
        if (!c.open) {
            // The method is called directly because the disabled field would stop a click. This
            // shows that the method checks the status itself.
            screen->PODlg();
            EXPECT_EQ(RequestCount(), 0) << "the picker does not open";
            EXPECT_EQ(boxes->BrowseDialogsShown(), 0);
            // Deleting the last line does not free the order either.
            ASSERT_FALSE(Lines().IsEmpty());
            // On an open note the order is tied by its lines, so removing them might be expected
            // to free it. Here the status keeps it fixed, even after a confirmed deletion.
            boxes->Answer(TMsgKind::Confirm, mrYes);
            screen->DeleteDetail();
            EXPECT_FALSE(PoNo()->isEnabled());
            boxes->Answer(TMsgKind::Confirm, mrYes); // the deletion is given up
        }
        ExpectList();
        Click("btnCancel");
        // Recorded requests are dropped at the end of each pass, so the zero count in the next one
        // is not upset by this cancel.
        ForgetTraffic();
    }
}

TEST_F(GrnReceiving, ChoosingNoOrderChangesNothingAndOutsideAddOrEditThePickerDoesNotOpen)
{
    OpenScreen();
    StartNewNote();
    net->Expect("GET", kOrderBrowsePath, TScriptedAnswer::Json(200, Orders()));
    boxes->AnswerBrowse([](TBrowseDlg& dialog) {
        dialog.Cancel();
        return 0;
    });
    PoNo()->setFocus();
    // With no text in the field, Enter goes straight to the picker: one request in all, with no
    // lookup before it.
    QTest::keyClick(PoNo(), Qt::Key_Return);
    EXPECT_EQ(boxes->BrowseDialogsShown(), 1) << "Enter in PO No. opens the picker";
    EXPECT_EQ(RequestCount(), 1) << "no chain, no lines";
    EXPECT_TRUE(Header().IsNull(u"po_id"));
    EXPECT_TRUE(PoNo()->text().isEmpty());

    ForgetTraffic();
    ExpectList();
    Click("btnCancel");
    OpenNote();
    // Viewing is tested through the method itself, so the refusal comes from the screen's mode and
    // not from a button that is out of reach.
    screen->PODlg();
    EXPECT_EQ(RequestCount(), 0) << "a note being viewed keeps its order";
    EXPECT_EQ(boxes->BrowseDialogsShown(), 0);
}

TEST_F(GrnReceiving, AWholeOrderNumberTypedAndConfirmedTakesThatOrderAsThePickerWould)
{
    for (const int key : { int(Qt::Key_Return), int(Qt::Key_Tab) }) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Enter");
        OpenScreen();
        StartNewNote();
        PoNo()->setFocus();
        // The leading space is dropped before the search, and the case is ignored when the number
        // is matched: " po-502" is sent as "po-502" and the field ends up showing "PO-502", as the
        // order has it.
        QTest::keyClicks(PoNo(), QStringLiteral(" po-502"));
        // The picker's rows for the text: PO-5021 holds it too, but only one is the number.
        net->Expect("GET", kOrderBrowsePath, TScriptedAnswer::Json(200, ListBody(R"([
              {"po_id":521,"po_no":"PO-5021","vendor_name":"Nusa Cable","cc_prj_id":9,"cc_prj_no":"P-009"},
              {"po_id":502,"po_no":"PO-502","po_date":"2025-02-03","vendor_name":"Delta Pipes","cc_prj_id":8,
               "cc_prj_no":"P-002","delv_loc_id":2,"delv_date":"2025-03-05","curr_id":2,"ex_rate":2}])")));
        net->Expect("GET", kChainPath, TScriptedAnswer::Json(200, Chain(1)));
        net->Expect(
            "GET", kOrderItemsPath, TScriptedAnswer::Json(200, ListBody("[" + Item(9101, "PIP-1", 40, 2.5) + "]")));
        QTest::keyClick(PoNo(), Qt::Key(key));
        ASSERT_EQ(net->PendingAnswers(), 0);
        EXPECT_EQ(boxes->BrowseDialogsShown(), 0) << "no picker for a number that names one order";
        // The search text goes out as typed, apart from the space; only the comparison with the
        // rows found ignores case.
        EXPECT_EQ(net->Requests().at(0).Query,
            (QList<TQueryItem> { { QStringLiteral("q"), QStringLiteral("po-502"), pdtString } }));
        EXPECT_EQ(PoNo()->text(), QStringLiteral("PO-502"));
        EXPECT_EQ(Header().AsLargeInt(u"po_id"), 502);
        EXPECT_EQ(Header().AsString(u"vendor_name"), QStringLiteral("Delta Pipes"));
        EXPECT_EQ(Header().AsInteger(u"cc_prj_id"), 8);
        EXPECT_EQ(Header().AsInteger(u"delv_loc_id"), 2);
        EXPECT_DOUBLE_EQ(Header().AsFloat(u"ex_rate"), 2);
        EXPECT_EQ(LineOrderIds(), (QList<qint64> { 9101 }));
        EXPECT_EQ(Find<TRecordSet>("tblAuth")->RecordCount(), 1);
        auto* check = PoNo()->findChild<TEditValidation*>();
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->HasError()) << "the field's mark is cleared once the order is taken";
        ForgetTraffic();
        // The second key needs a fresh screen with no order taken, so this one is destroyed before
        // the loop opens the next.
        delete screen.data();
    }
}

TEST_F(GrnReceiving, AnUnknownOrAmbiguousNumberOpensThePickerSearchedWithIt)
{
    // "PO-99" finds nothing. "po-50" is part of both PO-501 and PO-502 but equals neither, so the
    // screen may not choose between them.
    const struct {
        const char* typed;
        QByteArray found;
    } cases[] = {
        { "PO-99", ListBody("[]") },
        { "po-50", Orders() },
    };
    OpenScreen();
    StartNewNote();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ForgetTraffic();
        PoNo()->clear();
        PoNo()->setFocus();
        QTest::keyClicks(PoNo(), QLatin1String(c.typed));
        // Two equal answers are needed: the first is for the lookup of the typed text, which
        // settles on no order, and the second for the list the picker then loads with the same
        // text.
        net->Expect("GET", kOrderBrowsePath, TScriptedAnswer::Json(200, c.found));
        net->Expect("GET", kOrderBrowsePath, TScriptedAnswer::Json(200, c.found));
        QString searched;
        boxes->AnswerBrowse([&searched](TBrowseDlg& dialog) {
            searched = dialog.SearchEdit()->text();
            dialog.Cancel();
            return 0;
        });
        QTest::keyClick(PoNo(), Qt::Key_Return);
        ASSERT_EQ(net->PendingAnswers(), 0);
        EXPECT_EQ(boxes->BrowseDialogsShown(), 1);
        EXPECT_EQ(searched, QLatin1String(c.typed));
        EXPECT_EQ(LastListValueOf(net->LastRequest(), "q"), QLatin1String(c.typed)) << "the picker's list is searched";
        EXPECT_TRUE(Header().IsNull(u"po_id"));
    }

    // The picker chosen from after all takes its order and clears the mark left by the text.
    auto* check = PoNo()->findChild<TEditValidation*>();
    ASSERT_NE(check, nullptr);
    // The text left in the field names no order, so validating it sets the error mark. The mark
    // has to be there before the pick below can be seen to clear it.
    EXPECT_FALSE(check->ValidateEdit());
    ASSERT_TRUE(check->HasError());
    ForgetTraffic();
    PickOrder(0, "[" + Item(9001, "STL-1", 10, 15) + "]");
    EXPECT_EQ(PoNo()->text(), QStringLiteral("PO-501"));
    EXPECT_FALSE(check->HasError());
}

TEST_F(GrnReceiving, AnAddedLineTakesTheOrderQuantityAsReceivedAndAcceptedAndIsPostedOnce)
{
    OpenScreen();
    StartNewNote();
    // The order has no default lines, so the single line counted below can only come from the
    // picker. Chain(0) still scripts a chain request, because order 501 has a project.
    PickOrder(0, "[]", Chain(0));
    EXPECT_EQ(Find<TRecordSet>("tblAuth")->RecordCount(), 0) << "a project without a chain gives none";
    int* posts = CountPosts();

    // This pointer only shows that the handler ran. It must not be followed afterwards, since the
    // dialog may be gone by then.
    TBrowseDlg* picker = nullptr;
    WithItemPicker("[" + Item(9001, "STL-1", 12.5, 15.25) + "]", [&](TBrowseDlg& dialog) {
        picker = &dialog;
        EXPECT_EQ(dialog.BrowseDlgType, bdtBrowseAdd);
        EXPECT_TRUE(dialog.ShowAddAllItem);
        EXPECT_EQ(dialog.Title, Text(_sLabelBrowse) + QLatin1Char(' ') + Text(_sLabelItems));
        EXPECT_EQ(dialog.Width, 1024);
        EXPECT_EQ(dialog.DefaultPageRows(), 100);
        EXPECT_TRUE(dialog.ChooseRow(0));
    });
    ASSERT_NE(picker, nullptr);
    ASSERT_FALSE(net->Requests().constLast().Query.isEmpty());
    // Only the first query item is checked, so the picker is free to send others after the order
    // id.
    EXPECT_EQ(net->Requests().constLast().Query.constFirst(),
        (TQueryItem { QStringLiteral("po_id"), QStringLiteral("501"), pdtInteger }));

    ASSERT_EQ(Lines().RecordCount(), 1);
    EXPECT_EQ(*posts, 1);
    const TRecordSet& line = Lines();
    EXPECT_EQ(line.State(), TDataSetState::Browse);
    EXPECT_EQ(line.AsLargeInt(u"po_det_id"), 9001);
    EXPECT_EQ(line.AsInteger(u"item_id"), 9101);
    EXPECT_EQ(line.AsString(u"item_code"), QStringLiteral("STL-1"));
    EXPECT_EQ(line.AsString(u"item_name"), QStringLiteral("Item STL-1"));
    EXPECT_EQ(line.AsString(u"item_spec"), QStringLiteral("grade 9001"));
    EXPECT_DOUBLE_EQ(line.AsFloat(u"qty_received"), 12.5) << "fractional quantities are kept";
    EXPECT_DOUBLE_EQ(line.AsFloat(u"qty_rejected"), 0);
    EXPECT_DOUBLE_EQ(line.AsFloat(u"qty_accepted"), 12.5);
    EXPECT_EQ(line.AsInteger(u"uom_id"), 2);
    EXPECT_EQ(line.AsString(u"uom_name"), QStringLiteral("pcs"));
    EXPECT_DOUBLE_EQ(line.AsFloat(u"unit_price"), 15.25);
    // 12.5 × 15.25 is 190.625. The third decimal is kept, and at rate 1 the header's subtotal is
    // the same figure.
    EXPECT_DOUBLE_EQ(line.AsFloat(u"total"), 190.625);
    EXPECT_DOUBLE_EQ(Header().AsFloat(u"sub_total"), 190.625) << "the post recomputed the header";
    // Neither field is in the picked row, so both must stay null and not become 0 or an empty
    // text.
    EXPECT_TRUE(line.IsNull(u"grn_det_id"));
    EXPECT_TRUE(line.IsNull(u"prod_no"));
    EXPECT_FALSE(PoNo()->isEnabled()) << "a line added by hand ties the note to its order";
}

TEST_F(GrnReceiving, AddAllAddsOnlyTheLinesNotYetOnTheNoteInThePickersOrder)
{
    OpenScreen();
    StartNewNote();
    PickOrder(0, "[" + Item(9002, "STL-2", 5, 4) + "]");
    int* posts = CountPosts();

    const QByteArray rows = "[" + Item(9003, "STL-3", 1, 1) + "," + Item(9002, "STL-2", 5, 4) + ","
        + Item(9001, "STL-1", 10, 15) + "," + Item(9004, "STL-4", 2, 2) + "]";
    WithItemPicker(rows, [&](TBrowseDlg& dialog) {
        EXPECT_TRUE(dialog.AddAll());
        EXPECT_FALSE(Lines().ControlsDisabled()) << "display updates resumed";
        EXPECT_FALSE(dialog.GetDataset().ControlsDisabled());
        EXPECT_TRUE(dialog.AddAll()) << "a second Add All finds every line there";
        EXPECT_TRUE(dialog.ChooseRow(1)) << "nor does one row already on the note";
    });
    EXPECT_EQ(LineOrderIds(), (QList<qint64> { 9002, 9003, 9001, 9004 }));
    EXPECT_EQ(*posts, 3);
    EXPECT_EQ(Lines().AsLargeInt(u"po_det_id"), 9002) << "the line found becomes the current one";
    EXPECT_FALSE(PoNo()->isEnabled());
}

TEST_F(GrnReceiving, AStepOfAddAllThatIsRefusedIsToldAndTheOthersAreStillAdded)
{
    OpenScreen();
    StartNewNote();
    PickOrder(0, "[]");
    // A line whose total no money field can hold is refused by the post handler, one whose
    // quantity no quantity field can hold as it is added.
    const QByteArray rows = "[" + Item(9001, "STL-1", 1, 1) + "," + Item(9002, "HUGE", 1e9, 9e9) + ","
        + Item(9003, "STL-3", 2, 2) + "," + Item(9004, "VAST", 1e15, 1) + "]";
    WithItemPicker(rows, [&](TBrowseDlg& dialog) { EXPECT_TRUE(dialog.AddAll()); });
    EXPECT_EQ(LineOrderIds(), (QList<qint64> { 9001, 9003 }));
    EXPECT_EQ(Lines().State(), TDataSetState::Browse) << "the refused lines are not left pending";
    EXPECT_FALSE(Lines().ControlsDisabled());
    QStringList told;
    // Only error boxes are collected. There has to be one for each refused line, in the picker's
    // order, and each must name its item so the user knows which line is missing.
    for (const auto& box : boxes->Boxes())
        if (box.Kind == TMsgKind::Error)
            told << box.Text;
    ASSERT_EQ(told.size(), 2) << told.join(u'|').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Item HUGE"))) << told[0].toStdString();
    EXPECT_TRUE(told[1].contains(QStringLiteral("Item VAST"))) << told[1].toStdString();
}

TEST_F(GrnReceiving, ANewNoteStartsWithTheOrderOpenToChooseAfterTheLastOneWasTied)
{
    OpenScreen();
    StartNewNote();
    PickOrder(0, "[]");
    // Choosing a row by hand ties the note to its order; default lines alone would leave the field
    // enabled and the test would show nothing.
    WithItemPicker("[" + Item(9001, "STL-1", 10, 15) + "]", [](TBrowseDlg& dialog) { dialog.ChooseRow(0); });
    ASSERT_FALSE(PoNo()->isEnabled());
    boxes->Answer(TMsgKind::Confirm, mrYes); // the added line is given up
    ExpectList();
    Click("btnCancel");
    StartNewNote();
    EXPECT_TRUE(PoNo()->isEnabled());
}

TEST_F(GrnReceiving, TheItemPickerNeedsAnOpenNoteAndAnOrder)
{
    OpenScreen();
    StartNewNote();
    Click("btnAddItem");
    EXPECT_EQ(RequestCount(), 0) << "no order, nothing asked";
    EXPECT_EQ(boxes->BrowseDialogsShown(), 0);
    EXPECT_EQ(LastErrorBoxText(), Text(_sLabelPONo) + QLatin1Char(' ') + Text(_sErrEmpty));
    ExpectList();
    Click("btnCancel");

    for (const int status : { 2, 3, 6 }) {
        SCOPED_TRACE(status);
        EditNote(NoteDocument(status));
        // Edit mode is confirmed first, so that the refusal below can only come from the status.
        ASSERT_EQ(screen->DataMode(), dmEdit);
        screen->AddPOlItemDlg();
        EXPECT_EQ(RequestCount(), 0) << "the picker does not open past status 1, even when editing";
        EXPECT_EQ(boxes->BrowseDialogsShown(), 0);
        ExpectList();
        Click("btnCancel");
        ForgetTraffic();
    }
}

TEST_F(GrnReceiving, DeletingALineAsksFirstAndNoKeepsIt)
{
    OpenScreen();
    StartNewNote();
    PickOrder(0, "[" + Item(9001, "STL-1", 10, 15) + "," + Item(9002, "STL-2", 5, 4) + "]");
    ASSERT_DOUBLE_EQ(Header().AsFloat(u"sub_total"), 170);

    boxes->Answer(TMsgKind::Confirm, mrNo);
    Click("btnDelItem");
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_EQ(boxes->Boxes()[0].Text, MsgConfirmText(mcDeleteData));
    EXPECT_EQ(Lines().RecordCount(), 2) << "No keeps the line";

    Lines().SetRecNo(1);
    boxes->Answer(TMsgKind::Confirm, mrYes);
    Click("btnDelItem");
    EXPECT_EQ(LineOrderIds(), (QList<qint64> { 9001 }));
    EXPECT_DOUBLE_EQ(Header().AsFloat(u"sub_total"), 150) << "the totals follow the lines left";

    boxes->Answer(TMsgKind::Confirm, mrYes); // the deletion is given up
    ExpectList();
    Click("btnCancel");
    OpenNote();
    // The boxes from the earlier deletion and cancel are cleared, so an empty list afterwards
    // means that DeleteDetail asked nothing.
    boxes->Clear();
    screen->DeleteDetail();
    EXPECT_TRUE(boxes->Boxes().isEmpty()) << "a note being viewed keeps its lines";
    EXPECT_EQ(Lines().RecordCount(), 1);
}

TEST_F(GrnReceiving, AnOverReceiptIsToldInPlainWordsAndTheNoteStaysAsEntered)
{
    OpenScreen();
    StartNewNote();
    PickOrder(0, "[" + Item(9001, "STL-1", 10, 15) + "]");
    ASSERT_TRUE(Lines().Edit());
    Lines().SetValue(u"qty_received", 14);
    // The screen itself posts 14 although the order line offered 10. The limit is enforced by the
    // server's answer to the save, which is what this test is about.
    ASSERT_TRUE(Lines().Post());
    ASSERT_TRUE(Header().Edit());
    Header().SetValue(u"received_by", 3);
    Header().SetValue(u"receive_name", QStringLiteral("Budi"));
    Header().SetValue(u"delv_loc_id", 1);

    // The figures fit together: 12 ordered less 2 received before leaves 10 allowed, and 14 were
    // asked. The answer also carries a general message and a field error, but the text checked
    // below is built from its "lines" entry.
    net->Expect("POST", kListPath,
        TScriptedAnswer::Json(409, R"({"error":{"code":"over_receipt","message":"More than PO-501 allows.",
            "fields":{"details[0].qty_received":"too much"},
            "lines":[{"po_det_id":9001,"item_code":"STL-1","item_name":"Item STL-1","qty_ordered":12,
                      "qty_received_before":2,"qty_asked":14,"qty_allowed":10}]}})"));
    Click("btnSave");
    ASSERT_EQ(net->PendingAnswers(), 0);
    ASSERT_EQ(ErrorBoxCount(), 1);
    const QString told = LastErrorBoxText();
    EXPECT_TRUE(told.startsWith(Text(_sMsgOverReceipt))) << told.toStdString();
    // The arguments follow the wording of the line: item, ordered, received before, asked,
    // allowed.
    EXPECT_TRUE(told.contains(Text(_sMsgOverReceiptLine)
                                  .arg(QStringLiteral("STL-1 Item STL-1"), QStringLiteral("12"), QStringLiteral("2"),
                                      QStringLiteral("14"), QStringLiteral("10"))))
        << told.toStdString();
    EXPECT_EQ(screen->DataMode(), dmAdd) << "the edit stays open";
    // The refused quantity stays at 14 and is not cut back to the 10 allowed, so the user can
    // correct what was typed.
    EXPECT_DOUBLE_EQ(Lines().AsFloat(u"qty_received"), 14);
    EXPECT_EQ(Header().AsLargeInt(u"po_id"), 501);
}

} // namespace
} // namespace grn::test
