// The purchase-order receipt status page: what its first showing presets and loads, what
// each filter sends and when, and its own page bar, which pages the status list and never
// the note list.
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TClock.h"
#include "host/ui/TGridView.h"
#include "host/ui/TLookupComboBox.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

// Used both to queue the scripted answers and to check where the last request went, so the two
// can't drift apart.
constexpr const char* kStatusListPath = "/vek/v1/trans/grn/status/list";
// SetUp sets the clock to this day, so it is also the date both date filters are expected to be
// preset to.
const QDate kStatusDay(2025, 3, 15);

// The body holds the same two lines of order PO-501 whatever the numbers passed. Those only
// describe the paging: StatusRows(1, 20, 45) still carries two rows but makes the screen count
// three pages.
QByteArray StatusRows(int page = 1, int pageRows = 20, int totalRows = 2)
{
    return ListBody(R"([
      {"po_det_id":9001,"po_id":501,"po_no":"PO-501","po_date":"2025-02-01","po_rev":0,"cc_prj_no":"P-001",
       "tr_name":"Purchase Order","data_status_name":"In Inspection","item_code":"STL-1","item_name":"Steel plate",
       "uom_name":"pcs","qty":100,"qty_gr":40,"delv_date":"2025-03-01","po_type":"Material","remarks":null},
      {"po_det_id":9002,"po_id":501,"po_no":"PO-501","po_date":"2025-02-01","po_rev":0,"cc_prj_no":"P-001",
       "tr_name":"Purchase Order","data_status_name":"In Inspection","item_code":"STL-2","item_name":"Angle",
       "uom_name":"pcs","qty":5,"qty_gr":5,"delv_date":"2025-03-01","po_type":"Material","remarks":"split"}])",
        page, pageRows, totalRows);
}

// The complete query of a status load. Tests compare it as a whole list, so a parameter that is
// missing, extra or out of order fails them, not only a wrong value.
QList<TQueryItem> StatusQuery(const QString& q = {}, const QString& isDate = QStringLiteral("0"),
    const QString& pageRows = QStringLiteral("20"), const QString& page = QStringLiteral("1"))
{
    const QString day = kStatusDay.toString(Qt::ISODate);
    // The order counts beyond the comparison: tests overwrite the status as item 5, counted from
    // 0. Both dates are sent even while is_date is 0.
    return {
        { QStringLiteral("q"), q, pdtString },
        { QStringLiteral("cc_prj_id"), QStringLiteral("0"), pdtInteger },
        { QStringLiteral("is_date"), isDate, pdtInteger },
        { QStringLiteral("start_date"), day, pdtDate },
        { QStringLiteral("end_date"), day, pdtDate },
        { QStringLiteral("status"), QStringLiteral("3"), pdtInteger },
        { QStringLiteral("page"), page, pdtString },
        { QStringLiteral("page_rows"), pageRows, pdtString },
    };
}

class GrnStatusPage : public GrnScreenFixture {
protected:
    void SetUp() override
    {
        GrnScreenFixture::SetUp();
        // Must happen before the status page opens, because its first showing takes the preset
        // dates from the clock.
        TClock::SetNow(QDateTime(kStatusDay, QTime(9, 0)));
    }

    // Queues one answer for one load. Call it before the action that triggers the load; a
    // PendingAnswers() of 0 afterwards then proves the load took place.
    void ExpectStatusList(const QByteArray& body = StatusRows())
    {
        net->Expect("GET", kStatusListPath, TScriptedAnswer::Json(200, body));
    }

    /// Opens the screen and the status page through the list's Track Status button.
    void OpenStatusPage(const QByteArray& firstAnswer = StatusRows())
    {
        OpenScreen();
        // The click below loads at once, so its answer has to be waiting already.
        ExpectStatusList(firstAnswer);
        Click("btnTrackStatus");
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with its own checks.
        ASSERT_EQ(net->PendingAnswers(), 0);
        ASSERT_EQ(screen->DataMode(), dmCustom1);
    }

    // Checks the path with EXPECT because ASSERT can't be used in a function that returns a value.
    // A wrong path is reported here and the caller still compares the query.
    const TRestRequest& LastStatusRequest() const
    {
        const TRestRequest& last = net->LastRequest();
        EXPECT_EQ(last.Path, QByteArray(kStatusListPath));
        return last;
    }

    QDateEdit* StartDate() const { return Find<QDateEdit>("edtStartDate2"); }
    QDateEdit* EndDate() const { return Find<QDateEdit>("edtEndDate2"); }
};

TEST_F(GrnStatusPage, TheFirstShowingPresetsTheFiltersAndLoadsOnceWithThem)
{
    OpenStatusPage();
    // Presetting the status and two dates changes three controls that each load when changed later
    // on, so a count of 1 shows the presets themselves triggered nothing.
    ASSERT_EQ(RequestCount(), 1) << "one load, never one with a date still blank";
    EXPECT_EQ(LastStatusRequest().Query, StatusQuery());
    EXPECT_EQ(Find<QLabel>("lblHeader")->text(), Text(_sLabelPOStatus));
    // The type filter holds the text All as its value, unlike the status filter below, whose value
    // is a number.
    EXPECT_EQ(Find<TLookupComboBox>("cboType2")->EditValue().toString(), QStringLiteral("All"));
    EXPECT_FALSE(Find<TLookupComboBox>("cboType2")->Text().isEmpty()) << "the All entry is listed";
    EXPECT_EQ(Find<TLookupComboBox>("cboStatus2")->EditValue().toInt(), 3);
    EXPECT_EQ(Find<TLookupComboBox>("cboStatus2")->Text(), QStringLiteral("In Inspection"));
    EXPECT_EQ(StartDate()->date(), kStatusDay);
    EXPECT_EQ(EndDate()->date(), kStatusDay);
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabStatus"));
    EXPECT_EQ(Find<QAbstractItemView>("tvPrStatus")->model()->rowCount(), 2);
    // Reads the current record, so this also shows that the record set stands on the first row
    // after the load.
    EXPECT_EQ(Find<TRecordSet>("tblPoStatus")->AsString(u"item_name"), QStringLiteral("Steel plate"));
    EXPECT_EQ(Find<QLabel>("cxLabel4")->text(), Text(_sLabelTotalRecords).arg(2));
}

TEST_F(GrnStatusPage, TheGridShowsItsColumnsInOrderWithWhatRemains)
{
    OpenStatusPage();
    auto* grid = Find<TGridView>("tvPrStatus");
    QStringList shown;
    // Walks the columns in grid order and skips hidden ones, so the list below pins order, field,
    // caption and width of what the clerk sees.
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        const TGridColumn* column = grid->Column(i);
        if (column->Visible())
            shown << QStringLiteral("%1 %2 %3").arg(column->FieldName(), column->Caption()).arg(column->Width());
    }
    // Width() is expected to give -1 for the three quantity columns, so their entries read like
    // "qty Ordered -1".
    const int standard = -1;
    EXPECT_EQ(shown,
        (QStringList { "po_no PO No. 93", "cc_prj_no CC/Project No. 76", "po_type Type 105",
            "data_status_name Status 123", "item_code Item Code 81", "item_name Item Name 200", "uom_name UoM 60",
            QStringLiteral("qty Ordered %1").arg(standard), QStringLiteral("qty_gr Received %1").arg(standard),
            QStringLiteral("qty_remaining Remaining %1").arg(standard), "delv_date Delivery Date 100",
            "remarks Remarks 200" }));
    // Each row of the answer brings 16 fields; qty_remaining, which the grid shows, is not among
    // them and makes 17.
    EXPECT_EQ(Find<TRecordSet>("tblPoStatus")->FieldCount(), 17);
}

TEST_F(GrnStatusPage, TheStatusChoiceOffersEveryLineTheNoteStatusesAndHowFarReceived)
{
    OpenStatusPage();
    auto* status = Find<TLookupComboBox>("cboStatus2");
    QStringList offered;
    for (int i = 0; i < status->count(); ++i)
        offered << status->itemText(i);
    // One box serves two filters: the note statuses come first, then an empty entry, then the
    // three receipt choices.
    EXPECT_EQ(offered,
        (QStringList {
            "All", "Open", "Released", "In Inspection", "", "Not Received", "Partly Received", "Fully Received" }));

    // Each choice as the clerk picks it, and the filter it sends.
    const struct {
        const char* shown;
        // A receipt choice sends status 0 together with receipt_status, so Partly Received gives 0
        // and 1. A note status sends its own number and leaves receipt_status out altogether.
        const char* status;
        const char* receipt; // nullptr: not sent
    } cases[] = {
        { "Partly Received", "0", "1" },
        { "Not Received", "0", "0" },
        { "Fully Received", "0", "2" },
        { "All", "0", nullptr },
        { "Released", "2", nullptr },
    };
    // Each case differs from the choice before it, starting from the preset In Inspection, so each
    // pick is a real change. Released has to stay last: the language part below expects status 2
    // to be kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ExpectStatusList();
        status->setCurrentIndex(status->findText(QLatin1String(c.shown)));
        // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test
        // emits it itself.
        emit status->activated(status->currentIndex());
        ASSERT_EQ(net->PendingAnswers(), 0);
        QList<TQueryItem> expected = StatusQuery();
        // Item 5 of StatusQuery() is the status.
        expected[5].Value = QLatin1String(c.status);
        if (c.receipt)
            expected.append({ QStringLiteral("receipt_status"), QLatin1String(c.receipt), pdtInteger });
        EXPECT_EQ(LastStatusRequest().Query, expected);
    }

    // The backend names the statuses in the language asked for: they are read again, and so
    // is the page, its choice kept.
    ExpectLookups(IndonesianStatuses());
    ExpectStatusList();
    ASSERT_TRUE(SetLanguage(QStringLiteral("id")));
    screen->TranslationChanged();
    ASSERT_EQ(net->PendingAnswers(), 0);
    QList<TQueryItem> released = StatusQuery();
    released[5].Value = QStringLiteral("2");
    EXPECT_EQ(LastStatusRequest().Query, released);
    EXPECT_EQ(status->Text(), QStringLiteral("Dirilis")) << "the choice stays, named as the backend names it";
    EXPECT_EQ(Find<QLabel>("lblHeader")->text(), Text(_sLabelPOStatus)) << "the page keeps its own header";
    EXPECT_NE(status->findText(Text(_sLabelPartlyReceived)), -1);
    EXPECT_NE(status->findText(Text(_sLabelAll)), -1);
    // The language is set outside the screen and outlives it; other tests here compare English
    // captions.
    SetLanguage(QStringLiteral("en"));
}

TEST_F(GrnStatusPage, ReenteringWithTheSameFiltersLoadsNothingButAChangedStatusIsPutBack)
{
    OpenStatusPage();
    // Going back to the browse view reads the note list again, which needs an answer of its own.
    ExpectList();
    Click("btnBack");
    ASSERT_EQ(screen->DataMode(), dmBrowse);
    ForgetTraffic();
    Click("btnTrackStatus");
    EXPECT_EQ(RequestCount(), 0) << "nothing changed, nothing loaded";
    EXPECT_EQ(Find<TRecordSet>("tblPoStatus")->RecordCount(), 2) << "the last rows stay";

    // Dates the clerk chose survive leaving the page; the status goes back to 3.
    ExpectStatusList();
    // Setting the date loads at once, and so does the status change below; each has its own answer
    // queued first.
    StartDate()->setDate(QDate(2025, 3, 1));
    ExpectStatusList();
    Find<TLookupComboBox>("cboStatus2")->SetEditValue(2);
    ExpectList();
    Click("btnBack");
    // Drops the loads made by the date, the status and the Back button, so the count below covers
    // the re-entry alone.
    ForgetTraffic();
    ExpectStatusList();
    Click("btnTrackStatus");
    // Putting the status back from 2 to 3 makes the filters differ from those last loaded, hence
    // one load where the unchanged re-entry above made none.
    ASSERT_EQ(RequestCount(), 1);
    EXPECT_EQ(StartDate()->date(), QDate(2025, 3, 1));
    EXPECT_EQ(Find<TLookupComboBox>("cboStatus2")->EditValue().toInt(), 3);
}

TEST_F(GrnStatusPage, TheSearchIsSentTrimmedOnEnterOrTheButton)
{
    OpenStatusPage();
    auto* search = Find<TButtonEdit>("edtSearch2");
    // Only the outer blanks go: "  steel plate " is sent as "steel plate", with the inner one
    // kept.
    QTest::keyClicks(search, QStringLiteral("  steel plate "));
    // The one request is the load from opening the page.
    EXPECT_EQ(RequestCount(), 1) << "typing alone loads nothing";
    ExpectStatusList();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(LastStatusRequest().Query, StatusQuery(QStringLiteral("steel plate")));

    search->clear();
    ExpectStatusList();
    QTest::mouseClick(search->Button(0), Qt::LeftButton);
    EXPECT_EQ(LastStatusRequest().Query, StatusQuery());
}

TEST_F(GrnStatusPage, FromDateAndRowsPerPageTakeEffectAtTheNextLoad)
{
    OpenStatusPage();
    // The tick changes nothing but is_date, from 0 to 1, and that shows only in the query of the
    // next load, started here with Enter.
    Find<QCheckBox>("chkDate2")->click();
    EXPECT_EQ(RequestCount(), 1) << "ticking From Date sends nothing";
    ExpectStatusList();
    QTest::keyClick(Find<TButtonEdit>("edtSearch2"), Qt::Key_Return);
    EXPECT_EQ(LastStatusRequest().Query, StatusQuery({}, QStringLiteral("1")));
}

TEST_F(GrnStatusPage, EmptyingADateLoadsNothingAndChoosingOneLoads)
{
    OpenStatusPage();
    for (QDateEdit* date : { StartDate(), EndDate() }) {
        SCOPED_TRACE(date->objectName().toStdString());
        // The count starts from zero for each of the two editors.
        ForgetTraffic();
        // The editor's minimum date stands for an empty one, which is why its text is expected to
        // be blank there.
        date->setDate(date->minimumDate());
        EXPECT_TRUE(date->text().trimmed().isEmpty()) << "the editor shows blank";
        EXPECT_EQ(RequestCount(), 0);
        ExpectStatusList();
        date->setDate(kStatusDay);
        EXPECT_EQ(RequestCount(), 1);
    }
}

TEST_F(GrnStatusPage, WhileTheScreenSetsItsControlsNoTriggerLoads)
{
    OpenStatusPage();
    ForgetTraffic();
    // While this flag is set, the status, both dates, Enter and the search button must all stay
    // silent. No answer is queued, and the count at the end covers all five.
    screen->IsLoading = true;
    Find<TLookupComboBox>("cboStatus2")->SetEditValue(2);
    StartDate()->setDate(QDate(2025, 1, 2));
    EndDate()->setDate(QDate(2025, 1, 3));
    QTest::keyClick(Find<TButtonEdit>("edtSearch2"), Qt::Key_Return);
    // Calls the search button's handler directly, with the index of the button the search test
    // clicks.
    screen->edtSearch2PropertiesButtonClick(0);
    screen->IsLoading = false;
    EXPECT_EQ(RequestCount(), 0);
}

TEST_F(GrnStatusPage, ItsOwnPageBarPagesTheStatusListAndNeverTheNoteList)
{
    // 45 records at 20 a page fill two pages and part of a third, so the page box offers 3
    // entries.
    OpenStatusPage(StatusRows(1, 20, 45));
    EXPECT_EQ(Find<QComboBox>("cboPage2")->count(), 3);
    EXPECT_EQ(Find<QLabel>("cxLabel2")->text(), Text(_sLabelPageOf).arg(3));

    ExpectStatusList(StatusRows(1, 50, 45));
    auto* rows = Find<QComboBox>("cboRowPerPage2");
    // As the clerk picks from the list.
    const auto pick = [rows](const char* text) {
        rows->setCurrentIndex(rows->findText(QLatin1String(text)));
        emit rows->activated(rows->currentIndex());
    };
    pick("50");
    // The load from opening the page and the one for the new page size.
    ASSERT_EQ(RequestCount(), 2);
    EXPECT_EQ(LastStatusRequest().Query, StatusQuery({}, QStringLiteral("0"), QStringLiteral("50")));
    EXPECT_EQ(Find<QComboBox>("cboRowPerPage")->currentText(), QStringLiteral("20")) << "the list's bar is untouched";

    // At 50 a page all 45 records fit on one page; going back to 20 gives the next-page button
    // somewhere to go.
    ExpectStatusList(StatusRows(1, 20, 45));
    pick("20");
    ExpectStatusList(StatusRows(2, 20, 45));
    QTest::mouseClick(Find<QToolButton>("cxButton6"), Qt::LeftButton);
    EXPECT_EQ(LastStatusRequest().Query, StatusQuery({}, QStringLiteral("0"), QStringLiteral("20"), "2"));
    // No traffic was forgotten in this test, so the loop covers each request since the status page
    // was opened.
    for (const TRestRequest& request : net->Requests())
        EXPECT_EQ(request.Path, QByteArray(kStatusListPath)) << "the note list is never reloaded from here";
}

TEST_F(GrnStatusPage, ASearchFromALaterPageAsksForPageOne)
{
    // 65 records at 20 a page make four pages, so two steps forward reach page 3.
    OpenStatusPage(StatusRows(1, 20, 65));
    ExpectStatusList(StatusRows(2, 20, 65));
    QTest::mouseClick(Find<QToolButton>("cxButton6"), Qt::LeftButton);
    ExpectStatusList(StatusRows(3, 20, 65));
    QTest::mouseClick(Find<QToolButton>("cxButton6"), Qt::LeftButton);
    ASSERT_EQ(Find<QComboBox>("cboPage2")->currentText(), QStringLiteral("3"));

    auto* search = Find<TButtonEdit>("edtSearch2");
    search->setText(QStringLiteral("angle"));
    ExpectStatusList(StatusRows(1, 20, 1));
    QTest::keyClick(search, Qt::Key_Return);
    // StatusQuery() defaults to page 1, so this comparison is what proves the search didn't ask
    // for page 3 again.
    EXPECT_EQ(LastStatusRequest().Query, StatusQuery(QStringLiteral("angle")));
    EXPECT_EQ(Find<QComboBox>("cboPage2")->currentText(), QStringLiteral("1"));
}

TEST_F(GrnStatusPage, ADoubleClickOnAStatusRowListsTheNotesOfItsOrderInEveryStatus)
{
    // The two rows belong to different orders, so the search text below shows which row was used.
    OpenStatusPage(ListBody(R"([
      {"po_det_id":9001,"po_id":501,"po_no":"PO-501","data_status_name":"In Inspection","item_code":"STL-1"},
      {"po_det_id":9101,"po_id":502,"po_no":"PO-502","data_status_name":"Open","item_code":"PIP-1"}])"));
    ExpectList();
    // Row 1 is the second row, PO-502; acting on the first row by mistake would send PO-501.
    DoubleClickRow(Find<QAbstractItemView>("tvPrStatus"), 1);
    ASSERT_EQ(net->PendingAnswers(), 0);
    // The status load from opening and one read of the note list.
    ASSERT_EQ(RequestCount(), 2) << "no note is opened";
    QList<TQueryItem> expected = With(FirstListQuery(), QStringLiteral("q"), QStringLiteral("PO-502"));
    // Status 0 asks for notes in every status, so the list's own preset can't hide some of the
    // order's notes.
    EXPECT_EQ(LastListQuery(), With(expected, QStringLiteral("status"), QStringLiteral("0")));
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabBrowse"));
    EXPECT_EQ(Find<TButtonEdit>("edtSearchB")->text(), QStringLiteral("PO-502"));
}

} // namespace
} // namespace grn::test
