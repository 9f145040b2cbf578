// Cutting the growing page onto sheets: headers repeated, title and summary once, no row
// split, and sheets handed out before the last row is laid out.
#include "host/report/SheetSink.h"
#include "tests/host/report/ReportFixture.h"
#include "tests/support/PrintTo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <gtest/gtest.h>

using namespace lirk::report;
using namespace reporttest;

namespace {

// The numbers the tests lean on: a 20 mm title, 7 mm of headings and 5 mm rows between 10 mm and
// 200 mm. Sheet 1 has 163 mm for rows and each later sheet 183 mm.
const char kList[] = R"(<?xml version="1.0"?>
<report version="1">
  <page paper="A4" orientation="landscape" margins="10"/>
  <band kind="title" height="20">
    <text x="177" y="0" width="100" height="10" font-size="14" bold="true" align="right">LIST</text>
  </band>
  <band kind="page-header" height="7">
    <text x="0" y="0" width="9" height="7" frame="all">No.</text>
    <text x="9" y="0" width="60" height="7" frame="all">Item Name</text>
  </band>
  <band kind="master" name="MasterData1" dataset="fdsDet" height="5" stretch="true">
    <text x="0" y="0" width="9" height="5" frame="all">[Line]</text>
    <text x="9" y="0" width="60" height="5" frame="all">[fdsDet."item_name"]</text>
  </band>
  <band kind="summary" height="5">
    <text x="0" y="0" width="69" height="5" frame="all">Grand Total</text>
  </band>
</report>
)";

// A note: header band over one record, lines under a column header, a page footer.
const char kNote[] = R"(<?xml version="1.0"?>
<report version="1">
  <page paper="A4" orientation="landscape" margins="10"/>
  <band kind="title" height="27">
    <text x="197" y="2" width="80" height="10">NOTE</text>
  </band>
  <band kind="page-header" height="28">
    <frame x="0" y="0" width="109" height="28"/>
    <text x="1" y="1" width="100" height="5">SUPPLIER: [fdsData."vendor_name"]</text>
  </band>
  <band kind="master" name="MasterData1" dataset="fdsData" height="0"/>
  <band kind="column-header" height="8">
    <text x="0" y="0" width="9" height="8" frame="all">No.</text>
    <text x="9" y="0" width="97" height="8" frame="all">Item Name</text>
  </band>
  <band kind="detail" name="DetailData1" dataset="fdsDet" height="5" stretch="true">
    <text x="0" y="0" width="9" height="5" frame="all">[Line]</text>
    <text x="9" y="0" width="97" height="5" frame="all">[fdsDet."item_name"]</text>
  </band>
  <band kind="summary" height="67">
    <text x="211" y="0" width="27" height="5">SUB-TOTAL</text>
  </band>
  <band kind="page-footer" height="5">
    <text x="0" y="0" width="277" height="5" align="right">Page [Page]</text>
  </band>
</report>
)";

// Gives n records with only an item_name. Both templates let the row band stretch, so a wrapped
// name makes its row taller than 5 mm.
QByteArray Lines(int n)
{
    return RowsJson(n, [](int i) {
        // every seventh name wraps onto a second line, so rows differ in height
        return QJsonObject { { "item_name",
            i % 7 == 0 ? QStringLiteral("Item %1 with a name long enough to need a second line of text").arg(i)
                       : QStringLiteral("Item %1").arg(i) } };
    });
}

// The rows of each sheet, by the running number each prints first.
QMap<int, QList<int>> RowNumbersBySheet(const DisplayList& list, BandKind band)
{
    // QMap iterates in key order, so joining the lists gives the rows in sheet order. The tests
    // depend on that when they compare the running numbers.
    QMap<int, QList<int>> out;
    for (const DisplayItem* item : TextsOf(list, band)) {
        // The [Line] cell starts at the 10 mm margin and the item name at 19 mm, so this keeps
        // just the number cell of each row.
        if (item->rectMm.left() < 10.5)
            out[item->sheet] << item->text.toInt();
    }
    return out;
}

// Every printed band lies on one sheet and inside the paper's printable height.
void ExpectNoBandSplit(const DisplayList& list, double bottomMm)
{
    // Remembers the sheet on which each band print was first seen; any further item of the same
    // print must be on that sheet.
    QMap<int, int> sheetOfPrint;
    for (const DisplayItem* item : list.allItems()) {
        // The tolerance absorbs rounding from adding up many row heights in doubles.
        EXPECT_LE(item->rectMm.bottom(), bottomMm + 1e-6) << item->text.toStdString() << " on sheet " << item->sheet;
        const auto it = sheetOfPrint.constFind(item->bandPrint);
        if (it == sheetOfPrint.constEnd())
            sheetOfPrint.insert(item->bandPrint, item->sheet);
        else
            EXPECT_EQ(*it, item->sheet) << "band print " << item->bandPrint << " split";
    }
}

} // namespace

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class BandEngineSheets : public ReportTest { };

TEST_F(BandEngineSheets, SixtyRowsRepeatThePageHeaderAndNeverSplitARow)
{
    const auto report = LoadOrFail(kList);
    DataSets data;
    data.add("fdsDet", JsonRows(Lines(60)));
    const auto list = LayoutOrFail(report, data, englishOptions());
    // Sixty rows need at least 300 mm and the first sheet has 163, so one sheet can't be enough.
    // The checks on sheet 2 below rely on this.
    ASSERT_GE(list.sheets.size(), 2u);
    const int last = int(list.sheets.size());

    for (int sheet = 1; sheet <= last; ++sheet) {
        const auto headings = TextsOfSheet(list, sheet, BandKind::PageHeader);
        ASSERT_EQ(TextsIn(headings), QStringList({ "No.", "Item Name" })) << "sheet " << sheet;
        // Sheet 1 has the 20 mm title above the headings, 10 + 20 = 30; later sheets begin with
        // the headings at the margin.
        EXPECT_DOUBLE_EQ(headings[0]->rectMm.top(), sheet == 1 ? 30.0 : 10.0) << "under the title only on sheet 1";
        EXPECT_EQ(TextsOfSheet(list, sheet, BandKind::ReportTitle).size(), sheet == 1 ? 1u : 0u);
        EXPECT_EQ(TextsOfSheet(list, sheet, BandKind::ReportSummary).size(), sheet == last ? 1u : 0u);
        // Sheet numbers count from 1, the vector from 0.
        EXPECT_EQ(list.sheets[size_t(sheet - 1)].number, sheet);
    }
    // 210 mm of paper less the 10 mm bottom margin.
    ExpectNoBandSplit(list, 200.0);

    // all sixty rows, in order, each once; a new sheet starts right under the repeated header
    const auto bySheet = RowNumbersBySheet(list, BandKind::MasterData);
    QList<int> all;
    for (const QList<int>& rows : bySheet)
        all += rows;
    QList<int> expected;
    for (int i = 1; i <= 60; ++i)
        expected << i;
    // Comparing whole lists catches a lost, repeated or reordered row at once, and shows that
    // [Line] keeps counting across sheets.
    EXPECT_EQ(all, expected);
    const auto secondSheetRows = TextsOfSheet(list, 2, BandKind::MasterData);
    ASSERT_FALSE(secondSheetRows.empty());
    // Margin 10 plus the repeated 7 mm of headings.
    EXPECT_DOUBLE_EQ(secondSheetRows[0]->rectMm.top(), 17.0);

    // a sheet is only cut when the next row would not fit
    for (int sheet = 1; sheet < last; ++sheet) {
        const auto rows = TextsOfSheet(list, sheet, BandKind::MasterData);
        const double bottom = rows.back()->rectMm.bottom();
        const auto next = TextsOfSheet(list, sheet + 1, BandKind::MasterData);
        ASSERT_FALSE(next.empty());
        // If all rows on sheet 1 were 5 mm, 32 would fit and end at 37 + 160 = 197; the next would
        // reach 202, so the cut is due. The last sheet is left out of the loop because it ends
        // when the rows run out.
        EXPECT_GT(bottom + next[0]->rectMm.height(), 200.0 - 1e-6) << "sheet " << sheet << " was cut early";
    }
}

TEST_F(BandEngineSheets, ANoteRepeatsItsColumnHeaderAndFooterAndEndsWithTheSummary)
{
    const auto report = LoadOrFail(kNote);
    DataSets data;
    // One record for the master band of zero height. That band prints nothing itself, but the
    // detail lines run under it and the page header reads its vendor name.
    data.add("fdsData", JsonRows(R"({"master":{"vendor_name":"PT Sumber"}})"));
    data.add("fdsDet", JsonRows(Lines(60)));
    const auto list = LayoutOrFail(report, data, englishOptions());
    // Lines start at 10 + 27 + 28 + 8 = 73 mm and must stop at 195, above the footer. That is at
    // most 24 on sheet 1 and 29 on sheet 2, where they start at 46, so sixty lines need a third
    // sheet.
    ASSERT_GE(list.sheets.size(), 3u) << "27 + 28 + 8 mm before the first line, a 67 mm summary";
    const int last = int(list.sheets.size());
    ExpectNoBandSplit(list, 200.0);
    for (int sheet = 1; sheet <= last; ++sheet) {
        // The header is printed again on each sheet with the same vendor, so the master record
        // must still be readable after the first cut.
        EXPECT_EQ(TextsIn(TextsOfSheet(list, sheet, BandKind::PageHeader)), QStringList({ "SUPPLIER: PT Sumber" }));
        const auto footer = TextsOfSheet(list, sheet, BandKind::PageFooter);
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_EQ(footer[0]->text, QStringLiteral("Page %1").arg(sheet));
        // The footer's 5 mm end at the 200 mm limit, however far the lines above it reach.
        EXPECT_DOUBLE_EQ(footer[0]->rectMm.top(), 195.0) << "at the foot of the sheet";
        // The 67 mm summary may land on a sheet with no lines left. The column header belongs to
        // the lines, so such a sheet must not show one.
        const bool hasLines = !TextsOfSheet(list, sheet, BandKind::DetailData).empty();
        const auto header = TextsOfSheet(list, sheet, BandKind::ColumnHeader);
        EXPECT_EQ(header.size(), hasLines ? 2u : 0u) << "sheet " << sheet;
        if (hasLines) {
            const double firstLine = TextsOfSheet(list, sheet, BandKind::DetailData)[0]->rectMm.top();
            EXPECT_DOUBLE_EQ(header[0]->rectMm.bottom(), firstLine) << "the column header sits over the lines";
        }
        for (const DisplayItem* item : TextsOfSheet(list, sheet, BandKind::DetailData))
            EXPECT_LE(item->rectMm.bottom(), 195.0 + 1e-6) << "lines stay above the footer";
    }
    EXPECT_EQ(TextsOfSheet(list, last, BandKind::ReportSummary).size(), 1u);
    QList<int> all;
    for (const QList<int>& rows : RowNumbersBySheet(list, BandKind::DetailData))
        all += rows;
    EXPECT_EQ(all.size(), 60);
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), 60);
}

TEST_F(BandEngineSheets, ARowTallerThanASheetIsCutAtTheFootNotLost)
{
    const auto report = LoadOrFail(kList);
    DataSets data;
    // Sixty line breaks and a word make 61 lines in one cell, against the 183 mm a sheet offers
    // below its headings.
    data.add("fdsDet",
        JsonRows(QJsonDocument(QJsonArray { QJsonObject { { "item_name", QString(60, u'\n') + "end" } },
                                   QJsonObject { { "item_name", "after" } } })
                     .toJson()));
    const auto list = LayoutOrFail(report, data, englishOptions());
    // The bottom check is what shows the cut: no item may reach past 200 mm, the oversized row
    // included.
    ExpectNoBandSplit(list, 200.0);
    // The layout must move on after a row that fits no sheet, so the following row and the summary
    // are looked for too.
    EXPECT_TRUE(FindText(list, "after"));
    EXPECT_TRUE(FindText(list, "Grand Total"));
}

TEST_F(BandEngineSheets, HandsOutTheFirstSheetBeforeTheLastRowIsLaidOut)
{
    const auto report = LoadOrFail(kList);
    DataSets data;
    data.add("fdsDet", JsonRows(Lines(2000)));
    BandEngine engine(report, data, englishOptions());
    Sheet first;
    // Sheets are pulled one at a time, and the engine lays out rows only as far as the requested
    // sheet needs.
    ASSERT_TRUE(engine.nextSheet(first));
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(engine.rowsTotal(), 2000);
    // At most 32 rows fit on sheet 1; the limit of 100 leaves room for some rows being laid out
    // ahead.
    EXPECT_LT(engine.rowsDone(), 100) << "only about one sheet's rows are laid out";
    EXPECT_FALSE(engine.atEnd());
    Sheet next;
    int sheets = 1;
    while (engine.nextSheet(next))
        ++sheets;
    // nextSheet() also returns false on an error, so the end, the empty error text and the full
    // row count are checked together.
    EXPECT_TRUE(engine.atEnd());
    EXPECT_TRUE(engine.errorString().isEmpty());
    EXPECT_EQ(engine.rowsDone(), 2000);
    // The last call returns false and must leave next as it was, still holding the final sheet.
    EXPECT_EQ(next.number, sheets);
}

TEST_F(BandEngineSheets, TheProgressHookCancels)
{
    const auto report = LoadOrFail(kList);
    DataSets data;
    data.add("fdsDet", JsonRows(Lines(2000)));
    ReportOptions options = englishOptions();
    qint64 lastDone = 0, total = 0;
    // Returning false asks the engine to stop. The two captured values keep what the last call
    // reported.
    options.progress = [&](qint64 done, qint64 all) {
        lastDone = done;
        total = all;
        return done < 500;
    };

    // Both overrides report success, so a failure of WriteReport() can only come from the engine.
    // The finished flag records whether finish() was reached.
    struct CountingSink : SheetSink {
        int sheets = 0;
        bool finished = false;
        bool addSheet(const Sheet&, QString*) override { return ++sheets > 0; }
        bool finish(QString*) override { return finished = true; }
    } sink;
    BandEngine engine(report, data, options);
    QString error;
    EXPECT_FALSE(WriteReport(engine, sink, &error));
    // The message has no line number, because cancelling is not tied to a place in the template.
    EXPECT_EQ(error, "test.fr3: cancelled");
    EXPECT_TRUE(engine.cancelled());
    EXPECT_FALSE(sink.finished) << "a cancelled report is not finished as if complete";
    EXPECT_EQ(total, 2000);
    EXPECT_GE(lastDone, 500);
    // The hook need not run for each row, so the stop may come a little after 500, but well before
    // all 2000.
    EXPECT_LT(lastDone, 600);
    Sheet more;
    // Cancelling is final: asking again must not resume the layout.
    EXPECT_FALSE(engine.nextSheet(more));
}

TEST_F(BandEngineSheets, ARowMovedToTheNextSheetPrintsThatSheetsNumber)
{
    QString xml = QString::fromUtf8(kList);
    // Puts the sheet number into the item cell, so each row's text depends on the sheet it ends up
    // on.
    xml.replace(QStringLiteral("[fdsDet.\"item_name\"]"), QStringLiteral("[fdsDet.\"item_name\"] on [Page]"));
    const auto report = LoadOrFail(xml);
    DataSets data;
    data.add("fdsDet", JsonRows(Lines(60)));
    const auto list = LayoutOrFail(report, data, englishOptions());
    ASSERT_GE(list.sheets.size(), 2u);
    // A row that does not fit at the foot of one sheet goes to the next. Its [Page] must then give
    // the new sheet, not the one where it was first tried.
    for (const DisplayItem* item : TextsOf(list, BandKind::MasterData)) {
        // Skips the [Line] cells, which carry no sheet number.
        if (item->text.contains(u" on ")) {
            EXPECT_TRUE(item->text.endsWith(QStringLiteral(" on %1").arg(item->sheet))) << item->text.toStdString();
        }
    }
}
