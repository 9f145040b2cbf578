// The band engine's display list: where each item lands, what each cell prints.
#include "host/data/TRecordSet.h"
#include "host/report/RecordSetDataSource.h"
#include "tests/host/report/ReportFixture.h"
#include "tests/support/PrintTo.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace lirk::report;
using namespace reporttest;

namespace {

// The detail-list shape in small: title, headings, rows, grand total.
const char kList[] = R"(<?xml version="1.0"?>
<report version="1">
  <page paper="A4" orientation="landscape" margins="10"/>
  <band kind="title" height="20">
    <picture x="0" y="0" width="33" height="16" field='fdsHeader."cust_logo"'/>
    <text x="177" y="0" width="100" height="10" font-size="14" bold="true" align="right vcenter">LIST</text>
    <text name="memPeriods" x="177" y="10" width="100" height="6" align="right">period</text>
  </band>
  <band kind="page-header" height="7">
    <text x="0" y="0" width="9" height="7" frame="all" align="center">No.</text>
    <text x="9" y="0" width="60" height="7" frame="all" align="center">Item Name</text>
    <text x="69" y="0" width="24" height="7" frame="all" align="center">Qty</text>
    <text x="93" y="0" width="24" height="7" frame="all" align="center">Total</text>
  </band>
  <band kind="master" name="MasterData1" dataset="fdsDet" height="5" stretch="true">
    <text x="0" y="0" width="9" height="5" frame="all" align="hcenter">[Line]</text>
    <text x="9" y="0" width="60" height="5" frame="all">[fdsDet."item_name"]</text>
    <text x="69" y="0" width="24" height="5" frame="all" align="right" format="%2.2n">[fdsDet."qty"]</text>
    <text x="93" y="0" width="24" height="5" frame="all" align="right" format="%2.2n">[fdsDet."total"]</text>
  </band>
  <band kind="summary" height="5">
    <text x="0" y="0" width="93" height="5" frame="all" bold="true" align="right">Grand Total</text>
    <text x="93" y="0" width="24" height="5" frame="all" bold="true" align="right" format="%2.2n">[SUM(&lt;fdsDet."total"&gt;,MasterData1,2)]</text>
  </band>
</report>
)";

// Builds one detail row under the three field names the kList master band prints, so a row from
// here satisfies its item name, quantity and total cells.
QJsonObject Line(const char* name, double qty, double total)
{
    return { { "item_name", name }, { "qty", qty }, { "total", total } };
}

class BandEngineLayout : public ReportTest {
protected:
    // Returns data for both sets kList names. The totals are picked to be followed by eye: 1000 +
    // 250.5 + 0 gives a grand total of 1250.5. Tests that need other details call add again for
    // fdsDet, and the cell counts they expect rely on the later set replacing this one.
    DataSets threeRows()
    {
        DataSets data;
        data.add("fdsDet",
            JsonRows(QJsonDocument(QJsonArray { Line("Bolt", 12.5, 1000), Line("Nut", 3, 250.5), Line("Washer", 0, 0) })
                         .toJson()));
        // The title's picture reads cust_logo, so the field has to exist even when its value is
        // null. This set wraps its rows in a "data" member while fdsDet above is a bare array;
        // JsonRows is given both shapes.
        data.add("fdsHeader", JsonRows(R"({"data":[{"cust_logo":null}]})"));
        return data;
    }
};

} // namespace

// Follows the vertical cursor through the whole of kList. The title starts at the 10 mm margin,
// the headings at 10 + 20 = 30, the rows at 30 + 7 = 37 and the summary at 37 + 3 * 5 = 52.
// Changing a band height in kList moves the expectations for the bands below it.
TEST_F(BandEngineLayout, PlacesEveryBandBelowTheLastInsideTheMargins)
{
    const auto report = LoadOrFail(kList);
    const DataSets data = threeRows();
    const auto list = LayoutOrFail(report, data, englishOptions());
    ASSERT_EQ(list.sheets.size(), 1u);
    // The size is that of the whole sheet with the landscape swap applied; the margins are not
    // taken off it. They show up in the item positions instead.
    EXPECT_EQ(list.sheets[0].paperMm, QSizeF(297, 210));

    // title at the margin; headings under the 20 mm title; rows of 5 mm; summary last
    EXPECT_EQ(FindText(list, "LIST")->rectMm, QRectF(187, 10, 100, 10));
    EXPECT_EQ(FindText(list, "No.")->rectMm, QRectF(10, 30, 9, 7));
    // Item positions are relative to their band, so the left edge is the margin plus the item's x:
    // 10 + 93 = 103.
    EXPECT_EQ(FindText(list, "Total")->rectMm, QRectF(103, 30, 24, 7));
    const auto rows = TextsOf(list, BandKind::MasterData);
    // Three rows of four cells, in row order and then cell order; the index row * 4 + cell below
    // depends on that order. The assert stops the test before the loop could index past the end.
    ASSERT_EQ(rows.size(), 12u);
    for (int row = 0; row < 3; ++row) {
        for (int cell = 0; cell < 4; ++cell) {
            const DisplayItem* item = rows[size_t(row * 4 + cell)];
            EXPECT_DOUBLE_EQ(item->rectMm.top(), 37.0 + 5.0 * row) << "row " << row;
            EXPECT_DOUBLE_EQ(item->rectMm.height(), 5.0);
            // dataRow counts from 0, whereas the sheet number and the printed [Line] count from 1:
            // the row with dataRow 0 prints "1".
            EXPECT_EQ(item->dataRow, row);
            EXPECT_EQ(item->sheet, 1);
            EXPECT_EQ(item->frame, FrameAll);
        }
    }
    EXPECT_EQ(TextsIn(rows),
        QStringList({ "1", "Bolt", "12.50", "1,000.00", "2", "Nut", "3.00", "250.50", "3", "Washer", "0.00", "0.00" }));
    // The flags hold just what the template's align attribute names. No vertical flag is added
    // when the template gives none, so the comparison is for the exact value.
    EXPECT_EQ(rows[0]->alignment, int(Qt::AlignHCenter));
    EXPECT_EQ(rows[3]->alignment, int(Qt::AlignRight));
    EXPECT_EQ(FindText(list, "Grand Total")->rectMm, QRectF(10, 52, 93, 5));
    // The grand total is looked up by its printed text, which differs from the three row totals,
    // so the summary cell is the one found. FindText yields null when nothing matches, hence the
    // assert before the pointer is read.
    const DisplayItem* total = FindText(list, "1,250.50");
    ASSERT_TRUE(total);
    EXPECT_EQ(total->rectMm, QRectF(103, 52, 24, 5));
    EXPECT_TRUE(total->font.bold);
    // The cell carries the unformatted sum beside the text "1,250.50", with the decimals and the
    // grouping as separate values, so a reader of the item need not parse the localised text.
    EXPECT_EQ(total->number, 1250.5) << "an export keeps the number";
    EXPECT_EQ(total->decimals, 2);
    EXPECT_TRUE(total->grouped);
    // one band print per band: title, header, three rows, summary
    EXPECT_EQ(rows[0]->bandPrint, rows[3]->bandPrint);
    // Cells of one printed row share a bandPrint number and the next row gets the next number,
    // which lets a consumer put cells back into rows without comparing coordinates.
    EXPECT_EQ(rows[4]->bandPrint, rows[0]->bandPrint + 1);
}

// Lays out a one-cell title band for each case and compares the printed text, so that the format
// string, the locale and the rounding are tested together.
TEST_F(BandEngineLayout, NumbersFollowTheFormatAndTheLocale)
{
    // In these formats "n" groups the thousands and "f" does not: 1234.5 prints as "1234.50" under
    // %2.2f. The separators come from the locale, not from the format. A negative value that
    // rounds to zero loses its sign, so -0.001 prints "0.00", while -0.005 rounds to "-0.01" and
    // keeps it.
    const struct {
        const char* format;
        double value;
        QLocale locale;
        const char* text;
    } cases[] = {
        { "%2.2n", 12.5, QLocale(QLocale::English, QLocale::UnitedStates), "12.50" },
        { "%2.2n", 1234567.891, QLocale(QLocale::English, QLocale::UnitedStates), "1,234,567.89" },
        { "%2.2n", 1234567.891, QLocale(QLocale::German, QLocale::Germany), "1.234.567,89" },
        { "%2.2n", 1234.5, QLocale(QLocale::Indonesian, QLocale::Indonesia), "1.234,50" },
        { "%2.2n", -0.001, QLocale(QLocale::English, QLocale::UnitedStates), "0.00" },
        { "%2.2n", -0.005, QLocale(QLocale::English, QLocale::UnitedStates), "-0.01" },
        { "%2.2f", 1234.5, QLocale(QLocale::English, QLocale::UnitedStates), "1234.50" },
        { "%0.0n", 1234.4, QLocale(QLocale::English, QLocale::UnitedStates), "1,234" },
        { "", 1234.5, QLocale(QLocale::English, QLocale::UnitedStates), "1234.5" },
    };
    for (const auto& c : cases) {
        // The format goes in with a single arg call on purpose of its content: once "%2.2n" is in
        // the string, a second chained arg would take its "%2" for a placeholder and corrupt it.
        const auto report = LoadOrFail(QStringLiteral(R"(<report version="1"><page/>
            <band kind="title" height="5"><text x="0" y="0" width="50" height="5" format="%1">[d."v"]</text></band></report>)")
                                           .arg(QString::fromUtf8(c.format)));
        DataSets data;
        // A lone object, without an array around it, serves as a data set of one row, and the
        // title band reads its field from that row.
        data.add("d", JsonRows(QJsonDocument(QJsonObject { { "v", c.value } }).toJson()));
        ReportOptions options;
        options.locale = c.locale;
        const auto list = LayoutOrFail(report, data, options);
        const auto texts = TextsOf(list, BandKind::ReportTitle);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->text, QString::fromUtf8(c.text)) << c.format << " " << c.value;
    }
}

// Checks that a value holding just a date drops the time part of the format together with whatever
// joined it to the date, such as a space, a comma or the T, instead of printing midnight or stray
// letters.
TEST_F(BandEngineLayout, ADateWithoutTimePrintsNoTimeLetters)
{
    // The quoted 'at' stays although its letters look like part of a time format, because quoted
    // text is literal. With "dd/MM/yyyy, h:mm ap" the comma goes along with the time and leaves
    // "02/01/2027". The fifth case has a time in its value and prints both parts.
    const struct {
        const char* format;
        const char* value;
        const char* text;
    } cases[] = {
        { "dd/MM/yyyy HH:mm", "2027-01-02", "02/01/2027" },
        { "dd/MM/yyyy, h:mm ap", "2027-01-02", "02/01/2027" },
        { "yyyy-MM-ddTHH:mm:ss", "2027-01-02", "2027-01-02" },
        { "'at' dd/MM/yyyy", "2027-01-02", "at 02/01/2027" },
        { "dd/MM/yyyy HH:mm", "2027-01-02T09:05:00", "02/01/2027 09:05" },
        { "dd MMM yyyy", "2027-01-02", "02 Jan 2027" },
    };
    for (const auto& c : cases) {
        // The format attribute is in double quotes, so the case with the single-quoted 'at' can be
        // inserted without escaping.
        const auto report = LoadOrFail(QStringLiteral(R"(<report version="1"><page/>
            <band kind="title" height="5"><text x="0" y="0" width="50" height="5" format="%1">[d."v"]</text></band></report>)")
                                           .arg(QString::fromUtf8(c.format)));
        DataSets data;
        data.add("d", JsonRows(QJsonDocument(QJsonObject { { "v", QString::fromUtf8(c.value) } }).toJson()));
        // The English locale matters here for the month name: "dd MMM yyyy" has to give "02 Jan
        // 2027".
        const auto list = LayoutOrFail(report, data, englishOptions());
        const auto texts = TextsOf(list, BandKind::ReportTitle);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->text, QString::fromUtf8(c.text)) << c.format << " " << c.value;
    }
}

// The master band is declared with stretch="true", so its 5 mm height is a minimum: the tallest
// cell sets the height of the printed row, and the rows after it move down.
TEST_F(BandEngineLayout, ALongTextGrowsItsRowAndEveryCellOfIt)
{
    const auto report = LoadOrFail(kList);
    DataSets data = threeRows();
    // Replaces the three rows with two. The long name has to wrap in the 60 mm column, and the
    // short row after it shows where printing goes on.
    data.add("fdsDet",
        JsonRows(QJsonDocument(QJsonArray { Line("A name long enough to need three lines in a cell sixty millimetres "
                                                 "wide, which is what this one is about",
                                                1, 1),
                                   Line("Short", 1, 1) })
                     .toJson()));
    const auto list = LayoutOrFail(report, data, englishOptions());
    const auto rows = TextsOf(list, BandKind::MasterData);
    ASSERT_EQ(rows.size(), 8u);
    // Index 1 is the item name, the one cell of the first row whose text needs more than a line;
    // the others have to follow its height.
    const double grown = rows[1]->rectMm.height();
    // One line of 8 pt is about 2.82 mm, so three take 8.47 mm before the gaps. The test accepts a
    // range because the exact line height depends on the font in use.
    EXPECT_GT(grown, 9.0) << "three lines of 8 pt with their gaps";
    EXPECT_LT(grown, 14.0);
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_DOUBLE_EQ(rows[size_t(cell)]->rectMm.height(), grown) << "cell " << cell << " lines up";
    EXPECT_DOUBLE_EQ(rows[4]->rectMm.top(), rows[0]->rectMm.top() + grown) << "the next row starts below";
    // The growth belongs to the first row alone: the second starts again from the declared 5 mm.
    EXPECT_DOUBLE_EQ(rows[4]->rectMm.height(), 5.0);
}

// An empty detail set is valid input, unlike a missing one, which is an error. The page header and
// the summary still print, and SUM over no rows gives 0, formatted like any other total.
TEST_F(BandEngineLayout, NoRowsPrintsHeadingsAndAZeroTotal)
{
    const auto report = LoadOrFail(kList);
    DataSets data = threeRows();
    data.add("fdsDet", JsonRows(R"({"data":[]})"));
    const auto list = LayoutOrFail(report, data, englishOptions());
    EXPECT_TRUE(TextsOf(list, BandKind::MasterData).empty());
    EXPECT_TRUE(FindText(list, "No."));
    // With no detail rows, "0.00" can come from the summary cell alone; the band check below
    // confirms it.
    const DisplayItem* total = FindText(list, "0.00");
    ASSERT_TRUE(total);
    EXPECT_EQ(total->band, BandKind::ReportSummary);
    // 10 + 20 + 7 = 37, the place where the first row would have been: the absent rows leave no
    // gap.
    EXPECT_DOUBLE_EQ(total->rectMm.top(), 37.0) << "right under the headings";
}

// Covers what the caller supplies from outside the template: a text that replaces a named item's
// own, values for bracketed variables, and a picture from a data field. The bare page element also
// shows the default margins at work.
TEST_F(BandEngineLayout, ShellTextsPicturesAndVariables)
{
    const auto report = LoadOrFail(QStringLiteral(R"(<report version="1"><page/>
        <band kind="title" height="30">
          <text name="memPeriods" x="0" y="0" width="50" height="5">not set</text>
          <text x="0" y="5" width="50" height="5">By [who], sheet [Page]</text>
          <picture x="0" y="10" width="20" height="20" field='fdsHeader."cust_logo"'/>
        </band></report>)"));
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer has to be open for writing before the image can be saved into it; the encoded
    // bytes land in png.
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    DataSets data;
    // JSON holds no raw bytes, so the picture travels as base64 text, which the layout decodes
    // back into an image.
    data.add("fdsHeader",
        JsonRows(QJsonDocument(QJsonObject { { "cust_logo", QString::fromLatin1(png.toBase64()) } }).toJson()));
    ReportOptions options = englishOptions();
    // The key is the item's name attribute. Its text in the template, "not set", gives way to this
    // one.
    options.cellTexts.insert("memPeriods", "Period: March 2025");
    options.variables.insert("who", "Ana");
    const auto list = LayoutOrFail(report, data, options);
    EXPECT_TRUE(FindText(list, "Period: March 2025"));
    EXPECT_TRUE(FindText(list, "By Ana, sheet 1"));
    const auto items = list.allItems();
    const auto picture = std::find_if(items.begin(), items.end(), [](auto* i) { return i->kind == ItemKind::Picture; });
    ASSERT_NE(picture, items.end());
    // The item keeps the decoded image at its own 8 by 4 pixels; the 20 mm box in rectMm says how
    // large it prints. PNG is lossless, so the pixel colour below can be compared exactly.
    EXPECT_EQ((*picture)->picture.size(), QSize(8, 4));
    EXPECT_EQ((*picture)->picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ((*picture)->rectMm, QRectF(10, 20, 20, 20)) << "inside the default margins of 10 mm";
}

// A layout that lacks data fails as a whole and names the template line that asked for it, so that
// the template's author can find the spot.
TEST_F(BandEngineLayout, MissingDataIsNamedWithItsLine)
{
    const auto report = LoadOrFail(kList);
    const struct {
        const char* name;
        bool withDetail;
        const char* detailJson;
        int line;
        const char* message;
    } cases[] = {
        { "noDataSet", false, "", 15, "no data set \"fdsDet\" (given: fdsHeader)" },
        { "noField", true, R"({"data":[{"item_name":"x","qty":1}]})", 19,
            "data set \"fdsDet\" has no field \"total\"" },
    };
    for (const auto& c : cases) {
        DataSets data;
        data.add("fdsHeader", JsonRows(R"({"data":[{"cust_logo":null}]})"));
        if (c.withDetail)
            data.add("fdsDet", JsonRows(c.detailJson));
        QString error;
        // On failure layout returns an empty result and puts the message in error, in the form
        // template:line: message.
        EXPECT_FALSE(BandEngine::layout(report, data, englishOptions(), &error)) << c.name;
        EXPECT_EQ(error, QStringLiteral("test.fr3:%1: %2").arg(c.line).arg(QString::fromUtf8(c.message))) << c.name;
    }
    // The name in brackets is neither a data field nor a variable in the options. The text item
    // sits on the second line of this literal, hence the 2 in the message.
    const auto unset = LoadOrFail(QStringLiteral(R"(<report version="1"><page/>
        <band kind="title" height="5"><text x="0" y="0" width="50" height="5">[nothing]</text></band></report>)"));
    QString error;
    EXPECT_FALSE(BandEngine::layout(unset, DataSets {}, englishOptions(), &error));
    EXPECT_EQ(error, "test.fr3:2: [nothing] names no field and no value set for the report");
}

// Runs the same template on the host's own record set, to show that the engine prints it like JSON
// rows, nulls included.
TEST_F(BandEngineLayout, ReadsAHostRecordSet)
{
    // The fields are defined before Open and filled after it. The three names have to match those
    // the master band reads.
    lirk::TRecordSet lines;
    lines.AddField("item_name", lirk::TFieldType::String, 50);
    lines.AddField("qty", lirk::TFieldType::Float);
    lines.AddField("total", lirk::TFieldType::Currency);
    lines.Open();
    ASSERT_TRUE(lines.FillFromJson(
        R"([{"item_name":"Bolt","qty":12.5,"total":1000},{"item_name":null,"qty":null,"total":250.5}])"));
    DataSets data = threeRows();
    data.add("fdsDet", std::make_shared<RecordSetDataSource>(lines));
    const auto list = LayoutOrFail(LoadOrFail(kList), data, englishOptions());
    // A null prints as an empty cell, not as zero: the second row shows two empty texts, whereas a
    // real quantity of 0 in threeRows prints "0.00".
    EXPECT_EQ(TextsIn(TextsOf(list, BandKind::MasterData)),
        QStringList({ "1", "Bolt", "12.50", "1,000.00", "2", "", "", "250.50" }));
    // The Currency column adds up to 1000 + 250.5, the same total the JSON rows give.
    EXPECT_TRUE(FindText(list, "1,250.50"));
}
