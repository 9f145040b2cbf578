// Receiving at the dock: scans taken into the lines (barcode, item code, GS1 element string
// with count, lot and expiry), the split line another lot makes, the order's lines asked
// for once when a scan names an item the note does not hold, every refusal changing
// nothing, Split Line, and the order line's figures beside each line.
#include "grn/TEditGridView.h"
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/TLayoutItem.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

// Both LoadDefItem() and the scan of an item missing from the note read this path, so a test that
// lets a scan ask again has to script a second answer.
constexpr const char* kOrderItemsPath = "/vek/v1/trans/grn/po/items";
// The ASCII group separator. In a GS1 element string it ends a field of variable length, here the
// lot, before the next application identifier.
const QString GS = QString(QChar(0x1D));

/// An order line as the order's lines give it: ordered 10, 2 received before, at most 10.
QByteArray OrderLine(int poDetId, const char* code, const char* barcode, double qty)
{
    // arg() fills every place of the lowest marker left, so the calls must stay in the order %1 to
    // %5. qty goes into qty, qty_received and qty_accepted alike, item_id is poDetId + 100, and a
    // null barcode becomes a JSON null rather than an empty string.
    return QStringLiteral(R"({"po_id":501,"po_det_id":%1,"item_id":%2,"uom_id":2,"unit_price":5,"item_spec":"",
        "item_code":"%3","item_name":"Item %3","uom_name":"pcs","barcode":%4,"qty":%5,"qty_ordered":10,
        "qty_before":2,"qty_allowed":10,"qty_received":%5,"qty_rejected":0,"qty_accepted":%5})")
        .arg(poDetId)
        .arg(poDetId + 100)
        .arg(QLatin1String(code))
        .arg(barcode ? QStringLiteral("\"%1\"").arg(QLatin1String(barcode)) : QStringLiteral("null"))
        .arg(qty)
        .toUtf8();
}

class GrnScan : public GrnScreenFixture {
protected:
    TRecordSet& Header() const { return *Find<TRecordSet>("tblData"); }
    TRecordSet& Lines() const { return *Find<TRecordSet>("tblDet"); }
    QLineEdit* ScanField() const { return Find<QLineEdit>("edtScan"); }
    QString Told() const { return Find<QLabel>("lblScanResult")->text(); }

    /// A new note on order 501 holding line 1 (GTIN 4012345000030, 3 received) and line 2
    /// (item code "PIP-2", no GTIN, 1 received).
    void StartNote()
    {
        OpenScreen();
        StartNewNote();
        TRecordSet& header = Header();
        ASSERT_TRUE(header.Edit());
        // The order is put into the header by hand instead of through the order picker. PO-501
        // comes back in the texts that refuse an item not on the order.
        header.SetValue(u"po_id", 501);
        header.SetValue(u"po_no", QStringLiteral("PO-501"));
        header.SetValue(u"ex_rate", 1.0);
        net->Expect("GET", kOrderItemsPath,
            TScriptedAnswer::Json(200,
                ListBody(
                    "[" + OrderLine(1, "STL-1", "4012345000030", 3) + "," + OrderLine(2, "PIP-2", nullptr, 1) + "]")));
        screen->LoadDefItem();
        ASSERT_EQ(Lines().RecordCount(), 2);
        // From here RequestCount() counts only what the scans send.
        ForgetTraffic();
    }

    void Scan(const QString& typed)
    {
        ScanField()->setText(typed);
        QTest::keyClick(ScanField(), Qt::Key_Return);
    }

    double Received(int row) const { return Lines().ValueAt(row, Lines().FieldIndex(u"qty_received")).toDouble(); }
    QVariant Cell(int row, const char16_t* field) const { return Lines().ValueAt(row, Lines().FieldIndex(field)); }
};

TEST_F(GrnScan, ABarcodeAddsOneUnitToItsLineAndTheTotalsFollow)
{
    StartNote();
    EXPECT_TRUE(Find<TLayoutItem>("itmScan")->isVisible());
    const double subTotal = Header().AsFloat(u"sub_total");
    Scan(QStringLiteral("4012345000030"));
    EXPECT_EQ(Received(0), 4);
    EXPECT_EQ(Received(1), 1);
    EXPECT_DOUBLE_EQ(Header().AsFloat(u"sub_total"), subTotal + 5);
    EXPECT_TRUE(ScanField()->text().isEmpty());
    EXPECT_EQ(
        Told(), Text(_sMsgScanReceived).arg(QStringLiteral("Item STL-1"), QStringLiteral("1"), QStringLiteral("4")));
    // The item is already on the note, so its line is found without asking for the order's lines.
    EXPECT_EQ(RequestCount(), 0);

    Scan(QStringLiteral("pip-2"));
    EXPECT_EQ(Received(1), 2) << "the item code, in any case";
}

TEST_F(GrnScan, AnElementStringGivesCountLotAndExpiryAndAnotherLotSplitsTheLine)
{
    StartNote();
    // ]C1 is the prefix a scanner puts before a GS1-128 code. Then come 01 with the GTIN padded to
    // 14 digits, 17 with the expiry 270300, 10 with the lot L-1, ended by GS, and 37 with the
    // count 2. The line goes from 3 to 5.
    Scan(QStringLiteral("]C10104012345000030") + QStringLiteral("17270300") + QStringLiteral("10L-1") + GS
        + QStringLiteral("372"));
    EXPECT_EQ(Received(0), 5);
    EXPECT_EQ(Cell(0, u"prod_no").toString(), u"L-1");
    EXPECT_EQ(Cell(0, u"expiry_date").toDate(), QDate(2027, 3, 31)) << "day 00 is the month's last";

    // The same kind of fields in the bracketed form, which needs no separator. Row 0 had no lot
    // and took L-1 from the scan before, so L-2 cannot join it and gets a line of its own for the
    // same order line.
    Scan(QStringLiteral("(01)04012345000030(10)L-2(37)1"));
    ASSERT_EQ(Lines().RecordCount(), 3);
    EXPECT_EQ(Received(0), 5);
    EXPECT_EQ(Cell(2, u"po_det_id").toLongLong(), 1);
    EXPECT_EQ(Cell(2, u"prod_no").toString(), u"L-2");
    EXPECT_EQ(Received(2), 1);
    // Ordered 10, 2 before, 5 + 1 on this note: both lines of the order line show 2 left.
    for (int row : { 0, 2 })
        EXPECT_EQ(Cell(row, u"qty_remaining_c").toDouble(), 2) << row;

    Scan(QStringLiteral("(01)04012345000030(10)L-2(37)2"));
    EXPECT_EQ(Lines().RecordCount(), 3) << "a lot already on the note gets more";
    EXPECT_EQ(Received(2), 3);
}

TEST_F(GrnScan, TheGroupSeparatorAScannerTypesIsKept)
{
    StartNote();
    QTest::keyClicks(ScanField(), QStringLiteral("0104012345000030") + QStringLiteral("10AB"));
    // Ctrl+] is how a keyboard sends the group separator, 0x1D. Were it dropped, the lot would run
    // on as AB372 and no count would be left, instead of lot AB and 3 + 2 units.
    QTest::keyClick(ScanField(), Qt::Key_BracketRight, Qt::ControlModifier);
    QTest::keyClicks(ScanField(), QStringLiteral("372"));
    QTest::keyClick(ScanField(), Qt::Key_Return);
    EXPECT_EQ(Cell(0, u"prod_no").toString(), u"AB");
    EXPECT_EQ(Received(0), 5);
}

TEST_F(GrnScan, AnItemOfTheOrderNotOnTheNoteIsAddedFromTheOrdersLinesAskedForOnce)
{
    StartNote();
    // Rows count from 0, so this removes PIP-2. The note then lacks an item the order has, which
    // the second scan below needs.
    ASSERT_TRUE(Lines().SetRecNo(1));
    ASSERT_TRUE(Lines().Delete());
    const QByteArray order = ListBody("[" + OrderLine(1, "STL-1", "4012345000030", 3) + ","
        + OrderLine(2, "PIP-2", nullptr, 9) + "," + OrderLine(3, "SAF-3", "06141417", 9) + "]");
    // Only one answer is scripted, so a second read would fail the test. SAF-3 comes with qty 9 to
    // differ from the one unit the scan must give it.
    net->Expect("GET", kOrderItemsPath, TScriptedAnswer::Json(200, order));
    Scan(QStringLiteral("06141417"));
    ASSERT_EQ(RequestCount(), 1);
    EXPECT_EQ(net->LastRequest().Query.value(0).Value, u"501");
    ASSERT_EQ(Lines().RecordCount(), 2);
    EXPECT_EQ(Cell(1, u"item_code").toString(), u"SAF-3");
    EXPECT_EQ(Received(1), 1) << "the scan's one unit, not what is left";
    EXPECT_EQ(Cell(1, u"qty_ordered").toDouble(), 10);

    // PIP-2 comes back from the rows the first scan fetched.
    Scan(QStringLiteral("PIP-2"));
    EXPECT_EQ(RequestCount(), 1) << "the order's lines are read once";
    EXPECT_EQ(Lines().RecordCount(), 3);
}

// One scan that must be refused. args fill the markers of text in their order, and name ends up in
// the test's name.
struct Refusal {
    const char* name;
    QString typed;
    TTextId text;
    QStringList args;
};

class GrnScanRefusal : public GrnScan, public ::testing::WithParamInterface<Refusal> { };

TEST_P(GrnScanRefusal, ChangesNothingTellsWhyAndClearsTheField)
{
    StartNote();
    // Line 1 may take 5 more (10 allowed, 2 before, 3 here); the order has nothing else.
    net->Expect("GET", kOrderItemsPath,
        TScriptedAnswer::Json(200,
            ListBody("[" + OrderLine(1, "STL-1", "4012345000030", 3) + "," + OrderLine(2, "PIP-2", nullptr, 1) + "]")));
    // The JSON of the whole record set shows a changed field as well as an added line.
    const QByteArray before = Lines().ToJsonArray();
    Scan(GetParam().typed);
    EXPECT_EQ(Lines().ToJsonArray(), before);
    EXPECT_TRUE(ScanField()->text().isEmpty());
    QString expected = Text(GetParam().text);
    for (const QString& arg : GetParam().args)
        expected = expected.arg(arg);
    EXPECT_EQ(Told(), expected);
    // A refusal may come without the order being read, and the answer left over would then fail
    // the test at its end.
    net->Clear();
}

// For 4012345000031 the right last digit would be 0: the first twelve, weighted 1 and 3 in turn,
// add up to 40. 4006381333931 has a right check digit, so it is refused for the order alone. A
// count of 6 is past the 5 that remain from 10 - 2 - 3. 271301 names month 13, and a lot alone
// names no item.
const Refusal kRefusals[] = {
    { "BadCheckDigit", "4012345000031", _sMsgScanBadCheckDigit, { "4012345000031" } },
    { "NotOnTheOrder", "4006381333931", _sMsgScanNotOnOrder, { "4006381333931", "PO-501" } },
    { "UnknownText", "NO-SUCH", _sMsgScanNotOnOrder, { "NO-SUCH", "PO-501" } },
    { "PastWhatTheOrderAllows", "(01)04012345000030(37)6", _sMsgScanPastOrder, { "Item STL-1", "6", "5" } },
    { "UnknownAi",
        "]C10104012345000030"
        "99X",
        _sMsgScanUnknownAi, { "99X" } },
    { "BadDate", "(01)04012345000030(17)271301", _sMsgScanBadDate, { "17" } },
    { "NoGtin", "(10)LOT-9", _sMsgScanNoItem, {} },
};

INSTANTIATE_TEST_SUITE_P(Cases, GrnScanRefusal, ::testing::ValuesIn(kRefusals),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(GrnScan, AFailedReadOfTheOrdersLinesTakesNothingAndSaysSo)
{
    StartNote();
    net->Expect("GET", kOrderItemsPath, TScriptedAnswer::Json(503, R"({"error":{"code":"database_unavailable",
        "message":"The database is not reachable."}})"));
    boxes->SetAutoAcknowledge(true);
    const QByteArray before = Lines().ToJsonArray();
    Scan(QStringLiteral("06141417"));
    EXPECT_EQ(Lines().ToJsonArray(), before);
    EXPECT_EQ(Told(), Text(_sMsgScanOrderUnread));
    // The failed read is not kept as an empty order: this scan asks again, so a second failure is
    // scripted for it.
    net->Expect("GET", kOrderItemsPath, TScriptedAnswer::Json(503, "{}"));
    Scan(QStringLiteral("4012345000031"));
    EXPECT_EQ(Told(), Text(_sMsgScanBadCheckDigit).arg(QStringLiteral("4012345000031")))
        << "a misread barcode is told as one, whatever the order";
}

TEST_F(GrnScan, SplitLineAddsALineOfTheSameOrderLineAndTheFiguresFollowTheQuantities)
{
    StartNote();
    EXPECT_EQ(Cell(0, u"qty_remaining_c").toDouble(), 5) << "ordered 10, 2 before, 3 here";
    ASSERT_TRUE(Lines().SetRecNo(0));
    Find<QAction>("actSplitLine")->trigger();
    ASSERT_EQ(Lines().RecordCount(), 3);
    EXPECT_EQ(Cell(2, u"po_det_id").toLongLong(), 1);
    EXPECT_EQ(Received(2), 0);
    ASSERT_TRUE(Lines().Edit());
    ASSERT_TRUE(Lines().SetValue(u"qty_received", 4.0));
    ASSERT_TRUE(Lines().Post());
    for (int row : { 0, 2 })
        EXPECT_EQ(Cell(row, u"qty_remaining_c").toDouble(), 1) << row;
    EXPECT_EQ(Cell(1, u"qty_remaining_c").toDouble(), 7) << "the other order line keeps its own";
    for (const char* column : { "tvDetqty_ordered", "tvDetqty_before", "tvDetqty_remaining" })
        EXPECT_FALSE(Find<TEditGridView>("tvDet")->ColumnEditing(Find<TGridColumn>(column)).Editable) << column;
}

TEST_F(GrnScan, ScanningIsThereOnlyWhileAnOpenNoteIsAddedOrEdited)
{
    OpenScreen();
    // Status 2 is Released in Statuses(). The first check below proves that the scan item is
    // hidden by itself and not along with the row of item buttons.
    EditNote(NoteDocument(2));
    ASSERT_EQ(screen->DataMode(), dmEdit);
    EXPECT_TRUE(Find<QWidget>("lytDetItemButtons")->isVisibleTo(screen)) << "the item row shows";
    EXPECT_FALSE(Find<TLayoutItem>("itmScan")->isVisibleTo(screen)) << "but a released note takes no scans";
    EXPECT_FALSE(Find<QWidget>("btnSplitLine")->isVisibleTo(screen));
}

} // namespace
} // namespace grn::test
