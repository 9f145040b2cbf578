// Reading templates: what a valid one becomes, and every kind of error named with its line.
#include "host/report/TemplateLoader.h"

#include "tests/host/report/ReportFixture.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace lirk::report;
using namespace reporttest;

namespace {

// The closing tag is left off, so a body put after this has to end with </report>. Three newlines
// make the body's first line number 4 of the document. A4 on its side is 297 x 210 mm; less 10 mm
// on all four sides it prints 277 x 190 mm, and the size errors below are worked out from those
// two numbers.
const char kHead[] = "<?xml version=\"1.0\"?>\n"
                     "<report version=\"1\">\n"
                     "  <page paper=\"A4\" orientation=\"landscape\" margins=\"10\"/>\n";

// One broken template body and the error it must give.
struct ErrorCase {
    const char* name;
    const char* body; // after kHead, which takes lines 1 to 3
    // Counted in the whole document: 4 is the body's first line, 5 its second.
    int line;
    // A fragment to be found somewhere in the message, so the rest of the wording may change
    // without touching the case.
    const char* message;
};

QString Document(const char* body)
{
    return QString::fromUtf8(kHead) + QString::fromUtf8(body);
}

} // namespace

TEST(TemplateLoader, ReadsPageBandsAndItems)
{
    const auto report = LoadOrFail(QStringLiteral(R"(<?xml version="1.0"?>
<report version="1" title="Notes" font="Arial" font-size="9">
  <page paper="A4" orientation="landscape" margins="10 12 10 8" grows="true"/>
  <band kind="title" name="ReportTitle1" height="27">
    <text name="memTitle" x="197" y="2" width="80" height="10" font-size="14" bold="true" align="right vcenter">GOODS RECEIPT NOTES</text>
    <picture x="1" y="1" width="33" height="16" field='fdsHeader."cust_logo"'/>
    <frame x="194" y="12" width="83" height="10" sides="left bottom"/>
    <line x1="0" y1="26" x2="277" y2="26" line-width="0.5"/>
  </band>
  <band kind="column-header" height="8">
    <text x="0" y="0" width="9" height="8" frame="all" align="center" italic="true" underline="true">No.</text>
  </band>
  <band kind="master" name="MasterData1" dataset="fdsDet" height="5" stretch="true">
    <text x="0" y="0" width="9" height="5" frame="all" align="hcenter" padding="0.5">[Line]</text>
    <text x="9" y="0" width="19" height="5" grow="false" wrap="false" format="%2.2n">[fdsDet."qty"]</text>
  </band>
</report>
)"));
    EXPECT_EQ(report.title, "Notes");
    // A4 is 210 x 297 mm upright; landscape has already swapped the two sides in paperMm, so a
    // reader of it must not swap them again.
    EXPECT_EQ(report.page.paperMm, QSizeF(297, 210));
    EXPECT_TRUE(report.page.landscape);
    // Four margins are read as left, top, right, bottom. The printable area follows from them: 297
    // - 10 - 10 = 277 mm across and 210 - 12 - 8 = 190 mm down.
    EXPECT_EQ(report.page.marginsMm, QMarginsF(10, 12, 10, 8));
    EXPECT_EQ(report.page.printableMm(), QSizeF(277, 190));
    // The checks below index into the bands, so a wrong count has to stop the test here instead of
    // reading past the end.
    ASSERT_EQ(report.bands.size(), 3u);

    const Band& title = report.bands[0];
    EXPECT_EQ(title.kind, BandKind::ReportTitle);
    EXPECT_EQ(title.heightMm, 27.0);
    EXPECT_EQ(title.sourceLine, 4);
    ASSERT_EQ(title.items.size(), 4u);
    const TemplateItem& heading = title.items[0];
    EXPECT_EQ(heading.kind, ItemKind::Text);
    EXPECT_EQ(heading.name, "memTitle");
    EXPECT_EQ(heading.rectMm, QRectF(197, 2, 80, 10));
    // The family comes from the report's font attribute, while the text's own font-size of 14
    // replaces the report's 9.
    EXPECT_EQ(heading.font, (FontStyle { "Arial", 14.0, true, false, false }));
    EXPECT_EQ(heading.alignment, int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(heading.text.source, "GOODS RECEIPT NOTES");
    EXPECT_EQ(heading.sourceLine, 5);
    EXPECT_EQ(title.items[1].kind, ItemKind::Picture);
    // The field attribute is split at the dot into data set and field name, and the quotes round
    // the field name are dropped.
    EXPECT_EQ(title.items[1].pictureDataSet, "fdsHeader");
    EXPECT_EQ(title.items[1].pictureField, "cust_logo");
    // A frame lists its edges in sides and a text in frame; both end up in the same frame flags.
    EXPECT_EQ(title.items[2].frame, FrameLeft | FrameBottom);
    EXPECT_EQ(title.items[3].kind, ItemKind::Line);
    // A line has no width or height of its own: its two ends become opposite corners of the
    // rectangle, here 277 mm wide and 0 mm high. Its end at 277 also shows that an item may reach
    // the edge of the printable width exactly.
    EXPECT_EQ(title.items[3].rectMm, QRectF(QPointF(0, 26), QPointF(277, 26)));
    EXPECT_EQ(title.items[3].lineWidthMm, 0.5);

    const TemplateItem& caption = report.bands[1].items[0];
    EXPECT_EQ(caption.font, (FontStyle { "Arial", 9.0, false, true, true })) << "the report's default size";
    EXPECT_EQ(caption.frame, FrameAll);
    // A plain "center" centres both ways, unlike "hcenter", which the master band's text uses.
    EXPECT_EQ(caption.alignment, int(Qt::AlignCenter));

    const Band& rows = report.bands[2];
    EXPECT_EQ(rows.kind, BandKind::MasterData);
    EXPECT_EQ(rows.dataSet, "fdsDet");
    EXPECT_TRUE(rows.stretches);
    EXPECT_TRUE(rows.items[0].grows) << "a stretching band's texts grow unless told not to";
    // One padding value stands for all four sides.
    EXPECT_EQ(rows.items[0].paddingMm, QMarginsF(0.5, 0.5, 0.5, 0.5));
    EXPECT_FALSE(rows.items[1].grows);
    EXPECT_FALSE(rows.items[1].wordWrap);
    EXPECT_EQ(rows.items[1].format, "%2.2n");
    // The name is written MasterData1 in the template, so the lookup ignores case. Comparing
    // addresses also checks that the result points into the report's own bands and is not a copy.
    EXPECT_EQ(report.findBand("masterdata1"), &rows);
}

TEST(TemplateLoader, PaperSizesAndOrientation)
{
    // Paper names are read without regard to case. Landscape turns a named paper, A4 becoming 297
    // x 210, but a paper given by width and height keeps them as written: 100 x 150 stays 100 x
    // 150.
    const struct {
        const char* page;
        QSizeF paper;
    } cases[] = {
        { R"(<page paper="A4"/>)", { 210, 297 } },
        { R"(<page paper="a4" orientation="landscape"/>)", { 297, 210 } },
        { R"(<page paper="Letter"/>)", { 215.9, 279.4 } },
        { R"(<page paper-width="100" paper-height="150" orientation="landscape"/>)", { 100, 150 } },
    };
    for (const auto& c : cases) {
        // A report holding just a page and no bands is accepted, so these cases need nothing more.
        const auto report
            = LoadOrFail(QStringLiteral("<report version=\"1\">%1</report>").arg(QString::fromUtf8(c.page)));
        EXPECT_EQ(report.page.paperMm, c.paper) << c.page;
    }
}

TEST(TemplateLoader, NamesFileLineAndWhatIsWrong)
{
    // The size cases by their numbers: a text at 270 and 9 wide ends at 279, past 277. A frame at
    // 2 and 5 high ends at 7 in a 5 mm band. A 50 mm page header leaves 190 - 50 = 140 for a band
    // of 150. A 100 mm page header leaves 90; a column header of 85 and a row of 10 would each
    // fit, but they must share a sheet and take 95. Header and footer of 100 each take 200 of 190.
    const ErrorCase cases[] = {
        { "notXml", "  <band kind=\"title\" height=\"5\">\n</report>\n", 5, "not well formed" },
        { "unknownElement", "  <bandx kind=\"title\" height=\"5\"/>\n</report>\n", 4, "unknown element <bandx>" },
        { "unknownAttribute", "  <band kind=\"title\" heigth=\"5\"/>\n</report>\n", 4, "unknown attribute \"heigth\"" },
        { "unknownBandKind", "  <band kind=\"footer\" height=\"5\"/>\n</report>\n", 4, "unknown band kind \"footer\"" },
        { "bandWithoutHeight", "  <band kind=\"title\"/>\n</report>\n", 4, "needs a height" },
        { "dataBandWithoutDataSet", "  <band kind=\"master\" height=\"5\"/>\n</report>\n", 4, "needs a dataset" },
        { "notANumber",
            "  <band kind=\"title\" height=\"5\">\n    <text x=\"1,5\" y=\"0\" width=\"9\" height=\"5\">a</text>\n  "
            "</band>\n</report>\n",
            5, "x=\"1,5\" is not a number" },
        { "textWithoutWidth",
            "  <band kind=\"title\" height=\"5\">\n    <text x=\"0\" y=\"0\" height=\"5\">a</text>\n  "
            "</band>\n</report>\n",
            5, "needs a width" },
        { "pastPrintableWidth",
            "  <band kind=\"title\" height=\"5\">\n    <text x=\"270\" y=\"0\" width=\"9\" height=\"5\">a</text>\n  "
            "</band>\n</report>\n",
            5, "reaches 279 mm across; the page prints 277 mm" },
        { "belowItsBand",
            "  <band kind=\"title\" height=\"5\">\n    <frame x=\"0\" y=\"2\" width=\"9\" height=\"5\"/>\n  "
            "</band>\n</report>\n",
            5, "its band is 5 mm high" },
        { "badAlignment",
            "  <band kind=\"title\" height=\"5\">\n    <text x=\"0\" y=\"0\" width=\"9\" height=\"5\" "
            "align=\"middle\">a</text>\n  </band>\n</report>\n",
            5, "unknown alignment \"middle\"" },
        { "twoAlignments",
            "  <band kind=\"title\" height=\"5\">\n    <text x=\"0\" y=\"0\" width=\"9\" height=\"5\" align=\"left "
            "right\">a</text>\n  </band>\n</report>\n",
            5, "two horizontal" },
        { "badFrameSide",
            "  <band kind=\"title\" height=\"5\">\n    <text x=\"0\" y=\"0\" width=\"9\" height=\"5\" "
            "frame=\"around\">a</text>\n  </band>\n</report>\n",
            5, "unknown frame side \"around\"" },
        { "badBoolean",
            "  <band kind=\"title\" height=\"5\">\n    <text x=\"0\" y=\"0\" width=\"9\" height=\"5\" "
            "bold=\"yes\">a</text>\n  </band>\n</report>\n",
            5, "bold is true or false" },
        { "badNumberFormat",
            "  <band kind=\"title\" height=\"5\">\n    <text x=\"0\" y=\"0\" width=\"9\" height=\"5\" "
            "format=\"%2.2x\">a</text>\n  </band>\n</report>\n",
            5, "unknown number format" },
        { "badExpression",
            "  <band kind=\"title\" height=\"5\">\n    <text x=\"0\" y=\"0\" width=\"9\" "
            "height=\"5\">[fdsData.\"grn_no\"</text>\n  </band>\n</report>\n",
            5, "is not closed" },
        { "elementInText",
            "  <band kind=\"title\" height=\"5\">\n    <text x=\"0\" y=\"0\" width=\"9\" height=\"5\">a<b/></text>\n  "
            "</band>\n</report>\n",
            5, "holds text only" },
        { "pictureWithoutField",
            "  <band kind=\"title\" height=\"5\">\n    <picture x=\"0\" y=\"0\" width=\"9\" height=\"5\"/>\n  "
            "</band>\n</report>\n",
            5, "needs field=" },
        { "sumOfUnknownBand",
            "  <band kind=\"master\" name=\"MasterData1\" dataset=\"d\" height=\"5\"/>\n  <band kind=\"summary\" "
            "height=\"5\">\n    <text x=\"0\" y=\"0\" width=\"9\" height=\"5\">[SUM(d.\"t\",MasterData2)]</text>\n  "
            "</band>\n</report>\n",
            6, "no master or detail band of that name" },
        { "sumOfNonDataBand",
            "  <band kind=\"summary\" name=\"Summary1\" height=\"5\">\n    <text x=\"0\" y=\"0\" width=\"9\" "
            "height=\"5\">[SUM(d.\"t\",Summary1)]</text>\n  </band>\n</report>\n",
            5, "no master or detail band" },
        { "duplicateBandName",
            "  <band kind=\"title\" name=\"B\" height=\"5\"/>\n  <band kind=\"summary\" name=\"B\" "
            "height=\"5\"/>\n</report>\n",
            5, "a second band named \"B\"" },
        { "detailWithoutMaster", "  <band kind=\"detail\" dataset=\"d\" height=\"5\"/>\n</report>\n", 4,
            "needs a master band before it" },
        { "detailAfterTheSummary",
            "  <band kind=\"master\" dataset=\"d\" height=\"5\"/>\n  <band kind=\"summary\" height=\"5\"/>\n  "
            "<band kind=\"detail\" dataset=\"d\" height=\"5\"/>\n</report>\n",
            6, "needs a master band before it" },
        { "strayColumnHeader",
            "  <band kind=\"column-header\" height=\"5\"/>\n  <band kind=\"summary\" height=\"5\"/>\n</report>\n", 4,
            "must come right before a master or detail band" },
        { "bandTallerThanSheet",
            "  <band kind=\"page-header\" height=\"50\"/>\n  <band kind=\"summary\" height=\"150\"/>\n</report>\n", 5,
            "a sheet holds 140 mm" },
        { "columnHeaderAndRowTallerThanSheet",
            "  <band kind=\"page-header\" height=\"100\"/>\n  <band kind=\"column-header\" height=\"85\"/>\n  <band "
            "kind=\"master\" dataset=\"d\" height=\"10\"/>\n</report>\n",
            5, "take 95 mm; with the page header and footer a sheet holds 90 mm" },
        { "headerAndFooterFillTheSheet",
            "  <band kind=\"page-header\" height=\"100\"/>\n  <band kind=\"page-footer\" height=\"100\"/>\n</report>\n",
            4, "the page headers and footers take 200 mm; a sheet holds 190 mm" },
        { "unknownSymbology",
            "  <band kind=\"title\" height=\"5\">\n    <barcode x=\"0\" y=\"0\" width=\"50\" height=\"5\" "
            "symbology=\"ean13\">1</barcode>\n  </band>\n</report>\n",
            5, "symbology \"ean13\" is not code128 or gs1-128" },
        { "secondPage", "  <page paper=\"A4\"/>\n</report>\n", 4, "a second <page>" },
    };
    for (const ErrorCase& c : cases) {
        // The name passed to parse is a label for the error; the template itself comes from the
        // bytes, so no such file has to exist.
        TemplateError error;
        EXPECT_FALSE(TemplateLoader::parse(Document(c.body).toUtf8(), QStringLiteral("reports/x.fr3"), &error))
            << c.name;
        EXPECT_EQ(error.fileName, "reports/x.fr3") << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.toString().toStdString();
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << error.toString().toStdString();
        // The printed form is file, line, then message, parted by colons, so the place can be read
        // straight from the text.
        EXPECT_TRUE(error.toString().startsWith(QStringLiteral("reports/x.fr3:%1: ").arg(c.line))) << c.name;
    }
}

// The loader reads a kind by the name the engine's table gives it, for every kind there is.
TEST(TemplateLoader, EveryBandKindLoadsByItsName)
{
    // The order is part of the test: a column header must come right before a master or detail
    // band, and a detail band needs a master before it. Shuffling the entries makes the template
    // fail to load. The attributes start with a space because they are pasted straight after the
    // kind.
    const struct {
        BandKind kind;
        const char* attributes;
    } bands[] = {
        { BandKind::ReportTitle, "" },
        { BandKind::PageHeader, "" },
        { BandKind::GroupHeader, R"( condition='d."g"')" },
        { BandKind::ColumnHeader, "" },
        { BandKind::MasterData, R"( dataset="d")" },
        { BandKind::DetailData, R"( dataset="e")" },
        { BandKind::GroupFooter, "" },
        { BandKind::ReportSummary, "" },
        { BandKind::PageFooter, "" },
    };
    QString body;
    for (const auto& band : bands) {
        // The name is taken from the engine's own table and not typed here, so the loader and the
        // table cannot drift apart unnoticed.
        body += QStringLiteral("  <band kind=\"%1\"%2 height=\"5\"/>\n")
                    .arg(QLatin1String(BandTraitsOf(band.kind).name), QLatin1String(band.attributes));
    }
    const auto report = LoadOrFail(QString::fromUtf8(kHead) + body + QStringLiteral("</report>\n"));
    ASSERT_EQ(report.bands.size(), std::size(bands));
    for (size_t i = 0; i < std::size(bands); ++i)
        EXPECT_EQ(report.bands[i].kind, bands[i].kind) << BandTraitsOf(bands[i].kind).name;
    // The check the other way round: a kind added to the engine's table fails here until it gets
    // an entry in bands above.
    for (const BandKindTraits& traits : kBandKinds) {
        EXPECT_TRUE(
            std::any_of(std::begin(bands), std::end(bands), [&](const auto& b) { return b.kind == traits.kind; }))
            << traits.name << " is missing from this template";
    }

    // Near misses: a band kind has to match exactly, capitals and hyphen included, unlike a paper
    // name.
    for (const char* name : { "footer", "Master", "master-data", "page header" }) {
        TemplateError error;
        // The placeholder is filled after the head has been put in front, which works because the
        // head holds no percent sign.
        const QString xml = Document("  <band kind=\"%1\" height=\"5\"/>\n</report>\n").arg(QLatin1String(name));
        EXPECT_FALSE(TemplateLoader::parse(xml.toUtf8(), QStringLiteral("x.fr3"), &error)) << name;
        EXPECT_EQ(error.line, 4) << name;
        // Compared whole, not by a fragment, so a new kind or another order in the list of names
        // changes this text too.
        EXPECT_EQ(error.message,
            QStringLiteral("unknown band kind \"%1\" (title, page-header, column-header, master, detail, summary, "
                           "page-footer, group-header, group-footer)")
                .arg(QLatin1String(name)));
    }
}

TEST(TemplateLoader, RefusesBadRootsPagesAndVersions)
{
    const struct {
        const char* xml;
        int line;
        const char* message;
    } cases[] = {
        { "<layout version=\"1\"/>", 1, "starts with <report>" },
        { "<report/>", 1, "needs version=\"1\"" },
        { "<report version=\"2\"/>", 1, "version \"2\" is not known" },
        { "<report version=\"1\">\n</report>", 1, "has no <page>" },
        { "<report version=\"1\">\n<page paper=\"B7\"/></report>", 2, "unknown paper \"B7\"" },
        { "<report version=\"1\">\n<page orientation=\"sideways\"/></report>", 2, "portrait or landscape" },
        { "<report version=\"1\">\n<page margins=\"1 2\"/></report>", 2, "one value or four" },
        { "<report version=\"1\">\n<page paper=\"A5\" margins=\"80\"/></report>", 2, "no room" },
        { "", 1, "not well formed" },
    };
    for (const auto& c : cases) {
        TemplateError error;
        EXPECT_FALSE(TemplateLoader::parse(QByteArray(c.xml), QStringLiteral("x.fr3"), &error)) << c.xml;
        EXPECT_EQ(error.line, c.line) << c.xml << ": " << error.toString().toStdString();
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message)))
            << c.xml << ": " << error.toString().toStdString();
    }
}

TEST(TemplateLoader, AMissingFileIsNamed)
{
    TemplateError error;
    EXPECT_FALSE(TemplateLoader::loadFile(QStringLiteral("/nonexistent/grn.fr3"), &error));
    // No line was read, so the line is 0, and the printed form then leaves the number out: the
    // message follows the file name directly.
    EXPECT_EQ(error.line, 0);
    EXPECT_TRUE(error.toString().startsWith("/nonexistent/grn.fr3: cannot read the template"))
        << error.toString().toStdString();
}

// The example in reports/README.md is what authors copy: it must load and lay out.
TEST(TemplateLoader, TheDocumentedExampleLoads)
{
    // LIRK_SOURCE_DIR has to be a string literal set by the build, since it is joined to the path
    // at compile time. The file is read from the source tree when the test runs.
    QFile readme(QStringLiteral(LIRK_SOURCE_DIR "/reports/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("```xml\n"));
    ASSERT_GE(start, 0);
    // The search starts 7 characters on, the length of the opening fence with its newline; from
    // start itself it would find the opening fence again. What lies between the two is the first
    // XML example in the file.
    const qsizetype end = text.indexOf(QStringLiteral("```"), start + 7);
    const auto report = LoadOrFail(text.mid(start + 7, end - start - 7));
    // Adding a band to the documented example, or taking one away, means changing this count.
    EXPECT_EQ(report.bands.size(), 4u);
}
