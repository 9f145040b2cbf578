// The note list's request as the clerk's filters and paging shape it: what each trigger
// sends, what it must not send, and what the creation guard holds back.
#include "host/data/TRecordSet.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TClock.h"
#include "host/ui/TLookupComboBox.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace lirk;

namespace grn::test {
namespace {

// Starts each test on an open screen with its first list loaded. The requests of the opening are
// not counted, so RequestCount() is 0 when a test body begins.
class GrnListRequest : public GrnScreenFixture {
protected:
    void SetUp() override
    {
        GrnScreenFixture::SetUp();
        OpenScreen();
    }

    // This member hides the Click that takes a control's name, as the other suites use it; in this
    // fixture and those derived from it a button pointer has to be passed.
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// Takes the check box through off, on and off again. The dates set while the boxes were disabled
// are not lost: they go out with the first request after ticking.
TEST_F(GrnListRequest, DateBoxesFollowTheCheckBoxAndOnlyEnabledBoxesReload)
{
    auto* chkDate = Find<QCheckBox>("chkDate");
    auto* start = Find<QDateEdit>("edtStartDateB");
    auto* end = Find<QDateEdit>("edtEndDateB");
    ASSERT_FALSE(chkDate->isChecked());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(end->isEnabled());

    const QDate from = TClock::Today().addDays(-7);
    start->setDate(from);
    end->setDate(TClock::Today().addDays(-1));
    EXPECT_EQ(RequestCount(), 0) << "a disabled date box does not reload";

    ExpectList();
    chkDate->setChecked(true);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(end->isEnabled());
    ASSERT_EQ(RequestCount(), 1);
    // The expected query is built up from the first one and compared as a whole, so a parameter
    // that is missing, added or changed by mistake fails as well.
    QList<TQueryItem> expected = With(FirstListQuery(), QStringLiteral("is_date"), QStringLiteral("1"));
    expected = With(expected, QStringLiteral("start_date"), from.toString(Qt::ISODate));
    expected = With(expected, QStringLiteral("end_date"), TClock::Today().addDays(-1).toString(Qt::ISODate));
    EXPECT_EQ(LastListQuery(), expected);

    ExpectList();
    // Yesterday becomes today, a real change of value; setting the date already shown would emit
    // no signal and so send no request.
    end->setDate(TClock::Today());
    ASSERT_EQ(RequestCount(), 2) << "an enabled date box reloads on its own";
    EXPECT_EQ(LastListValue(QStringLiteral("end_date")), Today());

    ExpectList();
    // Unticking reloads too, because the list shown so far was limited by the dates.
    chkDate->setChecked(false);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(end->isEnabled());
    ASSERT_EQ(RequestCount(), 3);
    EXPECT_EQ(LastListValue(QStringLiteral("is_date")), QStringLiteral("0"));
    EXPECT_EQ(LastListValue(QStringLiteral("start_date")), from.toString(Qt::ISODate))
        << "the dates travel also when they are not applied";
}

enum class SearchTrigger { Return, KeypadEnter, Button };

struct SearchCase {
    const char* name;
    QString typed;
    SearchTrigger trigger;
    // The text expected in the q parameter: blanks at both ends are cut, those inside are kept.
    QString sentQ;

    // Found by googletest through the argument's type, so a failure shows the case's name and not
    // the raw bytes of the struct.
    friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
};

class GrnSearch : public GrnListRequest, public ::testing::WithParamInterface<SearchCase> { };

// Each case types first and checks that nothing was sent; the answer is queued after that, so the
// single request counted at the end belongs to the trigger.
TEST_P(GrnSearch, TypingSendsNothingUntilEnterOrTheButtonThenSendsTheTrimmedText)
{
    const SearchCase& c = GetParam();
    auto* search = Find<TButtonEdit>("edtSearchB");
    QTest::keyClicks(search, c.typed);
    EXPECT_EQ(RequestCount(), 0) << "typing alone sends nothing";

    ExpectList();
    switch (c.trigger) {
    case SearchTrigger::Return:
        QTest::keyClick(search, Qt::Key_Return);
        break;
    case SearchTrigger::KeypadEnter:
        // The Enter key of the keypad has a key code of its own in Qt, so handling Key_Return
        // alone would miss it.
        QTest::keyClick(search, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case SearchTrigger::Button:
        ASSERT_EQ(search->ButtonCount(), 1);
        Click(search->Button(0));
        break;
    }
    ASSERT_EQ(RequestCount(), 1);
    // For blanks or no text the q parameter is expected to be empty, so the search still runs and
    // lists without a text filter.
    EXPECT_EQ(LastListQuery(), With(FirstListQuery(), QStringLiteral("q"), c.sentQ));
}

INSTANTIATE_TEST_SUITE_P(Cases, GrnSearch,
    ::testing::Values(
        SearchCase { "Return", QStringLiteral("PO-501"), SearchTrigger::Return, QStringLiteral("PO-501") },
        SearchCase {
            "KeypadEnterTrims", QStringLiteral("  PO-501  "), SearchTrigger::KeypadEnter, QStringLiteral("PO-501") },
        SearchCase { "ButtonKeepsInnerBlanks", QStringLiteral(" Harbour Steel "), SearchTrigger::Button,
            QStringLiteral("Harbour Steel") },
        SearchCase { "OnlyBlanksSendEmpty", QStringLiteral("   "), SearchTrigger::Return, QString() },
        SearchCase { "NothingTypedSendsEmpty", QString(), SearchTrigger::Button, QString() }),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(GrnListRequest, OtherKeysInTheSearchBoxSendNothing)
{
    auto* search = Find<TButtonEdit>("edtSearchB");
    // The letter, the blank and Backspace change the text while Tab and Escape do not; no answer
    // is queued, because none of the five may start a search.
    for (Qt::Key key : { Qt::Key_A, Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Backspace })
        QTest::keyClick(search, key);
    EXPECT_EQ(RequestCount(), 0);
}

TEST_F(GrnListRequest, AChangedFilterOrSearchGoesBackToPageOne)
{
    // Reopen on a list of five pages.
    delete screen.data();
    // The fixture's own screen shows a list without further pages, so it is deleted and opened
    // again: 100 records at 20 a page make five pages.
    OpenScreen(ListBody("[]", 1, 20, 100, 5));

    auto* next = Find<QToolButton>("btnNext");
    // Each answer names the page it stands for, and the page box follows the answers; a wrong page
    // number here would show up in cboPage further down.
    ExpectList(ListBody("[]", 2, 20, 100, 5));
    Click(next);
    ExpectList(ListBody("[]", 3, 20, 100, 5));
    Click(next);
    ASSERT_EQ(RequestCount(), 2);
    EXPECT_EQ(LastListValue(QStringLiteral("page")), QStringLiteral("3"));
    EXPECT_EQ(Find<QComboBox>("cboPage")->currentText(), QStringLiteral("3"));

    ExpectList(ListBody("[]", 1, 20, 100, 5));
    QTest::keyClick(Find<TLookupComboBox>("cboStatusB"), Qt::Key_Down); // "Open" -> "Released"
    ASSERT_EQ(RequestCount(), 3);
    // Comparing with the first query plus the new status also proves that the page went from 3
    // back to 1.
    EXPECT_EQ(LastListQuery(), With(FirstListQuery(), QStringLiteral("status"), QStringLiteral("2")));
    EXPECT_EQ(Find<QComboBox>("cboPage")->currentText(), QStringLiteral("1"));

    // A search from a later page too.
    ExpectList(ListBody("[]", 2, 20, 100, 5));
    Click(next);
    auto* search = Find<TButtonEdit>("edtSearchB");
    // Setting the text by code sends nothing, just like typing; the request comes with Return
    // below.
    search->setText(QStringLiteral("GRN-11"));
    ExpectList(ListBody("[]", 1, 20, 1, 1));
    QTest::keyClick(search, Qt::Key_Return);
    // Two steps forward, the status change, one more step forward and the search make five
    // requests.
    ASSERT_EQ(RequestCount(), 5);
    EXPECT_EQ(LastListValue(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(LastListValue(QStringLiteral("q")), QStringLiteral("GRN-11"));
}

// "All" is a real entry with the value 0, sent as status=0; it does not leave the parameter out.
TEST_F(GrnListRequest, TheStatusFilterOffersAllFirstForEveryLiveNote)
{
    auto* status = Find<TLookupComboBox>("cboStatusB");
    ASSERT_GE(status->count(), 2);
    EXPECT_EQ(status->itemText(0), QStringLiteral("All"));
    EXPECT_EQ(status->itemText(1), QStringLiteral("Open"));
    EXPECT_EQ(status->Text(), QStringLiteral("Open")) << "the list still starts on the open notes";
    ExpectList();
    status->setCurrentIndex(0);
    // QComboBox emits activated for a choice by the user but not for setCurrentIndex, so the
    // signal is emitted by hand. The two steps together must still lead to one request.
    emit status->activated(0);
    ASSERT_EQ(RequestCount(), 1);
    EXPECT_EQ(LastListQuery(), With(FirstListQuery(), QStringLiteral("status"), QStringLiteral("0")));
}

TEST_F(GrnListRequest, WaitingForMeAsksForTheCallersNotesFromPageOneAndCountsThem)
{
    delete screen.data();
    OpenScreen(ListBody("[]", 1, 20, 100, 5));
    ExpectList(ListBody("[]", 2, 20, 100, 5));
    // Leaves page one first, so that the return to it by the check box can be seen.
    Click(Find<QToolButton>("btnNext"));

    auto* waiting = Find<QCheckBox>("chkWaiting");
    EXPECT_EQ(waiting->text(), QStringLiteral("Waiting for me"));
    ExpectList(ListBody(R"([{"grn_id":41,"grn_no":"GRN-0041"},{"grn_id":42,"grn_no":"GRN-0042"}])", 1, 20, 2, 1));
    Click(waiting);
    ASSERT_EQ(RequestCount(), 2);
    QList<TQueryItem> expected = FirstListQuery();
    // The parameter is expected at the end of the list and typed as an integer; the query compares
    // by order and type as well as by value.
    expected.append({ QStringLiteral("waiting"), QStringLiteral("1"), pdtInteger });
    EXPECT_EQ(LastListQuery(), expected);
    // The count comes from the total in the latest answer, 2, and no longer from the 100 of the
    // list before.
    EXPECT_EQ(Find<QLabel>("lblRecordCount")->text(), QStringLiteral("Total : 2 records"));

    ExpectList();
    Click(waiting);
    // Unlike is_date, which is sent as 0 when unticked, waiting disappears from the query.
    EXPECT_EQ(LastListQuery(), FirstListQuery()) << "unticked, the filter is not sent";
}

TEST_F(GrnListRequest, ThePageBarSendsTheRowsPerPageTheClerkPicks)
{
    auto* rows = Find<QComboBox>("cboRowPerPage");
    // The answer carries 30 rows a page as well, so the page bar and the list agree after the
    // reload.
    ExpectList(ListBody("[]", 1, 30));
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Down); // 20 -> 30
    ASSERT_EQ(RequestCount(), 1);
    EXPECT_EQ(LastListValue(QStringLiteral("page_rows")), QStringLiteral("30"));
}

struct StatusCase {
    const char* name;
    // Works on the combo box directly, either with a key as the clerk would or by setting the
    // value from code.
    std::function<void(TLookupComboBox*)> change;
    int valueAfter;
    bool sends;
    // Left empty and not read in the cases that send nothing.
    QString status;

    friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
};

class GrnStatusFilter : public GrnListRequest, public ::testing::WithParamInterface<StatusCase> { };

// The box takes over the new value in every case; whether the list reloads depends on the value
// having changed and on the box having a text to show for it.
TEST_P(GrnStatusFilter, ReloadsOnlyWhenTheBoxShowsAText)
{
    const StatusCase& c = GetParam();
    auto* status = Find<TLookupComboBox>("cboStatusB");
    ASSERT_EQ(status->Text(), QStringLiteral("Open")) << "the preset status shows once the statuses are in";
    // An answer is queued just for the cases that reload, so an unexpected request finds none
    // prepared for it.
    if (c.sends)
        ExpectList();
    c.change(status);
    EXPECT_EQ(status->EditValue().toInt(), c.valueAfter);
    if (!c.sends) {
        EXPECT_EQ(RequestCount(), 0);
        return;
    }
    ASSERT_EQ(RequestCount(), 1);
    EXPECT_EQ(LastListQuery(), With(FirstListQuery(), QStringLiteral("status"), c.status));
}

// From the preset 1, Key_Down reaches 2 and sends. Key_End reaches 9, a status without a name, and
// 42 is not in the list: the box takes both values but shows no text, so nothing is sent. Setting
// 1 again changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, GrnStatusFilter,
    ::testing::Values(
        StatusCase { "ClerkPicksTheNextStatus", [](TLookupComboBox* box) { QTest::keyClick(box, Qt::Key_Down); }, 2,
            true, QStringLiteral("2") },
        StatusCase { "ClerkPicksAStatusWithoutName", [](TLookupComboBox* box) { QTest::keyClick(box, Qt::Key_End); }, 9,
            false, {} },
        StatusCase {
            "CodeSetsAListedStatus", [](TLookupComboBox* box) { box->SetEditValue(3); }, 3, true, QStringLiteral("3") },
        StatusCase { "CodeSetsAStatusNotListed", [](TLookupComboBox* box) { box->SetEditValue(42); }, 42, false, {} },
        StatusCase { "SameStatusAgain", [](TLookupComboBox* box) { box->SetEditValue(1); }, 1, false, {} }),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// Button 0 opens the picker and button 1 clears. The test clears with nothing chosen, then chooses
// a project, then clears again, and compares the whole query each time.
TEST_F(GrnListRequest, ClearButtonAlwaysSendsNoProject)
{
    auto* project = Find<TButtonEdit>("edtCCProjectB");
    ASSERT_EQ(project->ButtonCount(), 2);
    EXPECT_TRUE(project->isReadOnly());
    EXPECT_EQ(project->Button(1)->text(), QStringLiteral("C"));

    ExpectList();
    Click(project->Button(1));
    ASSERT_EQ(RequestCount(), 1) << "C reloads also when no project was chosen";
    EXPECT_EQ(LastListQuery(), FirstListQuery());

    // Choose the second project of the picker.
    net->Expect("GET", kProjectsPath,
        TScriptedAnswer::Json(200, ListBody(R"([{"cc_ref_id":4,"cc_code":"P-001","cc_name":"Jetty"},
                                                        {"cc_ref_id":7,"cc_code":"P-002","cc_name":"Tank Farm"}])")));
    ExpectList();
    // The reaction is registered before the click, since the dialog opens and closes within it.
    // Rows count from 0, so row 1 is P-002 with the id 7; if the row could not be chosen, the
    // dialog would end with 0 and the box would stay empty.
    boxes->AnswerBrowse([](TBrowseDlg& dialog) { return dialog.ChooseRow(1) ? dialog.result() : 0; });
    Click(project->Button(0));
    // The first clearing, the picker's own list and the reload with the project make three.
    ASSERT_EQ(RequestCount(), 3);
    EXPECT_EQ(project->text(), QStringLiteral("P-002")) << "the box shows the project's number";
    EXPECT_EQ(project->property("tag").toInt(), 7);
    // The box shows the code P-002, but the filter sends the id 7 that is kept in the tag.
    EXPECT_EQ(LastListQuery(), With(FirstListQuery(), QStringLiteral("cc_prj_id"), QStringLiteral("7")));

    ExpectList();
    Click(project->Button(1));
    ASSERT_EQ(RequestCount(), 4);
    EXPECT_TRUE(project->text().isEmpty());
    EXPECT_EQ(project->Tag(), 0);
    EXPECT_EQ(LastListQuery(), FirstListQuery());
}

TEST_F(GrnListRequest, TheProjectPickerListsProjectsAndCancellingChangesNothing)
{
    auto* project = Find<TButtonEdit>("edtCCProjectB");
    net->Expect("GET", kProjectsPath,
        TScriptedAnswer::Json(200, ListBody(R"([{"cc_ref_id":4,"cc_code":"P-001","cc_name":"Jetty"}])")));
    // Filled inside the callback and checked after it, because the dialog is at hand only while
    // the callback runs.
    QList<TBrowseColumn> columns;
    bool paged = false;
    boxes->AnswerBrowse([&](TBrowseDlg& dialog) {
        columns = dialog.Columns().Items();
        paged = dialog.UsePagination;
        EXPECT_EQ(dialog.GetDataset().RecordCount(), 1) << "the picker opens with its first page loaded";
        dialog.Cancel();
        return dialog.result();
    });
    QTest::keyClick(project, Qt::Key_F4); // the default button, from the keyboard
    EXPECT_EQ(boxes->BrowseDialogsShown(), 1);
    // Just the projects request was answered, and cancelling must not add a list request to it.
    ASSERT_EQ(RequestCount(), 1) << "only the picker's own list; no reload";
    EXPECT_EQ(net->LastRequest().Path, QByteArray(kProjectsPath));
    EXPECT_TRUE(paged);
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0].FieldName, QStringLiteral("cc_ref_id"));
    // The id column is there for the program to read the chosen id from; the clerk sees code and
    // name.
    EXPECT_FALSE(columns[0].Shown);
    EXPECT_EQ(columns[1].FieldName, QStringLiteral("cc_code"));
    EXPECT_EQ(columns[2].FieldName, QStringLiteral("cc_name"));
    EXPECT_TRUE(project->text().isEmpty());
    EXPECT_EQ(project->Tag(), 0);
}

// While the screen sets its own controls, the filters' change handlers hold back; the
// search box, its button, the clear button and the page bar do not look at the guard.
template <class T> T* Child(TGoodsRecNotesFrm& screen, const char* name)
{
    // The triggers in the cases below are lambdas outside any fixture, so the fixture's Find is
    // out of reach and the control is looked up from the screen they are given. The EXPECT names a
    // missing control but does not stop the run.
    T* found = screen.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

struct GuardCase {
    const char* name;
    std::function<void(TGoodsRecNotesFrm&)> trigger;
    // True for the controls that ignore the guard; it decides both whether an answer is queued and
    // whether one request or none is expected.
    bool sendsWhileLoading;

    friend void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }
};

class GrnLoadingGuard : public GrnListRequest, public ::testing::WithParamInterface<GuardCase> { };

TEST_P(GrnLoadingGuard, HoldsBackOnlyTheFilterHandlers)
{
    const GuardCase& c = GetParam();
    // The date boxes reload only when enabled: enable them first, outside the guard.
    ExpectList(ListBody("[]", 1, 20, 100, 5));
    // Ticking the box is itself a filter change and reloads the list. Its answer has five pages,
    // so that the PageBar case has a next page to go to.
    Find<QCheckBox>("chkDate")->setChecked(true);
    // Drops the request just made, so that the count at the end covers the trigger alone.
    ForgetTraffic();

    screen->IsLoading = true;
    if (c.sendsWhileLoading)
        ExpectList(ListBody("[]", 2, 20, 100, 5));
    c.trigger(*screen);
    // The guard is lifted before the check, so the screen is not left in its loading state
    // whatever the outcome.
    screen->IsLoading = false;
    EXPECT_EQ(RequestCount(), c.sendsWhileLoading ? 1 : 0);
}

// Does the same as the fixture's Click, but as a free function the lambdas below can call without
// an object.
void ClickOn(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(Cases, GrnLoadingGuard,
    ::testing::Values(
        GuardCase { "StatusBox",
            [](TGoodsRecNotesFrm& s) { QTest::keyClick(Child<TLookupComboBox>(s, "cboStatusB"), Qt::Key_Down); },
            false },
        GuardCase { "DateCheckBox",
            [](TGoodsRecNotesFrm& s) {
                Child<QCheckBox>(s, "chkDate")->setChecked(false);
                // Checked inside the trigger, while the guard is still up. Without the guard,
                // unticking would disable both date boxes and reload, as the first test of this
                // suite shows.
                EXPECT_TRUE(Child<QDateEdit>(s, "edtStartDateB")->isEnabled())
                    << "the guarded handler leaves the boxes as they were";
            },
            false },
        GuardCase { "StartDate",
            [](TGoodsRecNotesFrm& s) { Child<QDateEdit>(s, "edtStartDateB")->setDate(TClock::Today().addDays(-3)); },
            false },
        GuardCase { "EndDate",
            [](TGoodsRecNotesFrm& s) { Child<QDateEdit>(s, "edtEndDateB")->setDate(TClock::Today().addDays(3)); },
            false },
        GuardCase { "SearchEnter",
            [](TGoodsRecNotesFrm& s) { QTest::keyClick(Child<TButtonEdit>(s, "edtSearchB"), Qt::Key_Return); }, true },
        GuardCase { "SearchButton",
            [](TGoodsRecNotesFrm& s) { ClickOn(Child<TButtonEdit>(s, "edtSearchB")->Button(0)); }, true },
        GuardCase { "ClearProject",
            [](TGoodsRecNotesFrm& s) { ClickOn(Child<TButtonEdit>(s, "edtCCProjectB")->Button(1)); }, true },
        GuardCase { "PageBar", [](TGoodsRecNotesFrm& s) { ClickOn(Child<QToolButton>(s, "btnNext")); }, true }),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace grn::test
