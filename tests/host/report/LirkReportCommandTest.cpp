// lirk-report as a template author runs it: JSON in, PDF out and read back as text; errors
// naming the file and the line.
#include "host/report/SheetWriterKinds.h"
#include "tests/host/report/ReportFixture.h"
#include "tests/host/report/SheetReadBack.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char kNote[] = R"(<?xml version="1.0"?>
<report version="1" title="Goods receipt note">
  <page paper="A4" orientation="landscape" margins="10"/>
  <band kind="title" height="20">
    <text x="197" y="2" width="80" height="10" font-size="14" bold="true" align="right">GOODS RECEIPT NOTES</text>
    <text x="194" y="12" width="18" height="5">No.</text>
    <text x="212" y="12" width="30" height="5">: [fdsData."grn_no"]</text>
  </band>
  <band kind="master" name="MasterData1" dataset="fdsData" height="0"/>
  <band kind="column-header" height="8">
    <text x="0" y="0" width="9" height="8" frame="all" align="center">No.</text>
    <text x="9" y="0" width="97" height="8" frame="all" align="center">Item Name</text>
    <text x="106" y="0" width="39" height="8" frame="all" align="center">Total</text>
  </band>
  <band kind="detail" name="DetailData1" dataset="fdsDet" height="5" stretch="true">
    <text x="0" y="0" width="9" height="5" frame="all" align="hcenter">[Line]</text>
    <text x="9" y="0" width="97" height="5" frame="all">[fdsDet."item_name"]</text>
    <text x="106" y="0" width="39" height="5" frame="all" align="right" format="%2.2n">[fdsDet."total"]</text>
  </band>
  <band kind="summary" height="5">
    <text x="67" y="0" width="39" height="5" bold="true" align="right">SUB-TOTAL</text>
    <text x="106" y="0" width="39" height="5" frame="all" bold="true" align="right" format="%2.2n">[SUM(&lt;fdsDet."total"&gt;,DetailData1,2)]</text>
  </band>
</report>
)";

// One document feeds both data sets, the header record from "master" and the lines from "details".
// The totals add up to 1250.5.
const char kDocument[] = R"({
  "master": {"grn_no": "GRN/2025/03/0007"},
  "details": [
    {"item_name": "Hex bolt M8", "total": 1000},
    {"item_name": "Washer", "total": 250.5}
  ]
})";

// Runs the real program on files in a temporary folder and judges it by exit code, error output
// and the files it leaves. Each test starts with a good template and document; tests that need
// others overwrite them under the same names, so noteArguments() still fits.
class LirkReportCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        writeFile("grn.fr3", kNote);
        writeFile("note.json", kDocument);
    }

    // WriteOnly truncates, so a second call replaces the old content. The file is flushed and
    // closed when it goes out of scope, before the program is started.
    void writeFile(const char* name, const QByteArray& text)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Returns the exit code, or -1 for a crash, which cannot be mistaken for the 0, 1 and 2 the
    // tests expect. The error output is kept in m_stderr until the next run replaces it.
    int run(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(LIRK_REPORT_EXE), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        m_stderr = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The part after # picks the member of the document that holds the rows. The locale is fixed
    // so that separators don't follow the machine. Tests append their own options at the end.
    QStringList noteArguments(const char* out)
    {
        return { path("grn.fr3"), "--data", "fdsData=" + path("note.json") + "#master", "--data",
            "fdsDet=" + path("note.json") + "#details", "--locale", "en_US", "--out", path(out) };
    }

    QTemporaryDir m_dir;
    QString m_stderr;
};

QString PdfText(const QString& pdf)
{
    QProcess process;
    // The -layout option keeps cells of one row on one text line, which the row patterns rely on;
    // the final dash sends the text to standard output.
    process.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST_F(LirkReportCommand, RendersANoteToAPdfWhoseTextReadsBack)
{
    ASSERT_EQ(run(noteArguments("note.pdf")), 0) << m_stderr.toStdString();
    const QString text = PdfText(path("note.pdf"));
    EXPECT_TRUE(text.contains("GOODS RECEIPT NOTES")) << text.toStdString();
    EXPECT_TRUE(text.contains(": GRN/2025/03/0007"));
    // The gap between columns comes out as some number of spaces, so the pattern allows any run of
    // white space.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\s+Hex bolt M8\\s+1,000.00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("2\\s+Washer\\s+250.50"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("SUB-TOTAL\\s+1,250.50"))));

    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), { path("note.pdf") });
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QString embedded = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(embedded.contains("LiberationSans-Bold"))
        << "Arial is drawn with Liberation Sans: " << embedded.toStdString();
}

TEST_F(LirkReportCommand, ALongNoteIsCutOntoSheetsOfItsPaper)
{
    QByteArray lines = R"({"master":{"grn_no":"G1"},"details":[)";
    // Writes the separating comma before each line except the first.
    for (int i = 1; i <= 1000; ++i)
        lines += QStringLiteral("%1{\"item_name\":\"Item %2\",\"total\":1}").arg(i > 1 ? "," : "").arg(i).toUtf8();
    writeFile("note.json", lines + "]}");
    ASSERT_EQ(run(noteArguments("long.pdf")), 0) << m_stderr.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { path("long.pdf") });
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(facts);
    ASSERT_TRUE(pages.hasMatch()) << facts.toStdString();
    // Below an 8 mm column header, 182 mm are left, or 36 lines a sheet; 1000 lines then take 28
    // sheets. The limit of 25 leaves some slack.
    EXPECT_GE(pages.captured(1).toInt(), 25) << "a thousand lines of 5 mm on sheets of 190 mm";
    // A4 landscape is 297 by 210 mm, or about 841.9 by 595.3 points; the pattern takes the width
    // rounded either way.
    EXPECT_TRUE(facts.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595"))))
        << facts.toStdString();
    const QString text = PdfText(path("long.pdf"));
    // The last line and the total after it must both be there, so a cut that drops the end is
    // caught.
    EXPECT_TRUE(text.contains("Item 1000"));
    EXPECT_TRUE(text.contains("SUB-TOTAL"));
}

// The kinds it writes are the registered ones, picked by the output's suffix.
TEST_F(LirkReportCommand, WritesEveryOutputKind)
{
    for (const lirk::report::SheetWriterKind& kind : lirk::report::SheetWriterKinds()) {
        // The suffix is put in upper case to show that the kind is picked whatever the case. The
        // byte array is named because its constData() is used again below.
        const QByteArray out = ("note" + kind.suffix.toUpper()).toUtf8();
        ASSERT_EQ(run(noteArguments(out.constData())), 0) << out.constData() << ": " << m_stderr.toStdString();
        EXPECT_GT(QFile(path(out.constData())).size(), 0) << out.constData();
    }
    ASSERT_EQ(run(noteArguments("note.csv")), 0) << m_stderr.toStdString();
    QFile csv(path("note.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // As data, a CSV has headings and rows but neither title nor sub-total. Numbers keep their two
    // decimals and lose the grouping, 1000.00 rather than 1,000.00.
    EXPECT_EQ(csv.readAll(), "No.,Item Name,Total\r\n1,Hex bolt M8,1000.00\r\n2,Washer,250.50\r\n");
}

// A spreadsheet is written as printed and a CSV as data unless --flat or --as-printed says
// otherwise.
TEST_F(LirkReportCommand, FlatAndAsPrintedPickTheForm)
{
    ASSERT_EQ(run(noteArguments("printed.xlsx")), 0) << m_stderr.toStdString();
    const reporttest::XlsxSheet printed = reporttest::ReadXlsx(path("printed.xlsx"));
    // Title and sub-total exist only in the printed form, so finding them tells the two forms
    // apart.
    EXPECT_FALSE(printed.find("GOODS RECEIPT NOTES").isEmpty());
    EXPECT_FALSE(printed.find("SUB-TOTAL").isEmpty());

    ASSERT_EQ(run(noteArguments("flat.xlsx") << "--flat"), 0) << m_stderr.toStdString();
    const reporttest::XlsxSheet flat = reporttest::ReadXlsx(path("flat.xlsx"));
    EXPECT_EQ(QStringList({ flat.text("A1"), flat.text("B1"), flat.text("C1") }),
        QStringList({ "No.", "Item Name", "Total" }));
    // Row 1 holds the headings, so the second record is in row 3.
    EXPECT_EQ(flat.text("B3"), "Washer");
    EXPECT_EQ(flat.rowCount, 3) << "no title, no totals";

    ASSERT_EQ(run(noteArguments("printed.csv") << "--as-printed"), 0) << m_stderr.toStdString();
    const QList<QStringList> lines = reporttest::ReadCsv(path("printed.csv"));
    ASSERT_FALSE(lines.isEmpty());
    // Unlike the plain CSV, this one ends with the sub-total, again without grouping: 1250.50.
    EXPECT_TRUE(lines.last().contains(QStringLiteral("SUB-TOTAL")) && lines.last().contains(QStringLiteral("1250.50")))
        << lines.last().join(u',').toStdString();
}

TEST_F(LirkReportCommand, ErrorsNameTheFileAndLine)
{
    // Exit code 1 means the template or the data is wrong, 2 that the command line is. A message
    // carries a line number where the fault has a place in a file; a missing member does not,
    // since that JSON parses.
    const struct {
        const char* name;
        const char* templateText; // empty: the good template
        const char* json; // empty: the good document
        QStringList extra;
        int exitCode;
        const char* message; // %1 is the temporary folder
    } cases[] = {
        { "templateError", "<report version=\"1\">\n<page/>\n<band kind=\"master\" height=\"5\"/>\n</report>", "", {},
            1, "%1/grn.fr3:3: a master band needs a dataset" },
        { "jsonError", "", "{\n  \"master\": {\"grn_no\": \"G\"},\n  \"details\": [ {\"total\": } ]\n}", {}, 1,
            "%1/note.json:3: not JSON" },
        { "missingMember", "", "{\"master\": {}}", {}, 1, "%1/note.json: the object has no member \"details\"" },
        { "unknownField", "", "{\"master\":{\"grn_no\":\"G\"},\"details\":[{\"item_name\":\"x\"}]}", {}, 1,
            "%1/grn.fr3:18: data set \"fdsDet\" has no field \"total\"" },
        { "unknownOutput", "", "", { "--out", "x.docx" }, 2, "the output is a .pdf, .xlsx, .csv or .png file" },
        { "unknownOption", "", "", { "--colour" }, 2, "unknown option --colour" },
        { "flatPdf", "", "", { "--flat" }, 2, "x.pdf: --flat takes a .xlsx or .csv output" },
        { "bothForms", "", "", { "--flat", "--as-printed" }, 2, "--flat and --as-printed exclude each other" },
    };
    for (const auto& c : cases) {
        // Both files are rewritten for each case, or the broken one from the case before would
        // still be there.
        writeFile("grn.fr3", *c.templateText ? QByteArray(c.templateText) : QByteArray(kNote));
        writeFile("note.json", *c.json ? QByteArray(c.json) : QByteArray(kDocument));
        // The extra options come after "--out x.pdf", so in the unknownOutput case the second
        // --out is the one that counts.
        EXPECT_EQ(run(noteArguments("x.pdf") + c.extra), c.exitCode) << c.name;
        EXPECT_TRUE(m_stderr.contains(QString::fromUtf8(c.message).arg(m_dir.path())))
            << c.name << ": " << m_stderr.toStdString();
    }
    // With no arguments at all the program prints its usage and reports a command line error.
    EXPECT_EQ(run({}), 2);
    EXPECT_TRUE(m_stderr.contains("usage: lirk-report TEMPLATE"));
}
