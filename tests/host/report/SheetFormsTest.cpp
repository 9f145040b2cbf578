// The spreadsheet and CSV exports read back as a spreadsheet user sees them: as printed, a
// label beside its value and separate lines in separate rows; dates as dates; the data form
// carrying the group on every row.
#include "host/report/CsvSheetWriter.h"
#include "host/report/SheetSink.h"
#include "host/report/XlsxSheetWriter.h"
#include "tests/host/report/ReportFixture.h"
#include "tests/host/report/SheetReadBack.h"
#include "tests/support/PrintTo.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirk::report;
using namespace reporttest;

namespace {

// The note's shape: label and value pairs in the title, framed lines with an expiry date,
// a summary of labels beside their amounts and signature names below them.
const char kNote[] = R"(<?xml version="1.0"?>
<report version="1">
  <page paper="A4" orientation="landscape" margins="10"/>
  <band kind="title" height="20">
    <text x="197" y="0" width="80" height="10" bold="true" align="right">GOODS RECEIPT NOTES</text>
    <text x="194" y="10" width="18" height="5">Note No.</text>
    <text x="212" y="10" width="30" height="5">: [fdsData."grn_no"]</text>
    <text x="242" y="10" width="12" height="5" align="right">PO No.</text>
    <text x="254" y="10" width="23" height="5">: [fdsData."po_no"]</text>
    <text x="194" y="15" width="18" height="5">Project / CC</text>
    <text x="212" y="15" width="30" height="5">: [fdsData."cc_prj_no"]</text>
  </band>
  <band kind="master" name="MasterData2" dataset="fdsData" height="0"/>
  <band kind="column-header" height="8">
    <text x="0" y="0" width="9" height="8" frame="all">No.</text>
    <text x="9" y="0" width="185" height="8" frame="all">Item Name</text>
    <text x="194" y="0" width="17" height="8" frame="all">Expire Date</text>
    <text x="211" y="0" width="27" height="8" frame="all">Unit Price</text>
    <text x="238" y="0" width="39" height="8" frame="all">Total</text>
  </band>
  <band kind="master" name="MasterData1" dataset="fdsDet" height="5">
    <text x="0" y="0" width="9" height="5" frame="all">[Line]</text>
    <text x="9" y="0" width="185" height="5" frame="all">[fdsDet."item_name"]</text>
    <text x="194" y="0" width="17" height="5" frame="all">[fdsDet."expiry_date"]</text>
    <text x="211" y="0" width="27" height="5" frame="all" format="%2.2n">[fdsDet."unit_price"]</text>
    <text x="238" y="0" width="39" height="5" frame="all" format="%2.2n">[fdsDet."total"]</text>
  </band>
  <band kind="summary" height="40">
    <text x="211" y="0" width="27" height="5" bold="true" align="right">SUB-TOTAL</text>
    <text x="238" y="0" width="39" height="5" bold="true" frame="all" format="%2.2n">[SUM(fdsDet."total",MasterData1,2)]</text>
    <text x="211" y="5" width="27" height="5" bold="true" align="right">PPN (11%)</text>
    <text x="238" y="5" width="39" height="5" bold="true" frame="all" format="%2.2n">[fdsData."vat_value"]</text>
    <text x="211" y="10" width="27" height="5" bold="true" align="right">GRAND-TOTAL</text>
    <text x="238" y="10" width="39" height="5" bold="true" frame="all" format="%2.2n">[fdsData."grand_total"]</text>
    <text x="8" y="30" width="103" height="5" align="hcenter">[fdsData."receiver"]</text>
    <text x="165" y="30" width="103" height="5" align="hcenter">[fdsData."approver"]</text>
  </band>
</report>
)";

// The summary by project's shape: a group header mixing words and fields, a subtotal per
// group and a grand total.
const char kByProject[] = R"(<?xml version="1.0"?>
<report version="1">
  <page paper="A4" orientation="landscape" margins="10"/>
  <band kind="title" height="12">
    <text x="97" y="0" width="180" height="12" bold="true">SUMMARY BY PROJECT</text>
  </band>
  <band kind="page-header" height="7">
    <text x="0" y="0" width="9" height="7" frame="all">No.</text>
    <text x="9" y="0" width="200" height="7" frame="all">Item Name</text>
    <text x="209" y="0" width="38" height="7" frame="all">Received</text>
    <text x="247" y="0" width="30" height="7" frame="all">Total Amount</text>
  </band>
  <band kind="group-header" condition='fdsSum."cc_prj_no"' height="6">
    <text x="0" y="0" width="277" height="6" bold="true">Project / CC : [fdsSum."cc_prj_no"] - [fdsSum."project_name"]    Customer : [fdsSum."cust_name"]</text>
  </band>
  <band kind="master" name="MasterData1" dataset="fdsSum" height="5">
    <text x="0" y="0" width="9" height="5">[Line]</text>
    <text x="9" y="0" width="200" height="5">[fdsSum."item_name"]</text>
    <text x="209" y="0" width="38" height="5">[fdsSum."received"]</text>
    <text x="247" y="0" width="30" height="5" format="%2.2n">[fdsSum."total"]</text>
  </band>
  <band kind="group-footer" height="5">
    <text x="0" y="0" width="247" height="5" bold="true">Subtotal [fdsSum."cc_prj_no"]</text>
    <text x="247" y="0" width="30" height="5" bold="true" format="%2.2n">[SUM(fdsSum."total",MasterData1)]</text>
  </band>
  <band kind="summary" height="5">
    <text x="0" y="0" width="247" height="5" bold="true">Grand Total</text>
    <text x="247" y="0" width="30" height="5" bold="true" format="%2.2n">[SUM(fdsSum."total",MasterData1,2)]</text>
  </band>
</report>
)";

// Spreadsheets store a date as a day number. Their 1900 calendar counts a 29 February 1900 that
// never existed, so counting from 30 December 1899 gives the right number for dates from 1 March
// 1900 on. For example, 1 March 2027 is 46447.
int ExcelDay(const QDate& date)
{
    return int(QDate(1899, 12, 30).daysTo(date));
}

// Holds two data sets, one per template. Both helpers go through write(), so the same data can be
// sent to a CSV or spreadsheet writer in either form and the files compared with the same
// expectations.
class SheetForms : public ReportTest {
protected:
    // One header record and two detail lines. The subtotal is summed by the report, 1000 + 250 =
    // 1250, while the tax of 137.5 and the grand total of 1387.5 come ready from the header
    // record.
    void writeNote(SheetSink& sink)
    {
        const auto report = LoadOrFail(kNote);
        DataSets data;
        data.add("fdsData", JsonRows(R"({"data":[{"grn_no":"GRN/2027/02/0007","po_no":"PO-7781","cc_prj_no":"PRJ-001",
                "vat_value":137.5,"grand_total":1387.5,"receiver":"Ana","approver":"Rudi"}]})"));
        // The null expiry date of the second line is there for the empty-cell check.
        data.add("fdsDet", JsonRows(R"({"data":[
            {"item_name":"Hex bolt M8","expiry_date":"2027-03-01","unit_price":100,"total":1000},
            {"item_name":"Washer","expiry_date":null,"unit_price":50,"total":250}]})"));
        write(report, data, sink);
    }
    // Makes twice rowsPerProject rows: the first half belongs to PRJ-001, the second to PRJ-002.
    // Rows of one project stay together because the template's group follows cc_prj_no. With the
    // default of 3, rows 1 to 3 are the first group and rows 4 to 6 the second.
    void writeByProject(SheetSink& sink, int rowsPerProject = 3)
    {
        const auto report = LoadOrFail(kByProject);
        DataSets data;
        data.add("fdsSum", JsonRows(RowsJson(2 * rowsPerProject, [&](int i) {
            const bool first = i <= rowsPerProject;
            // The day is i % 9 + 1, which stays between 1 and 9, so the single digit after the
            // fixed 0 gives a valid ISO date for any row count: row 1 gets 2027-02-02 and row 9
            // gets 2027-02-01.
            return QJsonObject { { "cc_prj_no", first ? "PRJ-001" : "PRJ-002" },
                { "project_name", first ? "Bridge" : "Tower" }, { "cust_name", first ? "PT A" : "PT B" },
                { "item_name", QStringLiteral("Item %1").arg(i) },
                { "received", "2027-02-0" + QString::number(i % 9 + 1) }, { "total", 100.5 * i } };
        })));
        write(report, data, sink);
    }
    void write(const ReportTemplate& report, const DataSets& data, SheetSink& sink)
    {
        BandEngine engine(report, data, englishOptions());
        QString error;
        // On failure this leaves write() only; the test that called it still runs on to read the
        // file.
        ASSERT_TRUE(WriteReport(engine, sink, &error)) << error.toStdString();
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

// The first cell right of ref in its row.
QString RightOf(const XlsxSheet& sheet, const QString& ref)
{
    const auto [row, column] = RowColumnOf(ref);
    // Looks at up to 50 columns and passes over refs without a cell, such as those covered by a
    // merged label. A row with nothing further right gives an empty ref.
    for (int c = column + 1; c <= column + 50; ++c)
        if (sheet.cells.contains(RefOf(row, c)))
            return RefOf(row, c);
    return {};
}

// The first field right of column in a CSV line.
QString RightOf(const QStringList& line, qsizetype column)
{
    // Empty fields are skipped because the printed form can leave unused columns between a label
    // and its value. A value that is itself empty therefore can't be told from such a gap.
    for (qsizetype c = column + 1; c < line.size(); ++c)
        if (!line[c].isEmpty())
            return line[c];
    return {};
}

} // namespace

TEST_F(SheetForms, XlsxAsPrintedPutsEachLabelBesideItsValueOnItsOwnLine)
{
    XlsxSheetWriter xlsx(path("note.xlsx"), SheetForm::AsPrinted);
    writeNote(xlsx);
    const XlsxSheet sheet = ReadXlsx(path("note.xlsx"));

    const struct {
        const char* label;
        const char* value;
        int rowsBelowFirst; // rows under the first label of its block
    } pairs[] = {
        { "Note No.", ": GRN/2027/02/0007", 0 },
        { "PO No.", ": PO-7781", 0 },
        { "Project / CC", ": PRJ-001", 1 },
        { "SUB-TOTAL", "1250", 0 },
        { "PPN (11%)", "137.5", 1 },
        { "GRAND-TOTAL", "1387.5", 2 },
    };
    // Two rows serve as anchors, since the pairs stand in two blocks: the note's header at the top
    // and the totals in the summary.
    const int headerRow = RowColumnOf(sheet.find("Note No.")).first;
    const int summaryRow = RowColumnOf(sheet.find("SUB-TOTAL")).first;
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.label);
        const QString label = sheet.find(QString::fromUtf8(pair.label));
        // Stops here if the label is missing, because the lines below take its ref apart.
        ASSERT_FALSE(label.isEmpty());
        // Number cells are compared by their stored value, so the subtotal is 1250 and not the
        // printed 1,250.00.
        EXPECT_EQ(sheet.text(RightOf(sheet, label)), QString::fromUtf8(pair.value));
        // The leading colon marks values of the header block; the other values are summary
        // amounts. So "Project / CC" is expected one row under "Note No.", and "GRAND-TOTAL" two
        // rows under "SUB-TOTAL".
        const int first = QByteArray(pair.value).startsWith(':') ? headerRow : summaryRow;
        EXPECT_EQ(RowColumnOf(label).first, first + pair.rowsBelowFirst);
    }
    EXPECT_TRUE(sheet.cells.value(RightOf(sheet, sheet.find("SUB-TOTAL"))).isNumber);
    // The names are printed at 30 mm in the summary band and the last total at 10 mm, so they need
    // a row further down than summaryRow + 2. Both share the same height and so the same row.
    const int signatures = RowColumnOf(sheet.find("Ana")).first;
    EXPECT_GT(signatures, summaryRow + 2) << "the names stand below the totals, not in their row";
    EXPECT_EQ(RowColumnOf(sheet.find("Rudi")).first, signatures);
    // The expected range runs from the heading's own cell to the column just before the next
    // filled cell, "Expire Date". The heading covers 9 to 194 mm, and the signature texts with
    // edges at 111 and 165 mm split that width into several grid columns.
    EXPECT_TRUE(sheet.merges.contains(sheet.find("Item Name") + u':'
        + RefOf(RowColumnOf(sheet.find("Item Name")).first,
            RowColumnOf(RightOf(sheet, sheet.find("Item Name"))).second - 1)))
        << "a heading over several grid columns is merged: " << sheet.merges.join(u' ').toStdString();
}

TEST_F(SheetForms, DatesAreDateCellsAndEmptyValuesEmptyCells)
{
    XlsxSheetWriter xlsx(path("note.xlsx"), SheetForm::AsPrinted);
    writeNote(xlsx);
    const XlsxSheet sheet = ReadXlsx(path("note.xlsx"));
    // Detail lines follow the heading directly, so the bolt's date is one row below it and the
    // washer's missing date two rows below.
    const auto [headingRow, column] = RowColumnOf(sheet.find("Expire Date"));
    const XlsxCell expiry = sheet.cells.value(RefOf(headingRow + 1, column));
    EXPECT_TRUE(expiry.isDate()) << expiry.numberFormat.toStdString();
    // The cell has to hold the day number, not a text that merely looks like a date.
    EXPECT_EQ(expiry.value.toInt(), ExcelDay(QDate(2027, 3, 1)));
    EXPECT_EQ(expiry.numberFormat, "dd/mm/yyyy") << "the template's date pattern";
    // Checks that there is no cell at all, which is stricter than finding an empty text in it.
    EXPECT_FALSE(sheet.cells.contains(RefOf(headingRow + 2, column))) << "no expiry: an empty cell";

    CsvSheetWriter csv(path("note.csv"), SheetForm::Data);
    writeNote(csv);
    const QList<QStringList> lines = ReadCsv(path("note.csv"));
    // The heading and the two detail lines; the data form leaves out the title, totals and
    // signatures.
    ASSERT_EQ(lines.size(), 3);
    // The column is looked up by its heading, so the check doesn't depend on how many columns the
    // data form puts before it.
    const qsizetype expiryColumn = lines[0].indexOf(QStringLiteral("Expire Date"));
    ASSERT_GE(expiryColumn, 0);
    EXPECT_EQ(lines[1][expiryColumn], "2027-03-01") << "an ISO date a spreadsheet reads as a date";
    EXPECT_EQ(lines[2][expiryColumn], "");
}

TEST_F(SheetForms, CsvAsPrintedKeepsTheLinesOfTheSheet)
{
    CsvSheetWriter csv(path("note.csv"), SheetForm::AsPrinted);
    writeNote(csv);
    const QList<QStringList> lines = ReadCsv(path("note.csv"));
    QStringList summary;
    for (const QStringList& line : lines) {
        // Joins each label with the first filled field to its right, in file order. The comparison
        // below then covers three things at once: all three labels are present, each stands beside
        // its own amount, and they follow each other from top to bottom.
        for (const char* label : { "SUB-TOTAL", "PPN (11%)", "GRAND-TOTAL" }) {
            const qsizetype at = line.indexOf(QString::fromUtf8(label));
            if (at >= 0)
                summary << line[at] + u'=' + RightOf(line, at);
        }
    }
    // Amounts keep the two decimals of the printed format, but without a thousands separator.
    EXPECT_EQ(summary, QStringList({ "SUB-TOTAL=1250.00", "PPN (11%)=137.50", "GRAND-TOTAL=1387.50" }));
    // Searches by item name, because the title lines above the details make a fixed line number
    // fragile.
    const auto item = std::find_if(lines.begin(), lines.end(),
        [](const QStringList& line) { return line.contains(QStringLiteral("Hex bolt M8")); });
    // Has to hold before item is dereferenced below.
    ASSERT_NE(item, lines.end());
    // The date is in ISO form in the printed CSV too, while the spreadsheet shows it as
    // dd/mm/yyyy.
    EXPECT_TRUE(item->contains(QStringLiteral("2027-03-01")));
    EXPECT_TRUE(item->contains(QStringLiteral("1000.00")));
}

TEST_F(SheetForms, TheDataFormCarriesTheGroupOnEveryRow)
{
    CsvSheetWriter csv(path("sum.csv"), SheetForm::Data);
    writeByProject(csv);
    const QList<QStringList> lines = ReadCsv(path("sum.csv"));
    ASSERT_EQ(lines.size(), 1 + 6) << "a heading and the rows: no title, group lines or totals";
    // The fields of the group header come first, then the page header's columns. A group field is
    // named after the words before it, "Project / CC" and "Customer"; project_name has only a dash
    // before it and keeps its field name.
    EXPECT_EQ(lines[0],
        QStringList({ "Project / CC", "project_name", "Customer", "No.", "Item Name", "Received", "Total Amount" }));
    // Row 1 traced through writeByProject: the date is day 1 % 9 + 1 = 2 and the total 100.5 * 1,
    // written with two decimals.
    EXPECT_EQ(lines[1], QStringList({ "PRJ-001", "Bridge", "PT A", "1", "Item 1", "2027-02-02", "100.50" }));
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(lines[i][0], i <= 3 ? "PRJ-001" : "PRJ-002") << "line " << i;

    XlsxSheetWriter xlsx(path("sum.xlsx"), SheetForm::Data);
    // 40 rows for each of the two projects make 80.
    writeByProject(xlsx, 40); // across sheets: the repeated page header is not a row
    const XlsxSheet sheet = ReadXlsx(path("sum.xlsx"));
    EXPECT_EQ(sheet.rowCount, 1 + 80);
    EXPECT_EQ(sheet.text("A1"), "Project / CC");
    EXPECT_EQ(sheet.text("G1"), "Total Amount");
    // Row 1 is the heading, so item i is in row i + 1: PRJ-001 fills rows 2 to 41 and PRJ-002 rows
    // 42 to 81.
    for (int row = 2; row <= 81; ++row)
        ASSERT_EQ(sheet.text(RefOf(row, 1)), row <= 41 ? "PRJ-001" : "PRJ-002") << "row " << row;
    EXPECT_TRUE(sheet.cells.value("G2").isNumber);
    // The cell stores the plain number; the second decimal of the CSV's 100.50 belongs to the
    // format only.
    EXPECT_EQ(sheet.cells.value("G2").value, "100.5");
    EXPECT_TRUE(sheet.cells.value("F2").isDate());
    // An empty ref means no cell has this text, so the summary band was left out.
    EXPECT_TRUE(sheet.find("Grand Total").isEmpty());
}
