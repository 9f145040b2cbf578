// States, events, guards and navigation of TRecordSet.
#include "RecordSetFixture.h"
#include "tests/support/PrintTo.h"

#include <QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lirk;
using lirk::test::MakeAllTypes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Gives the word that EventLog writes after "state", "before post" and "after post". The switch
// has no default, so a compiler that warns about unhandled enumerators points here when a state is
// added; a value outside the enumerators gives an empty string.
QString StateName(TDataSetState state)
{
    switch (state) {
    case TDataSetState::Inactive:
        return QStringLiteral("Inactive");
    case TDataSetState::Browse:
        return QStringLiteral("Browse");
    case TDataSetState::Edit:
        return QStringLiteral("Edit");
    case TDataSetState::Insert:
        return QStringLiteral("Insert");
    }
    return {};
}

// Writes every signal and event of a record set into one list, in the order they happen.
struct EventLog {
    // The signal connections use the member context as receiver, so Qt drops them when the log is
    // destroyed and no lambda runs on a dead log. The two post handlers are plain assignments:
    // they replace any handler the set had, and they hold this, so the set must not post after the
    // log is gone.
    explicit EventLog(TRecordSet& set)
    {
        QObject::connect(&set, &TRecordSet::rowsReset, &context, [this] { events << QStringLiteral("reset"); });
        QObject::connect(&set, &TRecordSet::rowChanged, &context,
            [this](int row) { events << QStringLiteral("changed %1").arg(row); });
        QObject::connect(&set, &TRecordSet::rowInserted, &context,
            [this](int row) { events << QStringLiteral("inserted %1").arg(row); });
        QObject::connect(&set, &TRecordSet::rowRemoved, &context,
            [this](int row) { events << QStringLiteral("removed %1").arg(row); });
        QObject::connect(&set, &TRecordSet::currentRowChanged, &context,
            [this](int row) { events << QStringLiteral("current %1").arg(row); });
        QObject::connect(&set, &TRecordSet::stateChanged, &context,
            [this](TDataSetState state) { events << QStringLiteral("state ") + StateName(state); });
        set.BeforePost = [this](TRecordSet& s) { events << QStringLiteral("before post ") + StateName(s.State()); };
        set.AfterPost = [this](TRecordSet& s) { events << QStringLiteral("after post ") + StateName(s.State()); };
    }
    // Hands out the entries and empties the list, so each expectation sees just what happened
    // since the previous Take.
    QStringList Take()
    {
        QStringList out = events;
        events.clear();
        return out;
    }
    QObject context;
    QStringList events;
};

// Posts rows with ids counting from 1 and codes to match, and leaves the other fields null.
// WithRows(2) holds (1, "c1") and (2, "c2"). First puts the cursor on row 0, which the tests below
// rely on when they edit without moving. An EventLog attached afterwards sees none of this
// filling.
std::unique_ptr<TRecordSet> WithRows(int rows)
{
    auto set = MakeAllTypes();
    for (int i = 0; i < rows; ++i) {
        set->Append();
        set->SetValue(u"id", i + 1);
        set->SetValue(u"code", QStringLiteral("c%1").arg(i + 1));
        set->Post();
    }
    set->First();
    return set;
}

} // namespace

// An appended row counts at once: RecordCount is 1 and the cursor stands on it before anything is
// posted. Post then only changes the state, without inserting a second time.
TEST(TRecordSetState, AppendPostRunsEventsInOrder)
{
    auto set = MakeAllTypes();
    EventLog log(*set);

    ASSERT_TRUE(set->Append());
    EXPECT_EQ(set->State(), TDataSetState::Insert);
    EXPECT_EQ(set->RecordCount(), 1);
    EXPECT_EQ(set->RecNo(), 0);
    // The row is announced before the cursor moves to it, and the state changes last, so a
    // listener that hears "current 0" can already find row 0.
    EXPECT_THAT(log.Take(), ElementsAre("inserted 0", "current 0", "state Insert"));

    ASSERT_TRUE(set->SetValue(u"id", 7));
    EXPECT_THAT(log.Take(), ElementsAre("changed 0"));
    // The int 7 went into a LargeInt field and comes back as a 64-bit value.
    EXPECT_EQ(set->Value(u"id"), QVariant(7LL));

    ASSERT_TRUE(set->Post());
    // The handler before the post still sees Insert, which is why it may change the row; the one
    // after it sees Browse, when the row is already stored.
    EXPECT_THAT(log.Take(), ElementsAre("before post Insert", "changed 0", "state Browse", "after post Browse"));
    EXPECT_EQ(set->State(), TDataSetState::Browse);
    EXPECT_EQ(set->ValueAt(0, set->FieldIndex(u"id")), QVariant(7LL));
}

// The handler doubles the 1.5 in the buffer while the post is under way, so 3.0 is what gets
// stored and what AfterPost reads.
TEST(TRecordSetState, BeforePostMayChangeTheRowAndAfterPostSeesItStored)
{
    auto set = MakeAllTypes();
    set->BeforePost = [](TRecordSet& s) { s.SetValue(u"qty", s.AsFloat(u"qty") * 2); };
    double seenAfterPost = 0;
    set->AfterPost = [&](TRecordSet& s) { seenAfterPost = s.AsFloat(u"qty"); };
    set->Append();
    set->SetValue(u"qty", 1.5);
    ASSERT_TRUE(set->Post());
    EXPECT_DOUBLE_EQ(set->ValueAt(0, set->FieldIndex(u"qty")).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(seenAfterPost, 3.0);
}

// A refusal inside the handler makes Post return false, leaves the set in Edit and hands the
// handler's text on as LastError.
TEST(TRecordSetState, RefusePostInBeforePostKeepsTheRowInEdit)
{
    auto set = WithRows(1);
    set->BeforePost = [](TRecordSet& s) {
        if (s.AsFloat(u"qty") < 0)
            s.RefusePost(QStringLiteral("Quantity may not be negative."));
    };
    set->Edit();
    set->SetValue(u"qty", -1);
    EXPECT_FALSE(set->Post());
    EXPECT_EQ(set->State(), TDataSetState::Edit);
    EXPECT_EQ(set->LastError(), "Quantity may not be negative.");
    // The refused edit is still open, so the value can be corrected and posted without calling
    // Edit again.
    set->SetValue(u"qty", 2);
    EXPECT_TRUE(set->Post());
    EXPECT_DOUBLE_EQ(set->AsFloat(u"qty"), 2.0);
}

// The cursor starts on row 1 and the new row becomes row 3 behind the three held ones. Cancel has
// to remember where the cursor was before Append, because it returns to row 1 and not to the last
// row left.
TEST(TRecordSetState, CancelOfAnAppendDropsTheRowAndReturnsToThePreviousRow)
{
    auto set = WithRows(3);
    set->SetRecNo(1);
    EventLog log(*set);
    set->Append();
    set->SetValue(u"id", 99);
    // Throws away the entries of Append and SetValue, so that the list below holds those of Cancel
    // alone.
    log.Take();
    set->Cancel();
    EXPECT_THAT(log.Take(), ElementsAre("removed 3", "current 1", "state Browse"));
    EXPECT_EQ(set->RecordCount(), 3);
    EXPECT_EQ(set->RecNo(), 1);
    // The id typed into the dropped row must not be found any more.
    EXPECT_FALSE(set->Locate(u"id", 99));
}

// While a row is edited, ValueAt already shows the buffer. Cancel must therefore bring back "c2"
// for both ways of reading, by field name on the current row and by row and column.
TEST(TRecordSetState, CancelOfAnEditRestoresThePostedValues)
{
    auto set = WithRows(2);
    set->SetRecNo(1);
    set->Edit();
    set->SetValue(u"code", QStringLiteral("zz"));
    EXPECT_EQ(set->ValueAt(1, set->FieldIndex(u"code")), QVariant(QStringLiteral("zz"))); // grids show the buffer
    set->Cancel();
    EXPECT_EQ(set->AsString(u"code"), "c2");
    EXPECT_EQ(set->ValueAt(1, set->FieldIndex(u"code")), QVariant(QStringLiteral("c2")));
}

// TextAt fills a byte view and returns whether there is a text to give. It follows the same rule
// as ValueAt: the row being edited is read from the buffer, other rows from what was posted.
TEST(TRecordSetState, TextAtGivesTheBytesOfTheTextValueAtReads)
{
    auto set = WithRows(2);
    const int code = set->FieldIndex(u"code");
    QByteArrayView text;
    ASSERT_TRUE(set->TextAt(1, code, &text));
    EXPECT_EQ(text, "c2");
    set->SetRecNo(1);
    set->Edit();
    set->SetValue(u"code", QStringLiteral("zz"));
    // Three characters in six bytes: two for the first letter, one for the space and three for the
    // last character. A reader that counted characters in place of bytes would cut the text short.
    set->SetValue(u"memo", QString::fromUtf8("\xc3\x9c \xe6\x9d\xb1"));
    ASSERT_TRUE(set->TextAt(1, code, &text));
    EXPECT_EQ(text, "zz") << "the edit buffer, as ValueAt shows it";
    ASSERT_TRUE(set->TextAt(1, set->FieldIndex(u"memo"), &text));
    EXPECT_EQ(text, "\xc3\x9c \xe6\x9d\xb1") << "UTF-8";
    set->Cancel();
    // WithRows never sets memo, so cancelling the edit makes it null again, and null is reported
    // as false and not as an empty text.
    EXPECT_FALSE(set->TextAt(1, set->FieldIndex(u"memo"), &text)) << "a null text";
    EXPECT_FALSE(set->TextAt(0, set->FieldIndex(u"id"), &text)) << "a number";
    EXPECT_FALSE(set->TextAt(2, code, &text)) << "past the last row";
    // A column of -1 is refused and not used as an index.
    EXPECT_FALSE(set->TextAt(0, -1, &text));
}

// Covers the three places a deleted row can have. After the last row goes, the cursor steps back
// to row 1 (id 2). After the first goes, the cursor stays at 0, where id 2 has moved up. After the
// only one goes, RecNo is -1 and a further Delete fails with an error.
TEST(TRecordSetState, DeleteRemovesTheCurrentRowAndKeepsAValidCursor)
{
    auto set = WithRows(3);
    set->Last();
    EventLog log(*set);
    ASSERT_TRUE(set->Delete());
    // No state entry appears, because a delete while browsing never leaves Browse.
    EXPECT_THAT(log.Take(), ElementsAre("removed 2", "current 1"));
    EXPECT_EQ(set->AsLargeInt(u"id"), 2);
    set->First();
    ASSERT_TRUE(set->Delete());
    EXPECT_EQ(set->AsLargeInt(u"id"), 2);
    ASSERT_TRUE(set->Delete());
    EXPECT_EQ(set->RecNo(), -1);
    EXPECT_TRUE(set->IsEmpty());
    EXPECT_FALSE(set->Delete());
    EXPECT_FALSE(set->LastError().isEmpty());
}

// A row that was never posted is dropped as by Cancel: Delete succeeds, the posted row stays and
// becomes current again.
TEST(TRecordSetState, DeleteWhileInsertingCancelsTheNewRow)
{
    auto set = WithRows(1);
    set->Append();
    ASSERT_TRUE(set->Delete());
    EXPECT_EQ(set->RecordCount(), 1);
    EXPECT_EQ(set->State(), TDataSetState::Browse);
    EXPECT_EQ(set->AsLargeInt(u"id"), 1);
}

// A value can be set only after Edit or Append. The refusal leaves the cell as it was and names
// the field in LastError, for a known field as well as for a name the set lacks.
TEST(TRecordSetState, SetValueWhileBrowsingIsRefused)
{
    auto set = WithRows(1);
    EXPECT_FALSE(set->SetValue(u"id", 5));
    EXPECT_THAT(set->LastError().toStdString(), HasSubstr("id"));
    EXPECT_EQ(set->AsLargeInt(u"id"), 1);
    EXPECT_FALSE(set->SetValue(u"nosuch", 5));
    EXPECT_THAT(set->LastError().toStdString(), HasSubstr("nosuch"));
}

// With no row to edit, Edit behaves as Append does: the state becomes Insert, not Edit, and one
// row exists.
TEST(TRecordSetState, EditOnAnEmptySetStartsItsFirstRow)
{
    auto set = MakeAllTypes();
    ASSERT_TRUE(set->Edit());
    EXPECT_EQ(set->State(), TDataSetState::Insert);
    EXPECT_EQ(set->RecordCount(), 1);
}

// Close drops the rows, so RecordCount is 0 and not 2, but the fields stay: after Open a row can
// be appended without adding them again.
TEST(TRecordSetState, ClosedSetRefusesChangesAndOpenMakesItUsable)
{
    auto set = WithRows(2);
    set->Close();
    EXPECT_FALSE(set->Active());
    EXPECT_EQ(set->State(), TDataSetState::Inactive);
    EXPECT_EQ(set->RecordCount(), 0);
    EXPECT_FALSE(set->Append());
    EXPECT_FALSE(set->LastError().isEmpty());
    set->Open();
    EXPECT_EQ(set->State(), TDataSetState::Browse);
    EXPECT_TRUE(set->Append());
}

// Eof becomes true when Next is called on the last row, and the cursor then stays on that row.
// That lets the loop visit 1, 2 and 3 once each and end with RecNo 2.
TEST(TRecordSetState, NavigationVisitsEveryRowAndSetsBofEof)
{
    auto set = WithRows(3);
    QList<qint64> seen;
    for (set->First(); !set->Eof(); set->Next())
        seen << set->AsLargeInt(u"id");
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
    EXPECT_EQ(set->RecNo(), 2);
    // Last reaches Eof directly, without a further Next, and one Prior clears it again.
    set->Last();
    EXPECT_TRUE(set->Eof());
    set->Prior();
    EXPECT_FALSE(set->Eof());
    EXPECT_EQ(set->RecNo(), 1);
    set->Prior();
    // The first of these two calls reaches row 0; the second has nowhere to go, so the cursor
    // stays at 0 with Bof set.
    set->Prior();
    EXPECT_TRUE(set->Bof());
    EXPECT_EQ(set->RecNo(), 0);
    EXPECT_FALSE(set->SetRecNo(3));
    EXPECT_FALSE(set->SetRecNo(-1));

    // On an empty set both ends hold at once, so a First/Eof/Next loop never enters its body.
    auto empty = MakeAllTypes();
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->Bof());
    EXPECT_EQ(empty->RecNo(), -1);
}

// Leaving a row with Next or SetRecNo posts the pending edit first, and the move happens only if
// that post succeeds.
TEST(TRecordSetState, MovingAwayFromAnEditPostsItUnlessThePostIsRefused)
{
    auto set = WithRows(2);
    set->Edit();
    set->SetValue(u"qty", 4);
    set->Next();
    EXPECT_EQ(set->State(), TDataSetState::Browse);
    EXPECT_EQ(set->RecNo(), 1);
    EXPECT_DOUBLE_EQ(set->ValueAt(0, set->FieldIndex(u"qty")).toDouble(), 4.0);

    set->BeforePost = [](TRecordSet& s) { s.RefusePost(QStringLiteral("no")); };
    set->Edit();
    set->SetValue(u"qty", 5);
    // The refused post stops the move: the cursor stays on row 1 and the edit remains open, so
    // nothing typed is lost.
    EXPECT_FALSE(set->SetRecNo(0));
    EXPECT_EQ(set->RecNo(), 1);
    EXPECT_EQ(set->State(), TDataSetState::Edit);
}

// A hit moves the cursor to the row found. After a miss it stays where the last hit put it, here
// on row 1, and an unknown field name counts as a miss.
TEST(TRecordSetState, LocateFindsByTypedValueAndKeepsTheRowWhenNotFound)
{
    auto set = WithRows(3);
    EXPECT_TRUE(set->Locate(u"code", QStringLiteral("c3")));
    EXPECT_EQ(set->RecNo(), 2);
    EXPECT_TRUE(set->Locate(u"ID", 2)); // names compare case-insensitively, an int finds a 64-bit id
    EXPECT_EQ(set->RecNo(), 1);
    EXPECT_FALSE(set->Locate(u"code", QStringLiteral("C3"))); // texts compare exactly
    EXPECT_FALSE(set->Locate(u"id", 42));
    EXPECT_EQ(set->RecNo(), 1);
    EXPECT_FALSE(set->Locate(u"nosuch", 1));
}

struct RequiredCase {
    const char* name;
    bool checking;
    // Goes into the required field grn_no before the post.
    QVariant value;
    // The result expected from Post.
    bool posts;
};

// googletest finds this overload through the type's namespace and prints the case name on a
// failure, in place of the raw bytes of the struct.
void PrintTo(const RequiredCase& c, std::ostream* os)
{
    *os << c.name;
}

class TRecordSetRequired : public ::testing::TestWithParam<RequiredCase> { };

// The field is marked required in each case and only the checking switch varies. A refused post
// keeps the row in Insert, so the user can still fill in what is missing.
TEST_P(TRecordSetRequired, PostChecksRequiredFieldsOnlyWhenCheckingIsOn)
{
    const RequiredCase& c = GetParam();
    TRecordSet set;
    set.AddField(QStringLiteral("id"), TFieldType::LargeInt);
    set.AddField(QStringLiteral("grn_no"), TFieldType::String, 20, true).SetDisplayLabel(QStringLiteral("GRN No."));
    set.Open();
    set.SetCheckRequired(c.checking);
    set.Append();
    set.SetValue(u"grn_no", c.value);
    EXPECT_EQ(set.Post(), c.posts);
    if (!c.posts) {
        EXPECT_EQ(set.State(), TDataSetState::Insert);
        // The message carries the display label, which the user sees on the form, and not the
        // field name grn_no.
        EXPECT_THAT(set.LastError().toStdString(), HasSubstr("GRN No."));
    }
}

// Null, an empty text and two spaces all count as missing, so blanks alone do not satisfy a
// required field. With checking off even null is posted. The names become part of the test names,
// where googletest needs them unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, TRecordSetRequired,
    ::testing::Values(RequiredCase { "null", true, QVariant(), false },
        RequiredCase { "empty", true, QString(""), false }, RequiredCase { "blank", true, QString("  "), false },
        RequiredCase { "filled", true, QString("G-1"), true },
        RequiredCase { "nullUnchecked", false, QVariant(), true }),
    [](const auto& info) { return std::string(info.param.name); });

// Each entry of the table tries one change and returns whether it took effect. The JSON taken
// beforehand proves that a refused call left both rows untouched. FillFromJson is the exception:
// it replaces the rows although the set is read-only, and the set stays read-only afterwards.
TEST(TRecordSetGuards, ReadOnlySetRefusesEveryChangeButTheHostFill)
{
    auto set = WithRows(2);
    const QByteArray before = set->ToJsonArray();
    set->SetReadOnly(true);
    const std::vector<std::pair<const char*, std::function<bool()>>> changes = {
        { "Append", [&] { return set->Append(); } },
        { "Edit", [&] { return set->Edit(); } },
        { "Delete", [&] { return set->Delete(); } },
        { "SetValue", [&] { return set->SetValue(u"id", 3); } },
        { "EmptyDataSet",
            [&] {
                // Its outcome is read from the row count: anything other than the two rows of
                // WithRows means the set was changed.
                set->EmptyDataSet();
                return set->RecordCount() != 2;
            } },
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(change());
        EXPECT_FALSE(set->LastError().isEmpty());
        EXPECT_EQ(set->ToJsonArray(), before);
    }
    EXPECT_TRUE(set->FillFromJson(R"([{"id":9}])"));
    EXPECT_EQ(set->AsLargeInt(u"id"), 9);
    EXPECT_TRUE(set->ReadOnly());
}

// The unposted "new" is cancelled and not posted, so the row reads "c1" again and the state is
// Browse.
TEST(TRecordSetGuards, MakingAnEditedSetReadOnlyDropsThePendingChange)
{
    auto set = WithRows(1);
    set->Edit();
    set->SetValue(u"code", QStringLiteral("new"));
    set->SetReadOnly(true);
    EXPECT_EQ(set->State(), TDataSetState::Browse);
    EXPECT_EQ(set->AsString(u"code"), "c1");
}

// The calls nest: after two DisableControls the first EnableControls still leaves the set silent.
// Whatever changed in between is then told as a single reset, so a view need not follow each step.
TEST(TRecordSetGuards, DisableControlsSilencesSignalsUntilTheOutermostEnable)
{
    auto set = WithRows(2);
    EventLog log(*set);
    // Removes the handlers that EventLog installed, so that anything in the log below came from a
    // signal.
    set->BeforePost = nullptr;
    set->AfterPost = nullptr;
    set->DisableControls();
    set->DisableControls();
    EXPECT_TRUE(set->ControlsDisabled());
    set->Append();
    set->SetValue(u"id", 3);
    set->Post();
    set->First();
    set->Delete();
    set->EnableControls();
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_TRUE(set->ControlsDisabled());
    set->EnableControls();
    EXPECT_FALSE(set->ControlsDisabled());
    EXPECT_THAT(log.Take(), ElementsAre("reset"));
    set->EnableControls(); // unbalanced: ignored
    EXPECT_TRUE(log.Take().isEmpty());
}

// Names match without regard to case, so "ID" gives the existing id field; its LargeInt type
// stands and the requested String of 3 is ignored. A new name may be added while rows are held:
// those rows read null there and can be edited as usual.
TEST(TRecordSetFields, AddFieldGivesTheExistingFieldForARepeatedNameAndNullsForRowsHeld)
{
    auto set = WithRows(2);
    TFieldDef& again = set->AddField(QStringLiteral("ID"), TFieldType::String, 3);
    EXPECT_EQ(again.Type(), TFieldType::LargeInt);
    const int count = set->FieldCount();
    set->AddField(QStringLiteral("later"), TFieldType::Integer);
    EXPECT_EQ(set->FieldCount(), count + 1);
    EXPECT_TRUE(set->IsNullAt(1, set->FieldIndex(u"later")));
    set->Edit();
    EXPECT_TRUE(set->SetValue(u"later", 5));
    EXPECT_TRUE(set->Post());
    EXPECT_EQ(set->AsInteger(u"later"), 5);
}

// A new key is one below the lowest held, given by Append before any post. With 5 and -3 held, the
// first new row gets -4; once that is posted, the next gets -5.
TEST(TRecordSetFields, AutoIncrementKeysOfNewRowsStayBelowEveryHeldKey)
{
    TRecordSet set;
    set.AddField(QStringLiteral("tr_auth_id"), TFieldType::LargeInt).SetAutoIncrement(true);
    set.Open();
    ASSERT_TRUE(set.FillFromJson(R"([{"tr_auth_id":5},{"tr_auth_id":-3}])"));
    set.Append();
    EXPECT_EQ(set.AsLargeInt(u"tr_auth_id"), -4);
    set.Post();
    set.Append();
    EXPECT_EQ(set.AsLargeInt(u"tr_auth_id"), -5);
}

// ---- values ----------------------------------------------------------------------------

struct SetValueCase {
    const char* name;
    // UTF-16, so that it can be passed straight on as a field name.
    const char16_t* field;
    QVariant input;
    bool accepted;
    QVariant stored; // what Value() gives afterwards when accepted
};

void PrintTo(const SetValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class TRecordSetSetValue : public ::testing::TestWithParam<SetValueCase> { };

// The row is appended first because SetValue is refused while browsing. A refused value must leave
// the new cell null, not partly converted.
TEST_P(TRecordSetSetValue, ChecksAndConvertsTheValueForTheFieldType)
{
    const SetValueCase& c = GetParam();
    auto set = MakeAllTypes();
    set->Append();
    const bool accepted = set->SetValue(c.field, c.input);
    EXPECT_EQ(accepted, c.accepted) << set->LastError().toStdString();
    if (accepted) {
        EXPECT_EQ(set->Value(c.field), c.stored);
        // QVariant compares numbers by value across types, so 5 equals 5LL; only the metatype
        // shows that the field gives its own type.
        EXPECT_EQ(set->Value(c.field).metaType(), c.stored.metaType());
    } else {
        EXPECT_TRUE(set->IsNull(c.field));
        EXPECT_FALSE(set->LastError().isEmpty());
    }
}

// Several inputs sit on a limit. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the
// text must be read as an integer. 2147483648 is one above the largest int. The emoji takes two
// UTF-16 units, so "ab😀de" is six units long but five characters, and fits. 0.00005 lies halfway
// between 0 and 0.0001 and goes to the even 0. 2024 has a 29 February and 2023 has not.
INSTANTIATE_TEST_SUITE_P(Cases, TRecordSetSetValue,
    ::testing::Values(SetValueCase { "largeFromInt", u"id", 5, true, QVariant(5LL) },
        SetValueCase { "largeFromText", u"id", QString("9007199254740993"), true, QVariant(9007199254740993LL) },
        SetValueCase { "integerFromIntegralDouble", u"n", 12.0, true, QVariant(12) },
        SetValueCase { "integerFraction", u"n", 1.5, false, {} },
        SetValueCase { "integerOutOfRange", u"n", 2147483648LL, false, {} },
        SetValueCase { "smallOutOfRange", u"small", 40000, false, {} },
        SetValueCase { "smallNegativeEdge", u"small", -32768, true, QVariant(-32768) },
        SetValueCase { "integerFromWord", u"n", QString("twelve"), false, {} },
        SetValueCase { "textAtLimit", u"code", QString("abcde"), true, QVariant(QString("abcde")) },
        SetValueCase { "textTooLongIsRefusedNotCut", u"code", QString("abcdef"), false, {} },
        SetValueCase { "textCountsCharactersNotBytes", u"code", QString::fromUtf8("ÄÖÜßé"), true,
            QVariant(QString::fromUtf8("ÄÖÜßé")) },
        SetValueCase { "textEmojiIsOneCharacter", u"code", QString::fromUtf8("ab😀de"), true,
            QVariant(QString::fromUtf8("ab😀de")) },
        SetValueCase { "memoAnyLength", u"memo", QString(5000, 'x'), true, QVariant(QString(5000, 'x')) },
        SetValueCase { "floatFromText", u"qty", QString("2.5"), true, QVariant(2.5) },
        SetValueCase { "floatNotANumber", u"qty", std::numeric_limits<double>::quiet_NaN(), false, {} },
        SetValueCase { "currencyRoundsHalfEvenFromText", u"price", QString("0.00005"), true, QVariant(0.0) },
        SetValueCase { "currencyFromDouble", u"price", 1.23456, true, QVariant(1.2346) },
        SetValueCase { "currencyGivesDouble", u"price", 120, true, QVariant(120.0) },
        SetValueCase { "dateFromText", u"day", QString("2024-02-29"), true, QVariant(QDate(2024, 2, 29)) },
        SetValueCase { "dateInvalid", u"day", QString("2023-02-29"), false, {} },
        SetValueCase { "dateTimeFromDate", u"stamp", QDate(2024, 1, 2), true,
            QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0))) },
        SetValueCase { "dateTimeFromText", u"stamp", QString("2024-01-02T03:04:05"), true,
            QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))) },
        SetValueCase { "booleanFromOne", u"flag", 1, true, QVariant(true) },
        SetValueCase { "booleanFromTwo", u"flag", 2, false, {} },
        SetValueCase { "nullVariantSetsNull", u"qty", QVariant(), true, QVariant(QMetaType::fromType<double>()) }),
    [](const auto& info) { return std::string(info.param.name); });

// A null cell still tells its type. The metatype is compared as well as isNull, because a plain
// QVariant() is also null but has no type. A Currency field gives double here, as it does for its
// values.
TEST(TRecordSetValues, NullCellsGiveANullVariantOfTheFieldsType)
{
    auto set = MakeAllTypes();
    set->Append();
    const std::vector<std::pair<const char16_t*, QMetaType>> types = {
        { u"id", QMetaType::fromType<qlonglong>() },
        { u"n", QMetaType::fromType<int>() },
        { u"code", QMetaType::fromType<QString>() },
        { u"qty", QMetaType::fromType<double>() },
        { u"price", QMetaType::fromType<double>() },
        { u"day", QMetaType::fromType<QDate>() },
        { u"stamp", QMetaType::fromType<QDateTime>() },
        { u"flag", QMetaType::fromType<bool>() },
    };
    for (const auto& [field, type] : types) {
        const QVariant value = set->Value(field);
        EXPECT_TRUE(value.isNull()) << QStringView(field).toString().toStdString();
        EXPECT_EQ(value.metaType(), type) << QStringView(field).toString().toStdString();
        EXPECT_TRUE(set->IsNull(field));
    }
}

// One unit is a ten-thousandth. The amount lies above 2^53, so any passage through a double would
// round it; equal units show that it took none. A float field stores 15 units as 0.0015 and gives
// back the same 15.
TEST(TRecordSetValues, CurrencyIsStoredExactly)
{
    auto set = MakeAllTypes();
    set->Append();
    ASSERT_TRUE(set->SetCurrency(u"price", core::Currency::fromUnits(12345678901234567)));
    set->Post();
    EXPECT_EQ(set->AsCurrency(u"price").units(), 12345678901234567);
    set->Edit();
    ASSERT_TRUE(set->SetCurrency(u"qty", core::Currency::fromUnits(15))); // into a float field
    EXPECT_DOUBLE_EQ(set->AsFloat(u"qty"), 0.0015);
    EXPECT_EQ(set->AsCurrency(u"qty").units(), 15);
}

// In units the prices are 1000, null, 2000 and 10000000000003, which add up to 10000000003003. The
// null adds nothing and does not make the sum null.
TEST(TRecordSetValues, SumAddsANumericColumnTreatingNullsAsZero)
{
    auto set = MakeAllTypes();
    for (const QVariant& price : { QVariant(0.1), QVariant(), QVariant(0.2), QVariant(QString("1000000000.0003")) }) {
        set->Append();
        set->SetValue(u"price", price);
        set->SetValue(u"qty", price);
        set->Post();
    }
    EXPECT_EQ(set->SumCurrency(u"price")->units(), 10000000003003);
    EXPECT_DOUBLE_EQ(set->Sum(u"qty"), 0.1 + 0.2 + 1000000000.0003);
    // A text column has no sum, which is told by an empty optional and not by zero.
    EXPECT_FALSE(set->SumCurrency(u"code").has_value());
}

// ---- calculated fields -------------------------------------------------------------------

class TRecordSetCalc : public ::testing::Test {
protected:
    // The handler runs on the row being calculated. It sets qty_accepted_c first, because the
    // total is worked out from that cell. A product that cannot be held as Currency gives a total
    // of zero.
    void SetUp() override
    {
        set.AddField(QStringLiteral("qty_received"), TFieldType::Float);
        set.AddField(QStringLiteral("qty_rejected"), TFieldType::Float);
        set.AddField(QStringLiteral("unit_price"), TFieldType::Float);
        set.AddCalcField(QStringLiteral("qty_accepted_c"), TFieldType::Float);
        set.AddCalcField(QStringLiteral("total_c"), TFieldType::Currency);
        set.Open();
        set.OnCalcFields = [this](TRecordSet& s) {
            ++calls;
            s.SetValue(u"qty_accepted_c", s.AsFloat(u"qty_received") - s.AsFloat(u"qty_rejected"));
            const auto total = core::Currency::fromNumber(static_cast<long double>(s.AsFloat(u"qty_accepted_c"))
                * s.AsCurrency(u"unit_price").toExtended() * rate);
            s.SetCurrency(u"total_c", total.value_or(core::Currency()));
        };
    }
    TRecordSet set;
    // Counts the runs of the handler, to tell a calculation from a read of the cache.
    int calls = 0;
    // Lies outside the record set, so changing it does not by itself tell the set to calculate
    // again.
    double rate = 1.0;
};

// Each SetValue calculates the row again, before any post. A rejected quantity that is still null
// counts as 0, so 10 are accepted, then 8 after the 2. The total is 8 * 15 = 120, or 1200000
// units.
TEST_F(TRecordSetCalc, ARowsCalculatedFieldsFollowEachChangeOfTheEditBuffer)
{
    set.Append();
    set.SetValue(u"qty_received", 10);
    set.SetValue(u"unit_price", 15);
    EXPECT_DOUBLE_EQ(set.AsFloat(u"qty_accepted_c"), 10);
    set.SetValue(u"qty_rejected", 2);
    EXPECT_DOUBLE_EQ(set.AsFloat(u"qty_accepted_c"), 8);
    EXPECT_EQ(set.AsCurrency(u"total_c").units(), 1200000);
    rate = 2.0; // read from outside the row, as a header's exchange rate
    set.Post();
    // Post calculates once more and so picks up the new rate: 120 * 2 = 240.
    EXPECT_EQ(set.ValueAt(0, set.FieldIndex(u"total_c")), QVariant(240.0));
}

// The handler runs once for each of the two rows, and the three reads that follow do not run it
// again. The totals are 3 * 2 = 6 and (5 - 1) * 1 = 4, together 10 or 100000 units.
TEST_F(TRecordSetCalc, FilledRowsAreCalculatedOnceAndReadFromTheCache)
{
    ASSERT_TRUE(
        set.FillFromJson(R"([{"qty_received":3,"unit_price":2},{"qty_received":5,"qty_rejected":1,"unit_price":1}])"));
    EXPECT_EQ(calls, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(set.ValueAt(1, set.FieldIndex(u"qty_accepted_c")), QVariant(4.0));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(set.SumCurrency(u"total_c")->units(), 100000);
}

// Cached results do not follow a value outside the row, so whoever changes one calls RecalcFields.
// One signal covers the whole set, and the total becomes 2 * 5 * 2 = 20.
TEST_F(TRecordSetCalc, RecalcFieldsPicksUpAChangeOutsideTheRow)
{
    ASSERT_TRUE(set.FillFromJson(R"([{"qty_received":2,"unit_price":5}])"));
    QSignalSpy spy(&set, &TRecordSet::calcFieldsChanged);
    rate = 2.0;
    set.RecalcFields();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(set.AsCurrency(u"total_c").units(), 200000);
}

// Without a handler the calculated cell reads null, but that null is not kept as a result: once
// the handler is back, the next read calculates 2 - 0.5 = 1.5.
TEST_F(TRecordSetCalc, AHandlerSetLaterStillCalculatesRowsFilledBefore)
{
    auto handler = std::move(set.OnCalcFields);
    // A moved-from function object is left in an unspecified state, so it is cleared explicitly.
    set.OnCalcFields = nullptr;
    ASSERT_TRUE(set.FillFromJson(R"([{"qty_received":2,"qty_rejected":0.5}])"));
    EXPECT_TRUE(set.IsNull(u"qty_accepted_c"));
    set.OnCalcFields = handler;
    EXPECT_DOUBLE_EQ(set.AsFloat(u"qty_accepted_c"), 1.5);
}

// Inside the handler only calculated cells may be written, outside it only the others. The JSON
// leaves the calculated fields out, and a value that arrives for one is ignored: the 99 gives way
// to the handler's 1.
TEST_F(TRecordSetCalc, CalculatedFieldsAreNeitherSetByUsersNorSent)
{
    set.OnCalcFields = [](TRecordSet& s) {
        s.SetValue(u"qty_accepted_c", 1);
        EXPECT_FALSE(s.SetValue(u"qty_received", 7)); // only calculated cells change here
    };
    set.Append();
    EXPECT_FALSE(set.SetValue(u"qty_accepted_c", 5));
    set.Post();
    EXPECT_EQ(set.ToJsonObject(), R"({"qty_received":null,"qty_rejected":null,"unit_price":null})");
    EXPECT_TRUE(set.FillFromJson(R"({"qty_received":1,"qty_accepted_c":99})"));
    EXPECT_DOUBLE_EQ(set.AsFloat(u"qty_accepted_c"), 1);
}
