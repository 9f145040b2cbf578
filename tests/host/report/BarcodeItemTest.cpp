// The barcode item: its bars in the display list, module by module, for data whose Code 128
// symbol is known; GS1-128 led by FNC1; data it cannot encode; what the exports write of it.
#include "host/report/BarcodeSymbol.h"
#include "host/report/CsvSheetWriter.h"
#include "host/report/SheetSink.h"
#include "tests/host/report/ReportFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace reporttest;

// "AB" in Code 128: Start B, A, B, the check symbol (104 + 33 + 2 * 34 = 205, mod 103 = 102), Stop.
constexpr const char* kAbModules = "11010010000"
                                   "10100011000"
                                   "10001011000"
                                   "11110101110"
                                   "1100011101011";

// Paints the bars onto a string of zeros, one character per module, giving the same notation as
// kAbModules. A bar with start 0 and width 2 sets the first two characters to 1. Starts count from
// the symbol's first module, without a quiet zone.
QString ModulesOf(const BarcodeSymbol& symbol)
{
    QString modules(symbol.modules, QLatin1Char('0'));
    for (const BarcodeSymbol::Bar& bar : symbol.bars)
        for (int i = 0; i < bar.width; ++i)
            modules[bar.start + i] = QLatin1Char('1');
    return modules;
}

// Makes a label of 100 by 50 mm with one barcode per row. The barcode's left edge is at margin 3 +
// x 5 = 8 mm. The placeholders are filled by number, not by position: the symbology goes to %1
// although %2 comes earlier in the text.
QString LabelTemplate(const QString& symbology, double width)
{
    return QStringLiteral(R"(<report version="1"><page paper-width="100" paper-height="50" margins="3"/>
        <band kind="master" dataset="d" height="30">
          <barcode x="5" y="2" width="%2" height="24" symbology="%1" font-size="8">[d."code"]</barcode>
        </band></report>)")
        .arg(symbology)
        .arg(width);
}

// Returns the first barcode in the list, or null if there is none. A test with several rows has to
// collect them itself. Callers keep the list in a local while they read the item.
const DisplayItem* BarcodeOf(const DisplayList& list)
{
    for (const DisplayItem* item : list.allItems())
        if (item->kind == ItemKind::Barcode)
            return item;
    return nullptr;
}

class BarcodeItem : public ReportTest { };

// Turns the laid-out bars back into modules and compares them with the known pattern, so that both
// the encoding and the scaling to millimetres are checked.
TEST_F(BarcodeItem, DrawsEveryModuleOfAKnownSymbolAtItsPlace)
{
    // 57 modules and 2 x 10 of quiet zone in 77 mm: modules of 1 mm, the symbol from 10 mm on.
    const auto report = LoadOrFail(LabelTemplate(QStringLiteral("code128"), 77));
    DataSets data;
    data.add("d", JsonRows(R"([{"code":"AB"}])"));
    const DisplayList list = LayoutOrFail(report, data, englishOptions());
    const DisplayItem* barcode = BarcodeOf(list);
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->text, "AB") << "its human-readable line";
    EXPECT_EQ(barcode->rectMm, QRectF(8, 5, 77, 24)) << "in the band, inside the margins";

    // 57 modules: four symbols of 11 and the Stop of 13.
    QString drawn(57, QLatin1Char('0'));
    for (const QRectF& bar : barcode->barsMm) {
        // Bars are placed relative to the item's box, not the sheet. Subtracting the 10 mm of
        // quiet zone makes the first module 0, and at 1 mm a module the result is the module's
        // index.
        const double start = bar.left() - 10.0;
        ASSERT_NEAR(start, std::round(start), 1e-9) << "bars start on a module";
        ASSERT_NEAR(bar.width(), std::round(bar.width()), 1e-9) << "bars are whole modules wide";
        // Rounding before the cast keeps a start such as 2.9999999 from being cut down to 2. The
        // asserts above have already shown that the values are whole within 1e-9.
        for (int m = int(std::round(start)); m < int(std::round(start + bar.width())); ++m)
            drawn[m] = QLatin1Char('1');
        EXPECT_DOUBLE_EQ(bar.top(), 0.0);
        // The text line takes 8 pt = 2.82 mm times 1.25, about 3.53 mm, which leaves the bars
        // about 20.47 of the 24 mm.
        EXPECT_NEAR(bar.height(), 24 - 8 * 25.4 / 72 * 1.25, 1e-9) << "the text line under the bars";
    }
    EXPECT_EQ(drawn, QLatin1String(kAbModules));
    EXPECT_EQ(barcode->barsMm.size(), 16u) << "three bars a symbol, four in Stop";
}

// The module width is the box width divided by 77, the 57 modules plus 20 of quiet zone, with 1 mm
// as its upper limit. 38.5 / 77 gives 0.5 mm; 88 / 77 would give 1.14 mm and is held at 1.
TEST_F(BarcodeItem, ANarrowBoxNarrowsTheModulesAndAWideOneStopsAtAMillimetre)
{
    const struct {
        double boxMm;
        double moduleMm;
    } cases[] = { { 38.5, 0.5 }, { 88, 1.0 } };
    for (const auto& c : cases) {
        const auto report = LoadOrFail(LabelTemplate(QStringLiteral("code128"), c.boxMm));
        DataSets data;
        data.add("d", JsonRows(R"([{"code":"AB"}])"));
        const DisplayList list = LayoutOrFail(report, data, englishOptions());
        const DisplayItem* barcode = BarcodeOf(list);
        ASSERT_NE(barcode, nullptr);
        ASSERT_FALSE(barcode->barsMm.empty());
        EXPECT_NEAR(barcode->barsMm.front().width(), 2 * c.moduleMm, 1e-9) << c.boxMm << ": Start B opens with 11";
        const double symbolMm = barcode->barsMm.back().right() - barcode->barsMm.front().left();
        // The pattern begins and ends with a bar, so the distance from the first bar's left to the
        // last bar's right is the full 57 modules.
        EXPECT_NEAR(symbolMm, 57 * c.moduleMm, 1e-9) << c.boxMm;
        // At 38.5 mm the margin is (38.5 - 28.5) / 2 = 5 mm, just the 10 quiet modules. At 88 mm
        // it is 15.5 mm, as the width left over goes to both sides.
        EXPECT_NEAR(barcode->barsMm.front().left(), (c.boxMm - symbolMm) / 2, 1e-9) << "centred";
    }
}

// Calls the encoder directly, with no template or layout, and reads the result symbol by symbol.
TEST(BarcodeSymbol, Gs1StartsWithFnc1AndSeparatesOnlyAfterAVariableValue)
{
    const QString fnc1 = QStringLiteral("11110101110");
    const BarcodeSymbol plain = EncodeBarcode(Symbology::Code128, QStringLiteral("AB"));
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(ModulesOf(plain), QLatin1String(kAbModules));

    // Start C, FNC1, then 01 04 01 ... in pairs: the GTIN needs no FNC1 after it, the lot does.
    const BarcodeSymbol gs1 = EncodeBarcode(Symbology::Gs1_128, QStringLiteral("(01)04012345000030(10)L1(37)5"));
    ASSERT_TRUE(gs1.ok()) << gs1.error.toStdString();
    const QString modules = ModulesOf(gs1);
    EXPECT_EQ(modules.left(11), QStringLiteral("11010011100")) << "Start C";
    EXPECT_EQ(modules.mid(11, 11), fnc1);
    int separators = 0;
    // Steps by 11, the width of one symbol, from after Start and the leading FNC1. It stops before
    // the check symbol because that one can have the very pattern of FNC1, as it does in
    // kAbModules, and would be counted as a separator.
    for (qsizetype at = 22; at + 11 <= modules.size() - 13 - 11; at += 11) // to the check symbol
        separators += modules.mid(at, 11) == fnc1 ? 1 : 0;
    EXPECT_EQ(separators, 1) << "one FNC1 after the lot, none after the GTIN";

    // Beside the data without identifiers, these include a space within a GS1 value and letters
    // outside ASCII. A failed encoding has to come back without bars, so that a caller has nothing
    // to draw by mistake.
    const struct {
        Symbology symbology;
        const char* data;
    } bad[] = {
        { Symbology::Gs1_128, "04012345000030" }, // no identifiers in parentheses
        { Symbology::Gs1_128, "(10)A B" },
        { Symbology::Code128, "Größe" },
        { Symbology::Code128, "" },
    };
    for (const auto& c : bad) {
        const BarcodeSymbol symbol = EncodeBarcode(c.symbology, QString::fromUtf8(c.data));
        EXPECT_FALSE(symbol.ok()) << c.data;
        EXPECT_TRUE(symbol.bars.empty()) << c.data;
    }
}

// One value that cannot be encoded does not fail the report: its item keeps the text and has no
// bars, while the label before it is drawn as usual.
TEST_F(BarcodeItem, DataItCannotEncodeLeavesTheTextAloneAndTheExportsWriteTheText)
{
    const auto report = LoadOrFail(LabelTemplate(QStringLiteral("gs1-128"), 77));
    DataSets data;
    data.add("d", JsonRows(R"([{"code":"(10)L-7(37)3"},{"code":"not GS1"}])"));
    const DisplayList list = LayoutOrFail(report, data, englishOptions());
    std::vector<const DisplayItem*> barcodes;
    for (const DisplayItem* item : list.allItems())
        if (item->kind == ItemKind::Barcode)
            barcodes.push_back(item);
    ASSERT_EQ(barcodes.size(), 2u);
    EXPECT_FALSE(barcodes[0]->barsMm.empty());
    EXPECT_TRUE(barcodes[1]->barsMm.empty()) << "no bars that would scan as something else";
    EXPECT_EQ(barcodes[1]->text, "not GS1");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("labels.csv"));
    // The export runs from an engine of its own over the same report and data; the display list
    // above is not used for it.
    BandEngine engine(report, data, englishOptions());
    CsvSheetWriter csv(path, SheetForm::Data);
    QString error;
    ASSERT_TRUE(WriteReport(engine, csv, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The export writes the data as it stands, parentheses included, whether or not it could be
    // encoded.
    EXPECT_TRUE(text.contains(QStringLiteral("(10)L-7(37)3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("not GS1"))) << text.toStdString();
}

} // namespace
