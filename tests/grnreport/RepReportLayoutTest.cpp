// The reports as they are printed, read from the laid-out report: the detail list's title,
// period line, ten headings at their widths, one row per received line with its running
// number and the grand total; the summaries' groups with their subtotals; a long list.
#include "grnreport/TEditableComboBox.h"
#include "host/data/TRecordSet.h"
#include "host/report/DisplayList.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportRun.h"
#include "tests/grnreport/RepScreenFixture.h"

#include <QLocale>

using namespace lirk;
using namespace lirk::report;

namespace grnreport::test {
namespace {

// Print leads to the preview hook, which lays the report out in full and keeps its sheets; the
// tests then read positions and texts through Texts, CellAt and BandTexts. No preview window or
// printer is needed for the checks.
class RepReportLayout : public RepScreenFixture {
protected:
    void SetUp() override
    {
        RepScreenFixture::SetUp();
        // The old default has to be read before the next line replaces it, or TearDown would have
        // nothing to restore.
        m_locale = QLocale();
        // Fixed so that expected amounts such as "1,000.00" hold on a machine with another locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        OrvanReport.SetPreviewHook([this](TReportComponent& report) {
            TReportRun* run = report.PreparedReport();
            ASSERT_NE(run, nullptr);
            // An ASSERT inside this lambda leaves the lambda, not the test. After a failed layout,
            // sheets keeps its earlier content, and the test body goes on to its own checks.
            ASSERT_TRUE(run->LayOutAll()) << run->Error().toStdString();
            sheets = run->AllSheets();
        });
        OpenScreen();
        // Report 2 is the detail list, the default for these tests; the summaries are 0 and 1 and
        // are selected by the test that needs them.
        SelectReport(2);
    }

    /// Every printed text of the report, band by band: the texts of one band print joined
    /// with "|" (page headers left out).
    QStringList BandTexts() const
    {
        QStringList prints;
        // No band print is expected to carry -1, so the first text starts a new entry and last()
        // isn't called on an empty list.
        int current = -1;
        for (const DisplayItem* item : sheets.allItems()) {
            if (item->kind != ItemKind::Text || item->band == BandKind::PageHeader)
                continue;
            // A change of bandPrint marks a new printing of a band, even of the same kind. Two
            // detail rows thus become two entries, each like "1|Harbour
            // Steel|Plate|4.00|pcs|1,000.00". This relies on the texts of one print following one
            // another in allItems().
            if (item->bandPrint != current) {
                prints << item->text;
                current = item->bandPrint;
            } else {
                prints.last() += QLatin1Char('|') + item->text;
            }
        }
        return prints;
    }
    void TearDown() override
    {
        // The default locale is process-wide, so leaving it changed would affect tests that run
        // later. This also undoes the switch to German made by one of the tests.
        QLocale::setDefault(m_locale);
        RepScreenFixture::TearDown();
    }

    /// The texts one kind of band printed, in drawing order, with their left edges.
    QList<const DisplayItem*> Texts(BandKind band) const
    {
        // The pointers refer to items held by sheets, so a list must be fetched again after each
        // Print, which replaces that content.
        QList<const DisplayItem*> texts;
        for (const DisplayItem* item : sheets.allItems())
            if (item->band == band && item->kind == ItemKind::Text)
                texts << item;
        return texts;
    }
    /// The text of the cell of a band print whose left edge is at x (mm on the sheet).
    static QString CellAt(const QList<const DisplayItem*>& texts, int bandPrint, double x)
    {
        // Edges are floating-point sums of column widths, hence the tolerance of 0.01 mm instead
        // of an exact match. The fallback text tells a missing cell apart from one that printed
        // empty.
        for (const DisplayItem* item : texts)
            if (item->bandPrint == bandPrint && qAbs(item->rectMm.left() - x) < 0.01)
                return item->text;
        return QStringLiteral("<no cell>");
    }

    // Filled by the preview hook and owned here, so the item pointers handed out by Texts stay
    // usable until the next Print.
    DisplayList sheets;

private:
    QLocale m_locale;
};

TEST_F(RepReportLayout, ThreeRowsPrintTheirNumbersOneToThreeAndTheGrandTotal)
{
    Print(ThreeDetailRows());
    ASSERT_EQ(sheets.sheets.size(), 1u);

    const QList<const DisplayItem*> rows = Texts(BandKind::MasterData);
    // Each row gives several texts with the same bandPrint. Keeping each number once, in drawing
    // order, yields one entry per printed row.
    QList<int> prints;
    for (const DisplayItem* item : rows)
        if (!prints.contains(item->bandPrint))
            prints << item->bandPrint;
    ASSERT_EQ(prints.size(), 3);
    const double left = 10; // the page's margin
    const QStringList numbers { CellAt(rows, prints[0], left), CellAt(rows, prints[1], left),
        CellAt(rows, prints[2], left) };
    EXPECT_EQ(numbers, (QStringList { "1", "2", "3" }));
    // 253 mm is the sum of the nine columns before the total: 9+19+24+24+43+43+60+14+17. The
    // offsets below are partial sums of the same widths, for example 9+19 = 28 for the GRN number,
    // so a changed width shifts every column after it.
    const double totalX = left + 253;
    EXPECT_EQ(CellAt(rows, prints[0], totalX), QStringLiteral("1,000.00"));
    EXPECT_EQ(CellAt(rows, prints[1], totalX), QStringLiteral("250.50"));
    EXPECT_EQ(CellAt(rows, prints[2], totalX), QStringLiteral("0.00"));
    EXPECT_EQ(CellAt(rows, prints[1], left + 9), QStringLiteral("04/03/2025"));
    EXPECT_EQ(CellAt(rows, prints[1], left + 28), QStringLiteral("GRN-0002"));
    EXPECT_EQ(CellAt(rows, prints[1], left + 119), QStringLiteral("Delta Pipes"));
    EXPECT_EQ(CellAt(rows, prints[1], left + 222), QStringLiteral("2.50"));

    const QList<const DisplayItem*> summary = Texts(BandKind::ReportSummary);
    // The band holds two cells, the wide caption and the amount: 1,000.00 + 250.50 + 0.00 =
    // 1,250.50.
    ASSERT_EQ(summary.size(), 2);
    EXPECT_EQ(summary[0]->text, QStringLiteral("Grand Total"));
    EXPECT_TRUE(summary[0]->font.bold);
    EXPECT_NEAR(summary[0]->rectMm.width(), 253, 0.01) << "one cell over the first nine columns";
    EXPECT_EQ(summary[1]->text, QStringLiteral("1,250.50"));
    EXPECT_TRUE(summary[1]->font.bold);
    EXPECT_NEAR(summary[1]->rectMm.left(), totalX, 0.01);
    EXPECT_TRUE(summary[1]->alignment & Qt::AlignRight);
}

TEST_F(RepReportLayout, QuantitiesPrintWithTheLocalesSeparatorsAndTwoDecimalsLikeTheTotals)
{
    struct Case {
        QLocale locale;
        const char* half;
        const char* million;
    };
    // The two locales swap the roles of comma and point, so a fixed format could satisfy one case
    // but not both.
    const Case cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), "12.50", "1,000,000.00" },
        { QLocale(QLocale::German, QLocale::Germany), "12,50", "1.000.000,00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Set before Print, since the numbers turn into text while the report is built and laid
        // out.
        QLocale::setDefault(c.locale);
        net->Clear();
        Print(Rows(R"([
          {"grn_date":"2025-03-03","grn_no":"GRN-0001","po_no":"PO-1","vendor_name":"Harbour Steel",
           "item_name":"Cable","uom_name":"m","qty":12.5,"total":125},
          {"grn_date":"2025-03-03","grn_no":"GRN-0001","po_no":"PO-1","vendor_name":"Harbour Steel",
           "item_name":"Washer","uom_name":"pcs","qty":1000000,"total":1000000}])"));
        const QList<const DisplayItem*> rows = Texts(BandKind::MasterData);
        QList<int> prints;
        for (const DisplayItem* item : rows)
            if (!prints.contains(item->bandPrint))
                prints << item->bandPrint;
        ASSERT_EQ(prints.size(), 2);
        // Left margin 10 plus the seven columns before Qty: 9+19+24+24+43+43+60 = 222.
        const double qtyX = 10 + 222;
        EXPECT_EQ(CellAt(rows, prints[0], qtyX), QLatin1String(c.half));
        EXPECT_EQ(CellAt(rows, prints[1], qtyX), QLatin1String(c.million));
    }
}

TEST_F(RepReportLayout, TheHeadingsLineUpWithTheirColumnsAndThePeriodIsPrintedUnderTheTitle)
{
    Find<TEditableComboBox>("cboPeriod")->SetItemIndex(1);
    Print(ThreeDetailRows());

    const QList<const DisplayItem*> title = Texts(BandKind::ReportTitle);
    QStringList titleTexts;
    for (const DisplayItem* item : title)
        titleTexts << item->text;
    // The expected line comes from the report shell itself, so the test checks that the period
    // reaches the title without fixing its wording.
    TOrvanReport expected;
    expected.AddMonthPeriods(2025, QStringLiteral("March"));
    EXPECT_EQ(titleTexts, (QStringList { QStringLiteral("GOODS RECEIPT NOTES DETAILS"), expected.Periods() }));
    ASSERT_EQ(title.size(), 2);
    EXPECT_NEAR(title[0]->font.pointSize, 14, 0.01);
    EXPECT_NEAR(title[1]->font.pointSize, 12, 0.01);
    EXPECT_LT(title[0]->rectMm.bottom(), title[1]->rectMm.top() + 0.01) << "the period line is under the title";
    // 287 is the left margin of 10 plus the full table width of 277, so the title ends where the
    // last column does.
    EXPECT_NEAR(title[0]->rectMm.right(), 287, 0.01) << "at the right edge";

    struct Heading {
        const char* caption;
        double width;
    };
    const Heading headings[]
        = { { "No.", 9 }, { "Date", 19 }, { "GRN Number", 24 }, { "PO Number", 24 }, { "Project Name", 43 },
              { "Vendor Name", 43 }, { "Item Name", 60 }, { "Qty", 14 }, { "UoM", 17 }, { "Total Amount", 24 } };
    const QList<const DisplayItem*> header = Texts(BandKind::PageHeader);
    ASSERT_EQ(header.size(), 10);
    const QList<const DisplayItem*> rows = Texts(BandKind::MasterData);
    // x runs along as the expected left edge: 10 for "No.", then 10+9 = 19 for "Date", then 19+19
    // = 38 for "GRN Number". One wrong width therefore shows up in its own column and as a shift
    // in those after it.
    double x = 10;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(headings[i].caption);
        EXPECT_EQ(header[i]->text, QLatin1String(headings[i].caption));
        EXPECT_NEAR(header[i]->rectMm.left(), x, 0.01);
        EXPECT_NEAR(header[i]->rectMm.width(), headings[i].width, 0.01);
        EXPECT_NEAR(header[i]->rectMm.height(), 7, 0.01);
        EXPECT_EQ(header[i]->frame, FrameAll);
        // The mask keeps just the two centring flags, so other alignment bits don't matter.
        EXPECT_EQ(header[i]->alignment & (Qt::AlignHCenter | Qt::AlignVCenter), Qt::AlignHCenter | Qt::AlignVCenter);
        // Texts come in drawing order, so the first ten are the cells of the first row, one for
        // each heading.
        EXPECT_NEAR(rows[i]->rectMm.left(), x, 0.01) << "the row's cell lines up with its heading";
        EXPECT_NEAR(rows[i]->rectMm.width(), headings[i].width, 0.01);
        x += headings[i].width;
    }
    // Confirms that the ten widths add up to 277, reaching the same right edge as the title.
    EXPECT_NEAR(x, 287, 0.01);
}

TEST_F(RepReportLayout, ARowGrowsToItsTallestCellAndEveryCellTakesThatHeight)
{
    Print(Rows(
        R"([{"grn_date":"2025-03-03","grn_no":"GRN-0001","po_no":"PO-1","project_name":"Riverside Warehouse Extension, Phase Two",
                   "vendor_name":"Harbour Steel","item_name":"Plate","uom_name":"pcs","qty":1,"total":5}])"));
    const QList<const DisplayItem*> row = Texts(BandKind::MasterData);
    ASSERT_EQ(row.size(), 10);
    // Index 4 is the project name, whose long text has to wrap in its 43 mm column. The loop then
    // compares the other cells with this one, since frames of unequal height would leave the row
    // ragged.
    EXPECT_GT(row[4]->rectMm.height(), 5 + 1) << "the project's name takes two lines";
    for (const DisplayItem* cell : row)
        EXPECT_NEAR(cell->rectMm.height(), row[4]->rectMm.height(), 0.01) << cell->text.toStdString();
}

TEST_F(RepReportLayout, TheSummariesPrintEachGroupWithItsSubtotalAndTheGrandTotal)
{
    struct Case {
        int report;
        QByteArray rows;
        QStringList printed;
    };
    // The rows arrive already ordered by their group, project first for report 0 and vendor first
    // for report 1. The running number continues across groups, so the second group starts at 3,
    // while the subtotal starts afresh: P-001 gives 1,250.50 and P-002 gives 0.00.
    const Case cases[] = {
        { 0, Rows(R"([
              {"cc_prj_no":"P-001","cust_name":"Port","project_name":"Jetty","vendor_name":"Harbour Steel",
               "item_name":"Plate","uom_name":"pcs","qty":4,"total":1000},
              {"cc_prj_no":"P-001","cust_name":"Port","project_name":"Jetty","vendor_name":"Delta Pipes",
               "item_name":"Pipe","uom_name":"m","qty":2.5,"total":250.5},
              {"cc_prj_no":"P-002","cust_name":"Oil Terminal","project_name":"Tank Farm","vendor_name":"Delta Pipes",
               "item_name":"Gasket","uom_name":"pcs","qty":10,"total":0}])"),
            {
                "Project / CC : P-001 - Jetty    Customer : Port",
                "1|Harbour Steel|Plate|4.00|pcs|1,000.00",
                "2|Delta Pipes|Pipe|2.50|m|250.50",
                "Subtotal P-001|1,250.50",
                "Project / CC : P-002 - Tank Farm    Customer : Oil Terminal",
                "3|Delta Pipes|Gasket|10.00|pcs|0.00",
                "Subtotal P-002|0.00",
                "Grand Total|1,250.50",
            } },
        { 1, Rows(R"([
              {"vendor_name":"Delta Pipes","cc_prj_no":"P-001","project_name":"Jetty","cust_name":"Port",
               "item_name":"Pipe","uom_name":"m","qty":2.5,"total":250.5},
              {"vendor_name":"Delta Pipes","cc_prj_no":"P-002","project_name":"Tank Farm","cust_name":"Oil Terminal",
               "item_name":"Gasket","uom_name":"pcs","qty":10,"total":0},
              {"vendor_name":"Harbour Steel","cc_prj_no":"P-001","project_name":"Jetty","cust_name":"Port",
               "item_name":"Plate","uom_name":"pcs","qty":4,"total":1000}])"),
            {
                "Vendor : Delta Pipes",
                "1|P-001|Jetty|Port|Pipe|2.50|m|250.50",
                "2|P-002|Tank Farm|Oil Terminal|Gasket|10.00|pcs|0.00",
                "Subtotal Delta Pipes|250.50",
                "Vendor : Harbour Steel",
                "3|P-001|Jetty|Port|Plate|4.00|pcs|1,000.00",
                "Subtotal Harbour Steel|1,000.00",
                "Grand Total|1,250.50",
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        SelectReport(c.report);
        Print(c.rows);
        QStringList printed = BandTexts();
        // removeFirst() must not be called on an empty list, so an empty report has to stop the
        // test here.
        ASSERT_GE(printed.size(), 1);
        printed.removeFirst(); // the title and the period line
        EXPECT_EQ(printed, c.printed);
        net->Clear();
    }
}

// A long list: the answer fills the record set whole, and the report shows its first
// sheet after laying out a slice, long before the last row, with its progress known.
TEST_F(RepReportLayout, AHundredThousandRowsShowTheirFirstSheetBeforeTheLastIsLaidOut)
{
    constexpr int kRows = 100000;
    QByteArray rows;
    // Reserves 200 bytes a row, 20 million in all, so the array need not be regrown and copied
    // repeatedly while it fills.
    rows.reserve(kRows * 200);
    rows += '[';
    for (int i = 0; i < kRows; ++i) {
        if (i > 0)
            rows += ',';
        // Each arg() call fills the lowest marker left, and both places of %2 get the same value.
        // Row 30 gets day 1 + 30 % 28 = 3, written "03", then GRN-30, PO-3, Item 30 and total 30.
        // The remainder keeps the day between 1 and 28, so each date is valid.
        rows += QStringLiteral(
            R"({"grn_date":"2025-03-%1","grn_no":"GRN-%2","po_no":"PO-%3","project_name":"Jetty",)"
            R"("vendor_name":"Harbour Steel","item_name":"Item %2","uom_name":"pcs","qty":1,"total":%4})")
                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i / 10)
                    .arg(i % 100)
                    .toUtf8();
    }
    rows += ']';

    int sheetsAtFirstSlice = 0;
    std::pair<int, int> progress;
    // Starts as true, and the sheet count as 0, so a hook that doesn't run makes the checks fail.
    bool finishedAtFirstSlice = true;
    // Takes the place of the fixture's hook, which would lay out every sheet and hide the
    // behaviour tested here. As a result, sheets is not filled in this test.
    OrvanReport.SetPreviewHook([&](TReportComponent& report) {
        TReportRun* run = report.PreparedReport();
        ASSERT_NE(run, nullptr);
        // Lays out slice by slice until a first sheet exists. The second condition ends the loop
        // when LayOutMore reports no further work, so a report without sheets can't keep it
        // spinning.
        while (run->SheetCount() == 0 && run->LayOutMore()) { }
        sheetsAtFirstSlice = run->SheetCount();
        finishedAtFirstSlice = run->Finished();
        // Read inside the hook, along with the other values, because the run is reached through
        // the report passed in.
        progress = run->LayoutProgress();
    });
    Print(Rows(rows));
    // All rows are loaded although the layout has barely begun: loading is complete, and it is the
    // layout that goes in slices.
    EXPECT_EQ(Find<TRecordSet>("tblDet")->RecordCount(), kRows);
    EXPECT_GE(sheetsAtFirstSlice, 1);
    EXPECT_FALSE(finishedAtFirstSlice) << "the preview shows sheet 1 while the rest is laid out";
    // The second number of the pair is the total to lay out and the first how far it has come, so
    // the first must still be below 100000.
    EXPECT_EQ(progress.second, kRows);
    EXPECT_LT(progress.first, kRows);
    // The screen must be free again once Print returns, even though the hook left the layout
    // unfinished.
    EXPECT_FALSE(screen->Printing());
}

} // namespace
} // namespace grnreport::test
