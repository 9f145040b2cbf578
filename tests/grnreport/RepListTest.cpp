// Print: the dispatch on the selected report, the report request with every parameter as
// the filters stand, "q" built from the picked ids only, the answer with no rows, a failed
// request, and no second report while one runs.
#include "grnreport/TEditableComboBox.h"
#include "host/data/TRecordSet.h"
#include "host/reportshell/TOrvanReport.h"
#include "host/reportshell/TReportComponent.h"
#include "host/ui/Messages.h"
#include "host/ui/TButtonEdit.h"
#include "tests/grnreport/RepScreenFixture.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <chrono>

using namespace lirk;
using namespace std::chrono_literals;

namespace grnreport::test {
namespace {

// Each test starts with the screen already open, so the tests begin directly with choosing a
// report or setting a filter.
class RepList : public RepScreenFixture {
protected:
    void SetUp() override
    {
        // The base prepares the scripted surroundings the screen is opened in, so it has to run
        // first.
        RepScreenFixture::SetUp();
        OpenScreen();
    }
};

TEST_F(RepList, TheMarchDetailRequestCarriesEveryParameterInOrder)
{
    SelectReport(2);
    // Chooses the month period, which is sent as type_id 1. The other period values are still
    // sent, and the backend picks by type_id.
    TypeInto(Find<TEditableComboBox>("cboPeriod"), QStringLiteral("Month"));
    Find<QDateEdit>("edtDate1")->setDate(QDate(2025, 3, 1));
    Find<QDateEdit>("edtDate2")->setDate(QDate(2025, 3, 31));
    Print();
    const QList<TQueryItem> expected {
        { QStringLiteral("q"), QString(), pdtString },
        { QStringLiteral("mode"), QStringLiteral("3"), pdtInteger },
        { QStringLiteral("type_id"), QStringLiteral("1"), pdtInteger },
        { QStringLiteral("start_date"), QStringLiteral("2025-03-01"), pdtDate },
        { QStringLiteral("end_date"), QStringLiteral("2025-03-31"), pdtDate },
        { QStringLiteral("month"), QStringLiteral("3"), pdtInteger },
        { QStringLiteral("year_month"), QStringLiteral("2025"), pdtInteger },
        { QStringLiteral("year"), QStringLiteral("2025"), pdtInteger },
    };
    // The comparison covers the order, the text and the declared type of each item. An empty
    // filter must still be sent as an empty "q" and not be left out.
    EXPECT_EQ(LastReportQuery(), expected);
    EXPECT_EQ(Find<TRecordSet>("tblDet")->RecordCount(), 3);
    EXPECT_EQ(InfoBoxCount(), 0);
}

TEST_F(RepList, EachReportSendsItsModeFillsItsOwnRecordSetAndShowsItsTemplate)
{
    struct Case {
        int row;
        const char* mode;
        const char* recordSet;
        QByteArray rows;
        const char* templateName;
    };
    // List row 0 goes with mode 1, row 1 with mode 2 and row 2 with mode 3. The two summaries hold
    // the same sample in a different field order, so filling the wrong record set would still look
    // plausible without the template and mode checks.
    const Case cases[] = {
        { 0, "1", "tblSumByPrj",
            Rows(R"([{"cc_prj_no":"P-001","cust_name":"Port","project_name":"Jetty","vendor_name":"Harbour Steel",
                     "item_name":"Plate","uom_name":"pcs","qty":4,"total":400}])"),
            "grn_sum_by_prj.fr3" },
        { 1, "2", "tblSumByVdr",
            Rows(R"([{"vendor_name":"Harbour Steel","cc_prj_no":"P-001","project_name":"Jetty","cust_name":"Port",
                     "item_name":"Plate","uom_name":"pcs","qty":4,"total":400}])"),
            "grn_sum_by_vdr.fr3" },
        { 2, "3", "tblDet", ThreeDetailRows(), "grn_detail.fr3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordSet);
        SelectReport(c.row);
        // The hook adds each shown report to this list, so it is emptied to see only the one from
        // this round.
        shown.clear();
        Print(c.rows);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].TemplateName, QLatin1String(c.templateName));
        EXPECT_EQ(LastReportValue(QStringLiteral("mode")), QLatin1String(c.mode));
        // No period is chosen in this test, so the type the screen opens with is sent.
        EXPECT_EQ(LastReportValue(QStringLiteral("type_id")), QStringLiteral("0"));
        auto* rows = Find<TRecordSet>(c.recordSet);
        EXPECT_GE(rows->RecordCount(), 1);
        // Reads the record the cursor stands on after filling: 1000 for the detail sample and 400
        // for the one row of either summary.
        EXPECT_EQ(rows->AsFloat(u"total"), c.row == 2 ? 1000.0 : 400.0);
    }
    // The requests are not cleared between rounds, so this counts one for each print and none
    // besides.
    EXPECT_EQ(net->Requests().size(), 3);
}

TEST_F(RepList, TheRecordSetsHoldTheirFieldsInOrder)
{
    struct Case {
        const char* name;
        QStringList fields;
    };
    // The order matters as well as the names, since the two summaries hold the same eight fields
    // and differ only in how they are arranged.
    const Case cases[] = {
        { "tblDet",
            { "grn_date", "grn_no", "po_no", "cc_prj_no", "project_name", "cust_name", "vendor_name", "item_name",
                "uom_name", "qty", "total" } },
        { "tblSumByPrj",
            { "cc_prj_no", "cust_name", "project_name", "vendor_name", "item_name", "uom_name", "qty", "total" } },
        { "tblSumByVdr",
            { "vendor_name", "cc_prj_no", "project_name", "cust_name", "item_name", "uom_name", "qty", "total" } },
    };
    for (const Case& c : cases) {
        auto* set = Find<TRecordSet>(c.name);
        QStringList fields;
        for (int i = 0; i < set->FieldCount(); ++i)
            fields << set->Field(i).Name();
        EXPECT_EQ(fields, c.fields) << c.name;
        // The sets must be open before any report has run, so that they can be read and found
        // empty.
        EXPECT_TRUE(set->Active()) << c.name;
        EXPECT_TRUE(set->IsEmpty()) << c.name;
    }
    // Only the detail set has its types and sizes checked. The sizes limit how much text a field
    // can hold.
    const auto* det = Find<TRecordSet>("tblDet");
    EXPECT_EQ(det->FindField(u"grn_date")->Type(), TFieldType::Date);
    EXPECT_EQ(det->FindField(u"grn_no")->Size(), 255);
    EXPECT_EQ(det->FindField(u"po_no")->Size(), 30);
    EXPECT_EQ(det->FindField(u"project_name")->Type(), TFieldType::Memo);
    EXPECT_EQ(det->FindField(u"vendor_name")->Size(), 150);
    EXPECT_EQ(det->FindField(u"uom_name")->Size(), 50);
    EXPECT_EQ(det->FindField(u"qty")->Type(), TFieldType::Float);
    EXPECT_EQ(det->FindField(u"total")->Type(), TFieldType::Float);
}

// Covers all four combinations. Each part starts with its own "AND", so the parts can be joined
// with a space and either may be missing.
TEST_F(RepList, TheFilterHoldsOnlyThePickedIdsProjectFirst)
{
    struct Case {
        const char* name;
        bool project;
        bool vendor;
        const char* q;
    };
    const Case cases[] = {
        { "neither", false, false, "" },
        { "project 7 alone", true, false, "AND p.cc_prj_id=7" },
        { "vendor 34 alone", false, true, "AND p.vendor_id=34" },
        { "both", true, true, "AND p.cc_prj_id=7 AND p.vendor_id=34" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pick in the opposite order to the one sent: the project still comes first.
        ChooseVendor(34, QStringLiteral("V-034"), QStringLiteral("Delta Pipes"));
        ChooseProject(7, QStringLiteral("P-007"), QStringLiteral("Tank Farm"));
        // Both are picked in each round and the unwanted one is removed with the editor's second
        // button. The rounds therefore do not depend on what the one before left, and removing a
        // choice is tested too.
        if (!c.project)
            QTest::mouseClick(Find<TButtonEdit>("edtProjNo")->Button(1), Qt::LeftButton);
        if (!c.vendor)
            QTest::mouseClick(Find<TButtonEdit>("edtVendorName")->Button(1), Qt::LeftButton);
        Print();
        // The value sent and the one the screen reports must be equal, so the filter cannot be
        // changed on its way into the request.
        EXPECT_EQ(LastReportValue(QStringLiteral("q")), QLatin1String(c.q));
        EXPECT_EQ(screen->FilterFragment(), QLatin1String(c.q));
        // The screen stays open for the next round; only the recorded traffic is dropped.
        net->Clear();
    }
}

TEST_F(RepList, ATypedNameSendsTheStoredIdNeverTheText)
{
    // Typing fills the editor without choosing a vendor. The text switches the condition on, but
    // the id stays 0, so the filter becomes p.vendor_id=0 and none of the typed characters are
    // sent.
    QTest::keyClicks(Find<TButtonEdit>("edtVendorName"), QStringLiteral("x' OR 1=1 --"));
    Print();
    EXPECT_EQ(LastReportValue(QStringLiteral("q")), QStringLiteral("AND p.vendor_id=0"));

    ChooseProject(7, QStringLiteral("P-007"), QStringLiteral("Tank Farm"));
    // Text typed behind a chosen name leaves the stored id alone: project 7 is still sent. The
    // vendor typed earlier is still in its editor, so its condition follows.
    QTest::keyClicks(Find<TButtonEdit>("edtProjNo"), QStringLiteral(" and more"));
    Print();
    EXPECT_EQ(LastReportValue(QStringLiteral("q")), QStringLiteral("AND p.cc_prj_id=7 AND p.vendor_id=0"));
}

TEST_F(RepList, TheShownReportPrintsThePeriodAsThePeriodControlsHoldIt)
{
    SelectReport(2);
    TypeInto(Find<TEditableComboBox>("cboPeriod"), QStringLiteral("Month"));
    // The index counts from 0, so 1 is the second month and is sent as month 2.
    Find<TEditableComboBox>("cboMonth")->SetItemIndex(1);
    Print();
    // The expected text is built by the same report class and not written out. The test checks
    // which values are handed over, not how a period is worded.
    TOrvanReport expected;
    // The month name has to match the entry in the screen's list letter by letter, so it is
    // spelled as the list spells it.
    expected.AddMonthPeriods(2025, QStringLiteral("Februay"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Periods, expected.Periods());
    EXPECT_EQ(LastReportValue(QStringLiteral("month")), QStringLiteral("2"));

    TypeInto(Find<TEditableComboBox>("cboPeriod"), QStringLiteral("Year"));
    Find<TEditableComboBox>("cboYear")->SetText(QStringLiteral("2024"));
    Print();
    TOrvanReport year;
    year.AddYearPeriods(2024);
    // The list still holds the month report, so the year report is the second entry.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].Periods, year.Periods());
}

TEST_F(RepList, AnAnswerWithNoRowsGivesMessageSevenAndNoReport)
{
    SelectReport(2);
    // The report object is shared, so it is given a year that no control on the screen holds. If
    // the screen touched the periods although there is nothing to print, the comparison below
    // would show it.
    OrvanReport.AddYearPeriods(1999); // what an earlier report left
    const QString before = OrvanReport.Periods();
    Print(Rows("[]"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(OrvanReport.Periods(), before) << "no period is handed over";
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_EQ(boxes->Boxes()[0].Kind, TMsgKind::Info);
    EXPECT_EQ(boxes->Boxes()[0].Text, MsgInfoText(miNoDataFound));
    // An empty answer replaces the rows with none. A failed request, by contrast, keeps the
    // earlier ones.
    EXPECT_TRUE(Find<TRecordSet>("tblDet")->IsEmpty());
    EXPECT_TRUE(Find<QPushButton>("btnPrint")->isEnabled()) << "the clerk can try another period";
}

TEST_F(RepList, AFailedRequestShowsTheErrorOnlyAndKeepsTheLastRows)
{
    SelectReport(2);
    Print();
    ASSERT_EQ(Find<TRecordSet>("tblDet")->RecordCount(), 3);
    // The first print must not count towards the single box expected below.
    boxes->Clear();

    // Scripted by hand because the Print helper stands for an answer with rows, and this request
    // has to fail.
    net->Expect("GET", kReportPath,
        TScriptedAnswer::Json(400, R"({"error":{"code":"bad_request","message":"month must be 1-12"}})"));
    QTest::mouseClick(Find<QPushButton>("btnPrint"), Qt::LeftButton);
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_EQ(boxes->Boxes()[0].Kind, TMsgKind::Error);
    EXPECT_EQ(InfoBoxCount(), 0) << "no \"No data found.\" for a failure";
    // The one entry is the report of the first print.
    EXPECT_EQ(shown.size(), 1) << "no report for a failure";
    EXPECT_EQ(Find<TRecordSet>("tblDet")->RecordCount(), 3);
    EXPECT_TRUE(Find<QPushButton>("btnPrint")->isEnabled());
}

// The year is checked while the request is being built, so no answer is scripted and the traffic
// must stay empty. The message has to name the field so that the clerk knows which entry to
// correct.
TEST_F(RepList, AYearThatIsNoNumberIsRefusedBeforeAnythingIsSent)
{
    SelectReport(2);
    TypeInto(Find<TEditableComboBox>("cboPeriod"), QStringLiteral("Year"));
    TypeInto(Find<TEditableComboBox>("cboYear"), QStringLiteral("20x5"));
    QTest::mouseClick(Find<QPushButton>("btnPrint"), Qt::LeftButton);
    EXPECT_TRUE(net->Requests().isEmpty());
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_EQ(boxes->Boxes()[0].Kind, TMsgKind::Error);
    EXPECT_TRUE(boxes->Boxes()[0].Text.contains(QStringLiteral("year"))) << boxes->Boxes()[0].Text.toStdString();
}

TEST_F(RepList, PrintWithNoReportSelectedDoesNothing)
{
    // Row -1 clears the selection of a Qt list, the state in which Print has no report to run. It
    // must return without a request and without a message.
    SelectReport(-1);
    QTest::mouseClick(Find<QPushButton>("btnPrint"), Qt::LeftButton);
    EXPECT_TRUE(net->Requests().isEmpty());
    EXPECT_TRUE(boxes->Boxes().isEmpty());
}

TEST_F(RepList, ASecondPrintWhileOneRunsStartsNothing)
{
    SelectReport(2);
    // Both flags start with the opposite of what is expected, so the test fails if the callback
    // never runs.
    bool printingMeanwhile = false;
    bool enabledMeanwhile = true;
    // The callback runs while the answer is still outstanding. It calls btnPrintClick directly
    // because a disabled button would swallow a mouse click, and the method itself has to refuse
    // the second run.
    net->Expect("GET", kReportPath, TScriptedAnswer::Json(200, ThreeDetailRows()).After(30ms, [&] {
        printingMeanwhile = screen->Printing();
        enabledMeanwhile = Find<QPushButton>("btnPrint")->isEnabled();
        screen->btnPrintClick();
    }));
    QTest::mouseClick(Find<QPushButton>("btnPrint"), Qt::LeftButton);
    EXPECT_EQ(net->Requests().size(), 1);
    EXPECT_TRUE(printingMeanwhile);
    EXPECT_FALSE(enabledMeanwhile);
    // Once the request is over, the flag and the button must both be back, or no further report
    // could be printed.
    EXPECT_FALSE(screen->Printing());
    EXPECT_TRUE(Find<QPushButton>("btnPrint")->isEnabled());

    // The same while the report is laid out and previewed.
    bool printingInPreview = false;
    // Replaces the fixture's hook, so this preview is not added to the shown list. It runs while
    // the report is on display, after the request has ended.
    OrvanReport.SetPreviewHook([&](TReportComponent&) {
        printingInPreview = screen->Printing();
        screen->btnPrintClick();
    });
    Print();
    // One request from the first part and one from this print. The call made inside the preview
    // must add none.
    EXPECT_EQ(net->Requests().size(), 2);
    EXPECT_TRUE(printingInPreview);
    EXPECT_TRUE(Find<QPushButton>("btnPrint")->isEnabled()) << "Print is back once the preview is closed";
}

} // namespace
} // namespace grnreport::test
