// Groups of a master band's rows: the group header before the first row of each group,
// the group footer after its last with sums that start again per group, a running sum
// that does not, the header kept with its first row at a sheet's foot, and the template
// errors of misplaced group bands.
#include "tests/host/report/ReportFixture.h"
#include "tests/support/PrintTo.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lirk::report;
using namespace reporttest;

namespace {

// The group footer prints two sums side by side: the first starts again in each group, the second,
// with the third argument 2, goes on through all groups. The summary repeats the running sum, so
// it must equal the second sum of the last footer. The heights matter too: the sheet-foot test
// below counts on 6 mm for the group header and 5 mm for each row and footer.
const char kGrouped[] = R"(<?xml version="1.0"?>
<report version="1">
  <page paper="A4" orientation="portrait" margins="10"/>
  <band kind="group-header" condition='fdsRows."project"' height="6">
    <text x="0" y="0" width="100" height="6">Project [fdsRows."project"]</text>
  </band>
  <band kind="master" name="MasterData1" dataset="fdsRows" height="5">
    <text x="0" y="0" width="10" height="5">[Line]</text>
    <text x="10" y="0" width="40" height="5" format="%2.2n">[fdsRows."total"]</text>
  </band>
  <band kind="group-footer" height="5">
    <text x="0" y="0" width="60" height="5" format="%2.2n">[fdsRows."project"] [SUM(fdsRows."total",MasterData1)]</text>
    <text x="60" y="0" width="60" height="5" format="%2.2n">[SUM(fdsRows."total",MasterData1,2)]</text>
  </band>
  <band kind="summary" height="5">
    <text x="0" y="0" width="60" height="5" format="%2.2n">[SUM(fdsRows."total",MasterData1,2)]</text>
  </band>
</report>
)";

class BandEngineGroups : public ReportTest {
protected:
    /// Every band print's texts joined with "|", in printing order.
    QStringList Printed(const QByteArray& rowsJson, const char* xml = kGrouped)
    {
        const ReportTemplate report = LoadOrFail(QString::fromUtf8(xml));
        DataSets data;
        // The name must match the dataset attribute and the field references in the template.
        data.add(QStringLiteral("fdsRows"), JsonRows(rowsJson));
        const DisplayList list = LayoutOrFail(report, data, englishOptions());
        QStringList prints;
        // Must differ from the number of the first band print; otherwise the first text would be
        // appended to the last entry of an empty list.
        int current = -1;
        for (const DisplayItem* item : list.allItems()) {
            if (item->kind != ItemKind::Text)
                continue;
            // Neighbouring texts with the same band print number become one entry, so the first
            // row's "1" and "1,000.00" give "1|1,000.00". This relies on the texts of one print
            // following each other in the list.
            if (item->bandPrint != current)
                prints << item->text;
            else
                prints.last() += QLatin1Char('|') + item->text;
            current = item->bandPrint;
        }
        return prints;
    }
};

TEST_F(BandEngineGroups, EachGroupGetsItsHeaderAndFooterWithItsOwnSubtotal)
{
    struct Case {
        const char* name;
        QByteArray rows;
        QStringList printed;
    };
    // In "two groups" A adds up to 1000 + 250.5 = 1,250.50; B then shows 0.00 for itself while the
    // running sum stays at 1,250.50. [Line] goes on across groups, so B's row is number 3. A null
    // project prints as nothing, leaving the blank after "Project" and before "3.00", yet its rows
    // still form a group. Without rows there is neither group header nor footer, only the summary
    // with 0.00.
    const Case cases[] = {
        { "two groups", R"([{"project":"A","total":1000},{"project":"A","total":250.5},{"project":"B","total":0}])",
            { "Project A", "1|1,000.00", "2|250.50", "A 1,250.50|1,250.50", "Project B", "3|0.00", "B 0.00|1,250.50",
                "1,250.50" } },
        { "one row", R"([{"project":"A","total":5}])", { "Project A", "1|5.00", "A 5.00|5.00", "5.00" } },
        { "every row its own group",
            R"([{"project":"A","total":1},{"project":"B","total":2},{"project":"C","total":3}])",
            { "Project A", "1|1.00", "A 1.00|1.00", "Project B", "2|2.00", "B 2.00|3.00", "Project C", "3|3.00",
                "C 3.00|6.00", "6.00" } },
        { "rows without a project form one group",
            R"([{"project":null,"total":1},{"project":null,"total":2},{"project":"A","total":4}])",
            { "Project ", "1|1.00", "2|2.00", " 3.00|3.00", "Project A", "3|4.00", "A 4.00|7.00", "7.00" } },
        { "no rows", "[]", { "0.00" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Printed(c.rows), c.printed);
    }
}

TEST_F(BandEngineGroups, AGroupHeaderIsNeverLeftAloneAtTheFootOfASheet)
{
    // A portrait sheet holds 277 mm: the first group's header, 52 rows and footer take
    // 6 + 260 + 5 = 271 mm, so the second group's header would fit the last 6 mm exactly
    // while its first row would not.
    const QByteArray rows = RowsJson(55, [](int i) {
        return QJsonObject { { "project", i <= 52 ? QStringLiteral("P1") : QStringLiteral("P2") }, { "total", i } };
    });
    const ReportTemplate report = LoadOrFail(QString::fromUtf8(kGrouped));
    DataSets data;
    data.add(QStringLiteral("fdsRows"), JsonRows(rows));
    const DisplayList list = LayoutOrFail(report, data, englishOptions());
    // Stops the test here if the count is wrong, since sheets[1] is read below. The second sheet
    // has ample room: header, three rows, footer and summary take 6 + 15 + 5 + 5 = 31 mm.
    ASSERT_EQ(list.sheets.size(), 2u);
    for (const Sheet& sheet : list.sheets) {
        const DisplayItem* last = nullptr;
        // Finds the lowest text on the sheet by its top edge; with >= the later of two texts at
        // the same height wins. Other kinds of item are passed over.
        for (const DisplayItem& item : sheet.items)
            if (item.kind == ItemKind::Text && (!last || item.rectMm.top() >= last->rectMm.top()))
                last = &item;
        ASSERT_NE(last, nullptr);
        EXPECT_NE(last->band, BandKind::GroupHeader) << "sheet " << sheet.number << " ends on a group header";
    }
    // The second group's header must open the new sheet, which shows that it moved along with its
    // first row instead of being dropped or printed late.
    EXPECT_EQ(list.sheets[1].items.front().text, QStringLiteral("Project P2"));
}

TEST(BandEngineGroupTemplates, MisplacedGroupBandsAreNamedWithTheirLine)
{
    const char head[] = "<?xml version=\"1.0\"?>\n<report version=\"1\">\n  <page paper=\"A4\"/>\n";
    const char master[] = "  <band kind=\"master\" name=\"M\" dataset=\"d\" height=\"5\"/>\n";
    struct Case {
        const char* name;
        QString body;
        int line;
        const char* message;
    };
    const QString header = QStringLiteral("  <band kind=\"group-header\" condition='d.\"k\"' height=\"5\"/>\n");
    const QString footer = QStringLiteral("  <band kind=\"group-footer\" height=\"5\"/>\n");
    const Case cases[] = {
        { "no condition", QStringLiteral("  <band kind=\"group-header\" height=\"5\"/>\n") + master, 4,
            "needs condition='ds.\"field\"'" },
        { "condition not a field",
            QStringLiteral("  <band kind=\"group-header\" condition=\"Line\" height=\"5\"/>\n") + master, 4,
            "needs condition='ds.\"field\"'" },
        { "condition on another band", QStringLiteral("  <band kind=\"title\" condition='d.\"k\"' height=\"5\"/>\n"), 4,
            "only a group-header band has a condition" },
        { "header without its master", header + "  <band kind=\"summary\" height=\"5\"/>\n", 4,
            "must come right before a master band" },
        { "header of another data set",
            QStringLiteral("  <band kind=\"group-header\" condition='e.\"k\"' height=\"5\"/>\n") + master, 4,
            "its master band reads \"d\"" },
        { "footer without a header", QString::fromLatin1(master) + footer, 5,
            "must follow a master band that has a group-header" },
        { "footer after no master", footer, 4, "must follow a master band that has a group-header" },
        { "two footers", header + master + footer + footer, 7, "must follow a master band that has a group-header" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh error for each case, so that a line or message from the case before cannot pass
        // for this one.
        TemplateError error;
        EXPECT_FALSE(TemplateLoader::parse(
            (QString::fromLatin1(head) + c.body + "</report>\n").toUtf8(), QStringLiteral("g.fr3"), &error));
        EXPECT_EQ(error.line, c.line) << error.toString().toStdString();
        // Only part of the message is compared, which leaves its other wording free to change.
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message))) << error.toString().toStdString();
    }
    // The counterpart that must load: the master need not be on the very next line after its group
    // header, as long as only a column header stands between them.
    TemplateError error;
    EXPECT_TRUE(
        TemplateLoader::parse((QString::fromLatin1(head) + header + "  <band kind=\"column-header\" height=\"5\"/>\n"
                                  + master + footer + "</report>\n")
                                  .toUtf8(),
            QStringLiteral("g.fr3"), &error))
        << "a column header may stand between a group header and its master band: " << error.toString().toStdString();
}

} // namespace
