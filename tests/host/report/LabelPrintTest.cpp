// The labels template printed as a user prints it: lirk-report writes the PDF, pdftoppm
// rasterises it as a printer would, and zbarimg reads every label's barcode back as a
// scanner would: GS1-128 (FNC1 first) carrying the element string of its row.
#include "tests/support/PrintTo.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The FNC1 mark and the data are kept apart because a leading FNC1 reaches the test through the
// symbol's modifiers, not as a byte: plain Code 128 with the same text would give equal data but
// gs1 false.
struct Decoded {
    bool gs1 = false; // the symbol began with FNC1
    QByteArray data; // as the scanner hands it on: GS (0x1D) for each FNC1 after the first
};

QString RunProgram(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not start, so a missing tool fails
    // here under its own name. The failure does not stop the test; the caller goes on with
    // whatever output there is.
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

std::vector<Decoded> ReadBarcodes(const QString& png)
{
    const QString xml = RunProgram(
        QStringLiteral("zbarimg"), { QStringLiteral("--xml"), QStringLiteral("--nodbus"), QStringLiteral("-q"), png });
    std::vector<Decoded> found;
    // Capture 1 holds the attributes after the type, capture 2 the payload. A symbol of another
    // type, or one whose data is not base64, does not match and so counts as not found.
    static const QRegularExpression symbol(QStringLiteral("<symbol type='CODE-128'([^>]*)><data format='base64'[^>]*>"
                                                          "<!\\[CDATA\\[\\s*([^\\]\\s]*)\\s*\\]\\]>"));
    static const QRegularExpression modifiers(QStringLiteral("modifiers='([^']*)'"));
    for (auto it = symbol.globalMatch(xml); it.hasNext();) {
        const auto match = it.next();
        // Without a modifiers attribute the capture is empty, the split list lacks GS1 and gs1 is
        // false.
        found.push_back(
            { modifiers.match(match.captured(1)).captured(1).split(QLatin1Char(' ')).contains(QStringLiteral("GS1")),
                QByteArray::fromBase64(match.captured(2).toLatin1()) });
    }
    return found;
}

TEST(LabelPrint, EveryLabelsBarcodeScansAsTheElementStringOfItsLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rows = dir.filePath(QStringLiteral("labels.json"));
    {
        // Leaving the inner block closes the file, which flushes the rows to disk before
        // lirk-report opens them.
        QFile file(rows);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"([
          {"item_code":"STL-0042","item_name":"Steel plate 4 mm","prod_no":"L-0425","expiry_date":"2027-03-31",
           "qty":12,"uom_name":"PCS","gs1":"(01)04012345000030(17)270331(10)L-0425(37)12"},
          {"item_code":"BLT-0100","item_name":"Hex bolt M10","prod_no":"B7/2","expiry_date":null,
           "qty":1,"uom_name":"PCS","gs1":"(10)B7/2(37)1"}])");
    }
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    int exitCode = -1;
    const QString said = RunProgram(QStringLiteral(LIRK_REPORT_EXE),
        { QStringLiteral(LIRK_SOURCE_DIR "/reports/grn_labels.fr3"), QStringLiteral("--data"),
            QStringLiteral("fdsLabels=") + rows, QStringLiteral("--locale"), QStringLiteral("en_US"),
            QStringLiteral("--out"), pdf },
        &exitCode);
    ASSERT_EQ(exitCode, 0) << said.toStdString();

    const QString info = RunProgram(QStringLiteral("pdfinfo"), { pdf });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    // 100 x 50 mm: 283.46 x 141.73 points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+283(\\.\\d+)? x 14[12](\\.\\d+)?"))))
        << info.toStdString();

    // 300 dpi, a label printer's resolution: a module of 0.3 mm is three and a half dots.
    RunProgram(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf,
            dir.filePath(QStringLiteral("label")) });
    const QByteArray gs("\x1d");
    // (01) and (17) have fixed lengths, 14 and 6 digits, so the next element follows directly. The
    // lot under (10) varies in length and needs a GS before (37), which comes last and takes none.
    // Row 2 has no expiry date, so its string has no (17).
    const QByteArray expected[] = { "01040123450000301727033110L-0425" + gs + "3712", "10B7/2" + gs + "371" };
    for (int page = 1; page <= 2; ++page) {
        // pdftoppm pads page numbers to the width of the last one: two pages give label-1.png, ten
        // would give label-01.png.
        const std::vector<Decoded> found = ReadBarcodes(dir.filePath(QStringLiteral("label-%1.png").arg(page)));
        ASSERT_EQ(found.size(), 1u) << "label " << page;
        EXPECT_TRUE(found[0].gs1) << "label " << page << ": FNC1 first makes it GS1-128";
        EXPECT_EQ(found[0].data, expected[page - 1]) << "label " << page;
    }

    const QString text
        = RunProgram(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    // Values are looked for as the template formats them: 2027-03-31 prints as 31/03/2027, and qty
    // 12 with uom_name PCS as 12 PCS.
    for (const char* printed : { "STL-0042", "Steel plate 4 mm", "L-0425", "31/03/2027", "12 PCS",
             "(01)04012345000030(17)270331(10)L-0425(37)12", "(10)B7/2(37)1" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(printed))) << printed << " in\n" << text.toStdString();
}

} // namespace
