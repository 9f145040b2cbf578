// Another user logging in on an open screen: typed work is asked about as Cancel asks, and
// nothing of the last user stays: neither the note he was on nor his lists, which are read
// again from their first page.
#include "host/data/TRecordSet.h"
#include "host/ui/Messages.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QTabWidget>
#include <algorithm>

using namespace lirk;

namespace grn::test {
namespace {

/// The new user's list: one note of his own.
QByteArray NewUsersList()
{
    // One row, where the fixture's list has two, so both the count and the number tell whose list
    // is shown.
    return ListBody(R"([{"grn_id":31,"grn_no":"GRN-0031","data_status":1,"data_status_name":"Open"}])");
}

// Adding is a new note with nothing typed yet; EditingTyped has a changed field, the only stage
// here that makes the screen ask.
enum class Stage { List, Detail, Adding, EditingTyped };

struct ChangeCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    Stage stage;
    bool asked;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class GrnUserChange : public GrnScreenFixture, public ::testing::WithParamInterface<ChangeCase> {
protected:
    void Enter(Stage stage)
    {
        OpenScreen();
        switch (stage) {
        case Stage::List:
            break;
        case Stage::Detail:
            OpenNote(NoteDocument(3));
            break;
        case Stage::Adding:
            StartNewNote();
            break;
        case Stage::EditingTyped:
            EditNote();
            // Writes straight to the record set; this value is the typed work that leaving would
            // lose.
            Find<TRecordSet>("tblData")->SetValue(u"delv_note_no", QStringLiteral("SJ-77"));
            break;
        }
        // Lets the tests count from zero, without the requests that led to the stage.
        ForgetTraffic();
    }
};

TEST_P(GrnUserChange, TheScreenLeavesTheLastUsersNoteAndReadsItsListsAnew)
{
    const ChangeCase& c = GetParam();
    Enter(c.stage);
    if (c.asked)
        boxes->Answer(mrYes);
    ASSERT_TRUE(screen->UserChangeQuery());
    ASSERT_EQ(boxes->Boxes().size(), c.asked ? 1 : 0) << "asked only when something typed would go";
    if (c.asked) {
        EXPECT_EQ(boxes->Boxes().first().Text, MsgConfirmText(mcCancelChanges));
    }
    EXPECT_EQ(RequestCount(), 0) << "asking sends nothing";

    // UserChangeQuery() only asks; the reads belong to UserChanged(), so their answers are queued
    // between the two calls.
    ExpectLookups();
    ExpectList(NewUsersList());
    screen->UserChanged();
    ASSERT_EQ(net->PendingAnswers(), 0);
    // The whole query must equal that of a first showing, page and filters included.
    EXPECT_EQ(LastListQuery(), FirstListQuery());
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabBrowse"));
    EXPECT_EQ(Find<TRecordSet>("tblList")->RecordCount(), 1);
    EXPECT_EQ(Find<TRecordSet>("tblList")->AsString(u"grn_no"), QStringLiteral("GRN-0031"));
    for (const char* records : { "tblData", "tblDet", "tblAuth" })
        EXPECT_TRUE(Find<TRecordSet>(records)->IsEmpty()) << records << ": the last user's note is gone";
}

INSTANTIATE_TEST_SUITE_P(Stages, GrnUserChange,
    ::testing::Values(ChangeCase { "List", Stage::List, false }, ChangeCase { "Detail", Stage::Detail, false },
        ChangeCase { "AddingNothingTyped", Stage::Adding, false },
        ChangeCase { "EditingTypedAnsweredYes", Stage::EditingTyped, true }),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Reuses Enter() for plain TEST_F tests. These have no parameter, so they must not call GetParam()
// and name their stage themselves.
class GrnUserChangeRefused : public GrnUserChange { };

TEST_F(GrnUserChangeRefused, NoToTheQuestionKeepsTheEditAndTheUser)
{
    Enter(Stage::EditingTyped);
    boxes->Answer(mrNo);
    // After a refusal the test doesn't call UserChanged(): the edit, its typed value and the
    // traffic must be as before the question.
    EXPECT_FALSE(screen->UserChangeQuery());
    EXPECT_EQ(screen->DataMode(), dmEdit);
    EXPECT_EQ(Find<TRecordSet>("tblData")->AsString(u"delv_note_no"), QStringLiteral("SJ-77"));
    EXPECT_EQ(RequestCount(), 0);
}

TEST_F(GrnUserChangeRefused, AFailedReadShowsNoRowOfTheLastUser)
{
    Enter(Stage::List);
    // Makes sure there are rows to lose; otherwise the count of 0 below would prove nothing.
    ASSERT_EQ(Find<TRecordSet>("tblList")->RecordCount(), 2);
    ExpectLookups();
    ExpectListFailure();
    screen->UserChanged();
    ASSERT_EQ(net->PendingAnswers(), 0);
    EXPECT_EQ(Find<TRecordSet>("tblList")->RecordCount(), 0);
    EXPECT_EQ(ErrorBoxCount(), 1);
}

TEST_F(GrnUserChangeRefused, OnTheStatusPageItsListIsReadAgainFromTheFirstPage)
{
    Enter(Stage::List);
    // The answer puts the screen on page 2 of 3, 60 records at 20 a page, so asking for page 1
    // later is a real return to the start.
    net->Expect("GET", "/vek/v1/trans/grn/status/list", TScriptedAnswer::Json(200, ListBody("[]", 2, 20, 60, 3)));
    Click("btnTrackStatus");
    ASSERT_EQ(screen->DataMode(), dmCustom1);
    ForgetTraffic();

    ExpectLookups();
    net->Expect("GET", "/vek/v1/trans/grn/status/list", TScriptedAnswer::Json(200, ListBody("[]")));
    screen->UserChanged();
    ASSERT_EQ(net->PendingAnswers(), 0);
    EXPECT_EQ(screen->DataMode(), dmCustom1) << "the page stays";
    const QList<TQueryItem>& query = net->LastRequest().Query;
    // Looks the parameter up by name, so this test depends on neither the order nor the other
    // filters.
    const auto page
        = std::find_if(query.begin(), query.end(), [](const TQueryItem& item) { return item.Name == u"page"; });
    ASSERT_NE(page, query.end());
    EXPECT_EQ(page->Value, QStringLiteral("1"));
}

} // namespace
} // namespace grn::test
