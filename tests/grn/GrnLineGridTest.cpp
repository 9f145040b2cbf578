// The line grid of a note, driven by the keyboard and the mouse: Enter from cell to cell,
// Tab from one cell to be typed in to the next, editors only where a column may be edited, a line appended at the end,
// the columns that stay hidden, the footer sum, an item status outside the drop-down, and a new line left empty.
#include "grn/TEditGridView.h"
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>

using namespace lirk;

// A cursor position reads as (row, column) in a failure.
void PrintTo(const QPoint& cell, std::ostream* os)
{
    *os << "(" << cell.x() << ", " << cell.y() << ")";
}

namespace grn::test {
namespace {

// Model columns of the line grid, left to right.
enum Column {
    // The values are positions in the model, so the hidden columns keep their numbers too: Qty is
    // 4 although ItemSpec, just left of Unit, is never shown. Both StandOn and the column half of
    // Cursor count this way.
    Code = 0,
    Name = 1,
    ItemSpec = 2,
    Unit = 3,
    Qty = 4,
    Rejected = 5,
    Accepted = 6,
    Expiry = 7,
    Lot = 8,
    Price = 9,
    Total = 10,
    ItemStatus = 11,
    Remarks = 12,
};

// Drives the grid with keys and clicks and reads the outcome from two sides: Grid() tells where
// the cursor stands and whether an editor is open, Lines() tells what reached the record set and
// whether it has been posted.
class GrnLineGrid : public GrnScreenFixture {
protected:
    TEditGridView* Grid() const { return Find<TEditGridView>("tvDet"); }
    TRecordSet& Lines() const { return *Find<TRecordSet>("tblDet"); }

    /// A new note at rate 1 with two lines: 10 at 15, and 1 at 3.
    void NewNoteWithTwoLines()
    {
        OpenScreen();
        StartNewNote();
        Find<TRecordSet>("tblData")->SetValue(u"ex_rate", 1.0);
        for (const auto& [code, qty, price] :
            { std::tuple { "SP-10", 10.0, 15.0 }, std::tuple { "BL-M8", 1.0, 3.0 } }) {
            // A failing ASSERT in a helper returns from the helper alone; the calling test runs on
            // with fewer lines, so read the first failure first.
            ASSERT_TRUE(Lines().Append());
            Lines().SetValue(u"item_code", QLatin1String(code));
            Lines().SetValue(u"qty_received", qty);
            Lines().SetValue(u"unit_price", price);
            ASSERT_TRUE(Lines().Post());
        }
        StandOn(0, Code);
    }
    // Places the cursor through the view and not by a key, so the starting cell of a step does not
    // depend on the navigation under test.
    void StandOn(int row, int column)
    {
        Grid()->setCurrentIndex(Grid()->model()->index(row, column));
        Grid()->setFocus();
    }
    // Packs the row into x and the column into y, so QPoint(0, Qty) means row 0, column 4. Without
    // a current cell both halves are -1.
    QPoint Cursor() const { return { Grid()->currentIndex().row(), Grid()->currentIndex().column() }; }
    // Looks at the current cell alone; the result is null when no editor is open there.
    QWidget* Editor() const { return Grid()->indexWidget(Grid()->currentIndex()); }
    /// A key where the clerk's focus is: the open editor, else the grid.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // The editor is looked up afresh for each key, because the key before may have closed one
        // editor and opened another in the next cell.
        QWidget* editor = Editor();
        QTest::keyClick(editor ? editor : Grid(), key, modifiers);
    }
    void Type(const QString& text)
    {
        ASSERT_NE(Editor(), nullptr) << "no editor is open";
        QTest::keyClicks(Editor(), text);
    }
    // Reads the display text through the model, which is what the clerk sees; the stored value is
    // read from Lines() instead.
    QString Shown(int row, int column) const { return Grid()->model()->index(row, column).data().toString(); }
};

TEST_F(GrnLineGrid, TabAndEnterGoFromCellToCellOpeningTheEditableOnes)
{
    NewNoteWithTwoLines();
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cursor(), QPoint(0, Qty)) << "name and unit are passed over";
    ASSERT_TRUE(Grid()->Editing());
    // The editor opened on 10, and the accepted quantity is expected to become 7 and not 107, so
    // the typed digit has to replace the old value.
    Type(QStringLiteral("7"));
    Key(Qt::Key_Return);
    // The rejected quantity lies between the two columns but is hidden on a new note, so the next
    // cell Enter can stand on is Accepted.
    EXPECT_EQ(Cursor(), QPoint(0, Accepted)) << "Enter stands on every cell it may";
    EXPECT_FALSE(Grid()->Editing()) << "the accepted quantity is worked out, not typed";
    EXPECT_EQ(Lines().State(), TDataSetState::Edit) << "the line waits in editing";
    EXPECT_EQ(Shown(0, Accepted), QStringLiteral("7"));
    // Going back within the same line leaves its edit pending; from the quantity again, Tab can be
    // compared with the Enter above.
    StandOn(0, Qty);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cursor(), QPoint(0, Expiry)) << "Tab passes over the cells that are only read";
    EXPECT_TRUE(Grid()->Editing());
    auto* picker = qobject_cast<QDateEdit*>(Editor());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->date(), kToday) << "an empty date opens on the screen's today";
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cursor(), QPoint(0, Lot));
    EXPECT_TRUE(Lines().IsNull(u"expiry_date")) << "a date picker left as it opened writes nothing";
    Type(QStringLiteral("L1"));
    Key(Qt::Key_Return);
    // Price, Total, ItemStatus and Remarks are hidden on a new note, which makes Lot the last cell
    // of a line.
    EXPECT_EQ(Cursor(), QPoint(1, Code)) << "Enter moves on, past the hidden columns, to the next line";
    EXPECT_EQ(Lines().State(), TDataSetState::Browse) << "leaving the line posts it";
    EXPECT_EQ(Lines().ValueAt(0, Lines().FieldIndex(u"prod_no")).toString(), QStringLiteral("L1"));
    // 7 x 15 + 1 x 3 = 108. Before the change the lines came to 10 x 15 + 3 = 153, so the header
    // has followed the edited line.
    EXPECT_EQ(Find<TRecordSet>("tblData")->AsCurrency(u"sub_total").toString(), QStringLiteral("108"));

    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Cursor(), QPoint(0, Lot));
    Key(Qt::Key_Escape);
    StandOn(1, Lot);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Return);
    // Enter appends nothing at the end of the last line, whereas Key_Down on that line does, as
    // GrnLineAppend shows.
    EXPECT_EQ(Cursor(), QPoint(1, Lot)) << "Enter on the last cell stays";
}

TEST_F(GrnLineGrid, CellsThatMayNotBeEditedOpenNoEditorAndPassedOverCellsTakeNoCursor)
{
    NewNoteWithTwoLines();
    // The cursor may stand on both of these columns, yet F2 must not open an editor in them.
    for (const int column : { Code, Accepted }) {
        StandOn(0, column);
        Key(Qt::Key_F2);
        EXPECT_FALSE(Grid()->Editing()) << "column " << column;
    }
    // The counter-check: the same key does open an editor in a column that may be edited, so the
    // refusals above come from the columns and not from a key that never arrived.
    StandOn(0, Lot);
    Key(Qt::Key_F2);
    EXPECT_TRUE(Grid()->Editing());
    Key(Qt::Key_Escape);

    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // grid itself.
    QTest::mouseClick(
        Grid()->viewport(), Qt::LeftButton, {}, Grid()->visualRect(Grid()->model()->index(1, Name)).center());
    // The click still chooses the line; just the column is refused, and the test leaves open which
    // other cell takes the cursor.
    EXPECT_EQ(Cursor().x(), 1);
    EXPECT_NE(Cursor().y(), Name) << "the item name is only read";
}

struct AppendCase {
    const char* name;
    bool readOnlyNote;
    // Counts the new line: two lines become 3 on a new note, while the single line of the
    // read-only note stays 1.
    int linesAfter;
};

void PrintTo(const AppendCase& c, std::ostream* os)
{
    *os << c.name;
}

class GrnLineAppend : public GrnLineGrid, public ::testing::WithParamInterface<AppendCase> { };

TEST_P(GrnLineAppend, DownOnTheLastLineAppendsOneWithTheCursorInItsFirstCell)
{
    const AppendCase& c = GetParam();
    if (c.readOnlyNote) {
        OpenScreen();
        OpenNote();
        // The stored note has one line, so row 0 is already its last.
        StandOn(0, Qty);
    } else {
        NewNoteWithTwoLines();
        StandOn(1, Qty);
    }
    Key(Qt::Key_Down);
    EXPECT_EQ(Lines().RecordCount(), c.linesAfter);
    if (c.readOnlyNote)
        return;
    EXPECT_EQ(Lines().State(), TDataSetState::Insert);
    EXPECT_EQ(Cursor(), QPoint(2, Code));
    Key(Qt::Key_Down);
    // The second Key_Down meets a line still in Insert with nothing typed. It must neither post
    // that line nor add a fourth.
    EXPECT_EQ(Lines().RecordCount(), 3) << "an empty new line is not followed by another";
    Key(Qt::Key_Escape);
    EXPECT_EQ(Lines().RecordCount(), 2) << "Escape drops the new line";
}

// The name field becomes the suffix of the test name, so it has to be unique within the suite and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Notes, GrnLineAppend,
    ::testing::Values(AppendCase { "NewNote", false, 3 }, AppendCase { "ReadOnlyNote", true, 1 }),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

enum class Leave { Upward, ByAClick, BySaving };

struct BlankLineCase {
    const char* name;
    Leave leave;
    bool somethingTyped;
    // Compared with the record count after moving away, and with the number of details in the
    // request body after saving.
    int linesKept;
    // The saving cases keep the default -1, since they return before it is read.
    int rowAfter = -1; // where cursor and line set stand once the line is left
};

void PrintTo(const BlankLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class GrnBlankLine : public GrnLineGrid, public ::testing::WithParamInterface<BlankLineCase> { };

// A line counts as empty as long as no field was set after the append. Each way of leaving runs
// once with an untouched line, which goes (2 lines stay), and once with a lot number, which is
// posted as the third.
TEST_P(GrnBlankLine, ANewLineLeftEmptyIsDroppedRatherThanPosted)
{
    const BlankLineCase& c = GetParam();
    NewNoteWithTwoLines();
    StandOn(1, Qty);
    Key(Qt::Key_Down);
    ASSERT_EQ(Lines().State(), TDataSetState::Insert);
    // Set straight in the record set, because the cursor stands in the code cell, where no editor
    // opens.
    if (c.somethingTyped)
        Lines().SetValue(u"prod_no", QStringLiteral("L-7"));

    switch (c.leave) {
    case Leave::Upward:
        Key(Qt::Key_Up);
        break;
    case Leave::ByAClick:
        QTest::mouseClick(
            Grid()->viewport(), Qt::LeftButton, {}, Grid()->visualRect(Grid()->model()->index(0, Code)).center());
        break;
    case Leave::BySaving: {
        TRecordSet* header = Find<TRecordSet>("tblData");
        header->SetValue(u"po_id", 501);
        header->SetValue(u"po_no", QStringLiteral("PO-501"));
        header->SetValue(u"cc_prj_no", QStringLiteral("P-001"));
        // The answers are queued before the click, in the order the save uses them up: the POST
        // first, then the reload of the list.
        net->Expect("POST", kListPath, TScriptedAnswer::Json(201, R"({"grn_id":12})"));
        ExpectList();
        Click("btnSave");
        EXPECT_EQ(ErrorBoxCount(), 0) << LastErrorBoxText().toStdString();
        ASSERT_EQ(net->PendingAnswers(), 0) << "the note is saved";
        // A new note asks the backend nothing before it is saved, so the first request is the
        // POST; the list request comes after it.
        const QJsonObject body = QJsonDocument::fromJson(net->Requests().at(0).Body).object();
        EXPECT_EQ(body.value("details").toArray().size(), c.linesKept);
        return;
    }
    }
    EXPECT_EQ(Lines().RecordCount(), c.linesKept);
    EXPECT_EQ(Lines().State(), TDataSetState::Browse);
    EXPECT_EQ(Cursor().x(), c.rowAfter);
    // Cursor and record set have to agree on the line, both counted from 0; if they drifted apart,
    // the next edit would land in another line than the one shown.
    EXPECT_EQ(Lines().RecNo(), c.rowAfter);
}

INSTANTIATE_TEST_SUITE_P(Leaving, GrnBlankLine,
    ::testing::Values(BlankLineCase { "EmptyLeftUpward", Leave::Upward, false, 2, 1 },
        BlankLineCase { "EmptyLeftByAClick", Leave::ByAClick, false, 2, 0 },
        BlankLineCase { "EmptyOnSave", Leave::BySaving, false, 2 },
        BlankLineCase { "TypedLeftUpward", Leave::Upward, true, 3, 1 },
        BlankLineCase { "TypedLeftByAClick", Leave::ByAClick, true, 3, 0 },
        BlankLineCase { "TypedOnSave", Leave::BySaving, true, 3 }),
    [](const ::testing::TestParamInfo<BlankLineCase>& info) { return std::string(info.param.name); });

struct HiddenCase {
    const char* name;
    int dataStatus; // 0: a new note
    // Read only when dataStatus is not 0; a new note is writable anyway.
    bool edit;
};

void PrintTo(const HiddenCase& c, std::ostream* os)
{
    *os << c.name;
}

class GrnHiddenColumns : public GrnLineGrid, public ::testing::WithParamInterface<HiddenCase> { };

TEST_P(GrnHiddenColumns, SpecificationPriceAndTotalStayHiddenYetTheFooterSumsTheTotals)
{
    const HiddenCase& c = GetParam();
    OpenScreen();
    if (c.dataStatus == 0) {
        StartNewNote();
        Find<TRecordSet>("tblData")->SetValue(u"ex_rate", 1.0);
        ASSERT_TRUE(Lines().Append());
        // 8 x 15 = 120, the same sum the stored note's line comes to, so one expected footer value
        // serves all four cases.
        Lines().SetValue(u"qty_received", 8.0);
        Lines().SetValue(u"unit_price", 15.0);
        ASSERT_TRUE(Lines().Post());
    } else if (c.edit) {
        EditNote(NoteDocument(c.dataStatus));
    } else {
        OpenNote(NoteDocument(c.dataStatus));
    }
    for (const int column : { ItemSpec, Price, Total })
        EXPECT_TRUE(Grid()->isColumnHidden(column)) << "column " << column;
    Grid()->RecomputeSummaries();
    const QVariant sum = Grid()->FooterSummaryValue(0);
    // The type is checked first, because value() on a variant of an unrelated type returns a
    // default-made Currency and the failure would then look like a wrong sum.
    ASSERT_EQ(sum.metaType(), QMetaType::fromType<core::Currency>());
    EXPECT_EQ(sum.value<core::Currency>().toString(), QStringLiteral("120"));
}

INSTANTIATE_TEST_SUITE_P(Modes, GrnHiddenColumns,
    ::testing::Values(HiddenCase { "NewNote", 0, false }, HiddenCase { "OpenNote", 1, false },
        HiddenCase { "NoteInInspection", 3, false }, HiddenCase { "EditInInspection", 3, true }),
    [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

TEST_F(GrnLineGrid, AnItemStatusOutsideTheListIsShownAndKeptAsItIs)
{
    OpenScreen();
    QByteArray document = NoteDocument(3);
    // Patches the raw document, so the status arrives as the backend would send it. If the pattern
    // were not found nothing would be replaced, and the check of the shown text below would fail.
    document.replace(R"("item_status":"Acc")", R"("item_status":"Damaged")");
    EditNote(document);
    EXPECT_EQ(Shown(0, ItemStatus), QStringLiteral("Damaged"));

    StandOn(0, ItemStatus);
    Key(Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), QStringLiteral("Damaged"));
    // Enter without a choice closes the list; the unlisted text must come back unchanged and not
    // turn into an empty or a listed value.
    Key(Qt::Key_Return);
    EXPECT_EQ(Lines().AsString(u"item_status"), QStringLiteral("Damaged"));

    // Enter has moved the cursor on and closed the first editor, so the cell is entered again and
    // a new combo box fetched.
    StandOn(0, ItemStatus);
    Key(Qt::Key_F2);
    list = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(list->findText(QStringLiteral("Hold")));
    Key(Qt::Key_Return);
    EXPECT_EQ(Lines().AsString(u"item_status"), QStringLiteral("Hold"));
}

struct QuantityCase {
    int dataStatus;
    bool quantityEditable;
};

class GrnQuantityColumn : public GrnLineGrid, public ::testing::WithParamInterface<QuantityCase> { };

// From status 2 on the received quantity is locked, while the lot number of the same line still
// takes typing.
TEST_P(GrnQuantityColumn, TheReceivedQuantityIsEditableOnlyWhileTheNoteIsOpen)
{
    OpenScreen();
    EditNote(NoteDocument(GetParam().dataStatus));
    StandOn(0, Qty);
    Key(Qt::Key_F2);
    EXPECT_EQ(Grid()->Editing(), GetParam().quantityEditable);
    Key(Qt::Key_Escape);

    StandOn(0, Lot);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Grid()->Editing()) << "the other editable columns stay editable";
    // End puts the caret behind the stored text and drops a selection, so "-B" is added to HT-77;
    // typed over a selection it would replace the number.
    Key(Qt::Key_End);
    Type(QStringLiteral("-B"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Lines().AsString(u"prod_no"), QStringLiteral("HT-77-B"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, GrnQuantityColumn,
    ::testing::Values(QuantityCase { 1, true }, QuantityCase { 2, false }, QuantityCase { 3, false }));

} // namespace
} // namespace grn::test
