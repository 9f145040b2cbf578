// What the writers make of a display list: CSV and spreadsheet rows, PNG pictures, printed
// pages, and a file of its kind from each registered kind of output.
#include "host/report/CsvSheetWriter.h"
#include "host/report/PdfSheetWriter.h"
#include "host/report/PngSheetWriter.h"
#include "host/report/SheetSink.h"
#include "host/report/SheetWriterKinds.h"
#include "host/report/XlsxSheetWriter.h"
#include "host/reportshell/PrinterSheetWriter.h"
#include "tests/host/report/ReportFixture.h"
#include "tests/host/report/SheetReadBack.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace lirk::report;
using namespace reporttest;

namespace {

// The bands share the column edges 0, 9, 69 and 93 mm, from which the expected cells follow: the
// summary's label, 0 to 69, covers two columns. The title text fills 10 of its band's 20 mm, which
// leaves the gap that becomes a spreadsheet row of its own.
const char kList[] = R"(<?xml version="1.0"?>
<report version="1">
  <page paper="A4" orientation="landscape" margins="10"/>
  <band kind="title" height="20">
    <text x="0" y="0" width="100" height="10" bold="true">LIST</text>
  </band>
  <band kind="page-header" height="7">
    <text x="0" y="0" width="9" height="7" frame="all">No.</text>
    <text x="9" y="0" width="60" height="7" frame="all">Item Name</text>
    <text x="69" y="0" width="24" height="7" frame="all">Total</text>
  </band>
  <band kind="master" name="MasterData1" dataset="fdsDet" height="5">
    <text x="0" y="0" width="9" height="5" frame="all">[Line]</text>
    <text x="9" y="0" width="60" height="5" frame="all">[fdsDet."item_name"]</text>
    <text x="69" y="0" width="24" height="5" frame="all" format="%2.2n">[fdsDet."total"]</text>
  </band>
  <band kind="summary" height="5">
    <text x="0" y="0" width="69" height="5" bold="true">Grand Total</text>
    <text x="69" y="0" width="24" height="5" bold="true" format="%2.2n">[SUM(fdsDet."total",MasterData1)]</text>
  </band>
</report>
)";

class SheetExport : public ReportTest {
protected:
    // Lays out kList over generated rows and sends it to the sink. The ASSERT leaves just this
    // helper, so after a failure the calling test still runs on to its own checks.
    void write(SheetSink& sink, int rows)
    {
        const auto report = LoadOrFail(kList);
        DataSets data;
        data.add("fdsDet", JsonRows(RowsJson(rows, [](int i) {
            // Row 2 has a comma and quotes, which CSV must escape, and row 3 looks like a formula.
            // Totals are multiples of 1000.25, exact in binary, so sums and texts can be compared
            // without rounding trouble.
            const QString name = i == 2 ? QStringLiteral("Bolt, \"hex\" M8")
                : i == 3                ? QStringLiteral("=1+2")
                                        : QStringLiteral("Item %1").arg(i);
            return QJsonObject { { "item_name", name }, { "total", 1000.25 * i } };
        })));
        BandEngine engine(report, data, englishOptions());
        QString error;
        ASSERT_TRUE(WriteReport(engine, sink, &error)) << error.toStdString();
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

// With -p unzip sends the member's bytes to standard output without headings. The exit code is not
// looked at: a missing member gives an empty string, and the caller's contains() check fails.
QString Unzip(const QString& archive, const char* member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), archive, QString::fromLatin1(member) });
    EXPECT_TRUE(unzip.waitForFinished(30000));
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Returns an empty string when pdfinfo rejects the file, so a search in the result fails instead
// of matching part of an error message.
QString PdfInfo(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    EXPECT_TRUE(info.waitForFinished(30000));
    return info.exitCode() == 0 ? QString::fromUtf8(info.readAllStandardOutput()) : QString();
}

} // namespace

TEST_F(SheetExport, CsvHoldsTheHeadingAndOneLinePerDetailRow)
{
    // The writer is still alive when the file is read below, so the CSV must be complete on disk
    // once WriteReport returns, not just after the destructor.
    CsvSheetWriter csv(path("list.csv"));
    write(csv, 3);
    QFile file(path("list.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
        "No.,Item Name,Total\r\n"
        "1,Item 1,1000.25\r\n"
        "2,\"Bolt, \"\"hex\"\" M8\",2000.50\r\n"
        "3,'=1+2,3000.75\r\n")
        << "quoted where needed, a formula kept as text, numbers plain, no title or summary";
}

TEST_F(SheetExport, CsvHeadingIsWrittenOnceForManySheets)
{
    CsvSheetWriter csv(path("long.csv"));
    write(csv, 80);
    QFile file(path("long.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file ends with a line break, which would leave an empty last part; skipping it makes the
    // count 81, one heading and 80 rows.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 81);
    EXPECT_EQ(lines.count(QStringLiteral("No.,Item Name,Total")), 1);
    // 80 x 1000.25 is 80020, written with the format's two decimals but without the thousands
    // separator that the printed page has.
    EXPECT_EQ(lines.last(), "80,Item 80,80020.00");
}

TEST_F(SheetExport, WithoutRowsTheHeadingsAndTotalsRemain)
{
    CsvSheetWriter csv(path("empty.csv"));
    write(csv, 0);
    QFile file(path("empty.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // With no rows the CSV is down to its heading; the title and the grand total are looked for in
    // the workbook below.
    EXPECT_EQ(file.readAll(), "No.,Item Name,Total\r\n");

    XlsxSheetWriter xlsx(path("empty.xlsx"));
    write(xlsx, 0);
    const QString sheet = Unzip(path("empty.xlsx"), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains(QStringLiteral("<t>LIST</t>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<t>Item Name</t>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<t>Grand Total</t>")));
    // Even without rows the heading stays in row 3, below the title in row 1 and the gap in row 2.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<row r=\"3\"[^>]*><c r=\"A3\""))));
}

TEST_F(SheetExport, XlsxKeepsTitleRowsAndSummaryWithNumbersAsNumbers)
{
    XlsxSheetWriter xlsx(path("long.xlsx"));
    write(xlsx, 80); // three sheets: the page header is repeated on each
    const XlsxSheet sheet = ReadXlsx(path("long.xlsx"));
    EXPECT_EQ(sheet.rowCount, 1 + 1 + 1 + 80 + 1) << "title, the gap under it, heading once, every row, summary";
    EXPECT_EQ(sheet.text("A1"), "LIST");
    EXPECT_EQ(QStringList({ sheet.text("A3"), sheet.text("B3"), sheet.text("C3") }),
        QStringList({ "No.", "Item Name", "Total" }));
    // row 4 is the first detail row: its number cells hold the values, not their texts
    EXPECT_EQ(sheet.cells.value("C4").value, "1000.25");
    EXPECT_TRUE(sheet.cells.value("C4").isNumber);
    EXPECT_EQ(sheet.cells.value("C4").numberFormat, "#,##0.00") << "shown with the printed format";
    EXPECT_TRUE(sheet.cells.value("A4").isNumber) << "the row number is a number too";
    EXPECT_EQ(sheet.text("B4"), "Item 1");
    // Detail row n stands in spreadsheet row n + 3, so row 80 is in 83 and the summary follows in
    // 84.
    EXPECT_EQ(sheet.text("B83"), "Item 80");
    // the summary's label spans the first two columns, its total stands under "Total"
    EXPECT_EQ(sheet.text("A84"), "Grand Total");
    EXPECT_TRUE(sheet.merges.contains(QStringLiteral("A84:B84"))) << sheet.merges.join(u' ').toStdString();
    // The numbers 1 to 80 add up to 3240, and 3240 x 1000.25 = 3240810. Comparing just the start
    // accepts the value with or without decimals after it.
    EXPECT_TRUE(sheet.text("C84").startsWith(QStringLiteral("3240810")));
    // Spreadsheet row heights are in points, 72 to the inch: 7 mm is 19.84 and 5 mm is 14.17.
    EXPECT_NEAR(sheet.rowHeights.value(3), 7 * 72 / 25.4, 0.01) << "rows as high as printed";
    EXPECT_NEAR(sheet.rowHeights.value(4), 5 * 72 / 25.4, 0.01);
}

TEST_F(SheetExport, PngDrawsEverySheetToItsOwnFile)
{
    PngSheetWriter png(path("list.png"), 100);
    write(png, 80);
    // The first sheet keeps the name it was given and later ones get their number before the
    // suffix. Files 3 and 4 are checked below to show that 80 rows make exactly three sheets.
    EXPECT_EQ(png.pathOf(1), path("list.png"));
    EXPECT_EQ(png.pathOf(2), path("list-2.png"));
    QImage first(png.pathOf(1));
    QImage second(png.pathOf(2));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(QFile::exists(path("list-3.png")));
    EXPECT_FALSE(QFile::exists(path("list-4.png")));
    // 297 mm is 1169.3 dots and 210 mm is 826.8, each rounded to the nearest pixel.
    EXPECT_EQ(first.size(), QSize(1169, 827)) << "A4 landscape at 100 dpi";
    // the heading's frame: a dark line along the margin at x = 10 mm
    const int x = qRound(10 / 25.4 * 100);
    int dark = 0;
    // The heading starts at 30 mm, the 10 mm margin plus the 20 mm title, and is 7 mm high: pixels
    // 118 to 145 in column 39. More than 10 of these 28 must be dark, so some may miss through
    // rounding or smoothing.
    for (int y = qRound(30 / 25.4 * 100); y < qRound(37 / 25.4 * 100); ++y)
        dark += qGray(first.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 10);
    // Pixel 5 is about 1.3 mm from the edge, well inside the margin, where nothing is printed.
    EXPECT_EQ(qGray(first.pixel(5, 5)), 255) << "the paper stays white";
}

// A printer gets the sheets in their own orientation, each sheet one page.
TEST_F(SheetExport, APrinterPrintsEverySheetOnAPageOfItsPaper)
{
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the printer path run without a device and leaves a file that Poppler can
    // read.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("printed.pdf"));
    PrinterSheetWriter writer(printer);
    write(writer, 80);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { path("printed.pdf") });
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(facts.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << facts.toStdString();
    // In points A4 landscape is 841.89 x 595.28; portrait pages would report the two the other way
    // round.
    EXPECT_TRUE(facts.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595"))))
        << facts.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path("printed.pdf"), QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // Finding the last row shows that the pages are filled to the end. It has the thousands
    // separator here, as pages carry the printed text and not the plain number; -layout keeps the
    // row's cells on one line.
    EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("80\\s+Item 80\\s+80,020.00"))))
        << printed.toStdString();
}

// Each kind the preview, the report shell and lirk-report offer makes, through its entry, a
// file that reads back as that kind, with the title and resolution it was given.
TEST_F(SheetExport, EveryRegisteredKindWritesAFileOfItsKind)
{
    const struct {
        const char* name;
        std::function<bool(const QString& file)> readsBack;
    } readers[] = {
        { "pdf",
            [](const QString& file) {
                return PdfInfo(file).contains(QRegularExpression(QStringLiteral("Title:\\s+List\\n")));
            } },
        { "xlsx",
            [](const QString& file) {
                return Unzip(file, "xl/worksheets/sheet1.xml").contains(QStringLiteral("<t>Item 1</t>"));
            } },
        { "xlsx-data", [](const QString& file) { return ReadXlsx(file).text("B2") == "Item 1"; } },
        { "csv",
            [](const QString& file) {
                QFile csv(file);
                return csv.open(QIODevice::ReadOnly) && csv.readAll().startsWith("No.,Item Name,Total\r\n");
            } },
        { "csv-printed",
            [](const QString& file) {
                const QList<QStringList> lines = ReadCsv(file);
                return !lines.isEmpty() && lines.first().first() == "LIST" && lines.last().first() == "Grand Total";
            } },
        { "png", [](const QString& file) { return QImage(file).size() == QSize(1169, 827); } },
    };
    for (const SheetWriterKind& kind : SheetWriterKinds()) {
        // Looked up by name, since two kinds may write the same suffix and differ in what they put
        // in the file. A newly registered kind without a reader stops the test at the next check,
        // before the iterator is used.
        const auto reader = std::find_if(
            std::begin(readers), std::end(readers), [&](const auto& r) { return kind.name == QLatin1String(r.name); });
        ASSERT_NE(reader, std::end(readers)) << kind.name.toStdString() << ": no way to read it back here yet";
        // Kinds with the same suffix write to the same path, so each file is read back before the
        // next kind is made.
        const QString file = m_dir.filePath(QStringLiteral("out") + kind.suffix);
        // The pointers are compared, not the contents: the lookup by file name and form must
        // return the very entry of the list that SheetWriterKinds() gives.
        EXPECT_EQ(SheetWriterKindOf(file, kind.form), &kind) << kind.name.toStdString();
        EXPECT_TRUE(kind.filter.contains(QStringLiteral("(*%1)").arg(kind.suffix))) << kind.filter.toStdString();
        // Both options are checked through the readers: the title by pdf, the 100 dpi by png,
        // whose 1169 x 827 pixels are A4 landscape at that resolution.
        std::unique_ptr<SheetSink> sink = kind.create(file, { QStringLiteral("List"), 100 });
        write(*sink, 3);
        // The sink is destroyed before the file is read, so whatever it still holds open or
        // unwritten is finished first.
        sink.reset();
        EXPECT_TRUE(reader->readsBack(file)) << kind.name.toStdString();
    }
}

TEST_F(SheetExport, AnUnwritablePathIsAnError)
{
    const QString nowhere = QStringLiteral("/nonexistent-dir/out");
    CsvSheetWriter csv(nowhere + ".csv");
    XlsxSheetWriter xlsx(nowhere + ".xlsx");
    PdfSheetWriter pdf(nowhere + ".pdf");
    // The folder does not exist, so opening fails whatever rights the user has. The failure must
    // come from begin(), before a sheet is laid out, with a message that starts with the path so
    // that the user sees which file was meant.
    for (SheetSink* sink : std::initializer_list<SheetSink*> { &csv, &xlsx, &pdf }) {
        QString error;
        EXPECT_FALSE(sink->begin(PageSetup {}, &error));
        EXPECT_TRUE(error.startsWith(nowhere)) << error.toStdString();
    }
}
