// The screen by the keyboard alone, with real key events: Enter on the list opens the
// current note, Tab goes round the list page, the shortcuts of the buttons (each named in
// its tool tip), Escape in the line grid (cell, then line, then the screen's Cancel, which
// asks when something was typed), Del on a line, the current cell drawn apart from its row,
// and toolbar buttons that keep their places whatever the note's status shows.
#include "grn/TEditGridView.h"
#include "host/data/TRecordSet.h"
#include "host/ui/Messages.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace lirk;

namespace grn::test {
namespace {

// Sends key events to whichever widget has the focus and checks what the screen, its records, its
// message boxes and the scripted server answers show afterwards. Tests begin with
// OpenActiveScreen, then bring up a note where they need one and press keys through Key, on which
// NextStop and RoundTrip build to follow Tab from widget to widget. Server answers and replies to
// message boxes have to be queued before the key or click that uses them, because both are
// consumed while that input is handled.
class GrnKeyboard : public GrnScreenFixture {
protected:
    void OpenActiveScreen()
    {
        CreateScreen();
        screen->resize(1100, 600);
        OpenScreen();
        // Shortcuts answer in the active window only.
        QApplication::setActiveWindow(screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    }
    /// A key where the clerk's focus is.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focus = QApplication::focusWidget();
        // With no focus widget the key goes to the screen itself, so its shortcuts can still be
        // tried.
        QTest::keyClick(focus ? focus : screen.data(), key, modifiers);
    }
    /// Tab (or Shift+Tab) until the focus stands on another widget; its name.
    QString NextStop(bool back = false)
    {
        const QWidget* from = QApplication::focusWidget();
        // A widget may keep Tab for itself, as Qt's date editors do between their sections, so one
        // press need not move the focus. After six presses without a move the name of the same
        // widget is returned.
        for (int press = 0; press < 6 && QApplication::focusWidget() == from; ++press)
            Key(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        const QWidget* at = QApplication::focusWidget();
        return at ? at->objectName() : QString();
    }
    // Collects the stops until the starting name comes up again; the start is listed once, at the
    // front, and holds the focus again at the end. Some widget must have the focus at the call. A
    // trip of more than 30 steps is reported as a failure and returns the stops so far.
    QStringList RoundTrip(bool back)
    {
        const QString start = QApplication::focusWidget()->objectName();
        QStringList stops { start };
        for (int i = 0; i < 30; ++i) {
            const QString stop = NextStop(back);
            if (stop == start)
                return stops;
            stops << stop;
        }
        ADD_FAILURE() << "Tab never came back to " << start.toStdString() << ": " << stops.join(", ").toStdString();
        return stops;
    }
    TEditGridView* Lines() const { return Find<TEditGridView>("tvDet"); }
};

TEST_F(GrnKeyboard, EnterOnTheNoteListOpensTheCurrentNote)
{
    OpenActiveScreen();
    auto* list = Find<QAbstractItemView>("tvData");
    list->setFocus();
    Key(Qt::Key_Down);
    ASSERT_EQ(Find<TRecordSet>("tblList")->RecNo(), 1);
    const qint64 second = Find<TRecordSet>("tblList")->AsLargeInt(u"grn_id");
    // The path needs the id of the record the cursor moved to, so it is scripted after Down and
    // before Return.
    net->Expect("GET", NotePath(second), TScriptedAnswer::Json(200, NoteDocument(1, "[]", "[]", second)));
    Key(Qt::Key_Return);
    EXPECT_EQ(net->PendingAnswers(), 0) << "Enter loads the note under the cursor";
    EXPECT_EQ(screen->DataMode(), dmDetail);
    EXPECT_EQ(Find<TRecordSet>("tblData")->AsLargeInt(u"grn_id"), second);
}

TEST_F(GrnKeyboard, TabGoesRoundToolbarSearchFiltersAndGridAndShiftTabGoesBack)
{
    OpenActiveScreen();
    // Ticking chkDate reads the list again, so the answer has to be waiting.
    ExpectList();
    Find<QCheckBox>("chkDate")->setChecked(true); // the dates take part once they count
    ForgetTraffic();
    Find<QToolButton>("btnAdd")->setFocus(Qt::TabFocusReason);
    const QStringList forward = RoundTrip(false);
    const QStringList inOrder { "btnAdd", "btnPrint", "edtSearchB", "edtCCProjectB", "cboStatusB", "chkDate",
        "edtStartDateB", "edtEndDateB", "btnTrackStatus", "tvData" };
    // Counts how many expected names were met in sequence; stops that are not the next expected
    // one are passed over. Stops btnAdd, another widget, btnPrint would bring it to 2, so extra
    // stops do no harm but a swapped pair leaves it short of the full size.
    qsizetype at = 0;
    for (const QString& stop : forward)
        if (at < inOrder.size() && stop == inOrder[at])
            ++at;
    EXPECT_EQ(at, inOrder.size()) << "in this order: " << forward.join(", ").toStdString();
    EXPECT_EQ(forward.last(), QStringLiteral("tvData")) << "from the grid Tab goes back to the toolbar";

    QStringList backward = RoundTrip(true);
    // Both trips begin at the same widget, so only the rest is turned round: A B C forward is A C
    // B backward, and reversing the tail gives A B C.
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward, forward) << "Shift+Tab goes the same way back";
}

// The name becomes the test's suffix and also picks the view in the test body, so a case that
// needs an open note must be named there too. The action is found by its object name, and shownAs
// has to occur in its tool tip.
struct ShortcutCase {
    const char* name;
    const char* action;
    QKeySequence key;
    const char* shownAs;
};

// GoogleTest finds this by argument type and prints the name for a case instead of its bytes.
void PrintTo(const ShortcutCase& c, std::ostream* os)
{
    *os << c.name;
}

class GrnShortcut : public GrnKeyboard, public ::testing::WithParamInterface<ShortcutCase> { };

TEST_P(GrnShortcut, TheKeyTakesTheActionWhereItsButtonShowsAndTheToolTipNamesIt)
{
    const ShortcutCase& c = GetParam();
    OpenActiveScreen();
    auto* action = Find<QAction>(c.action);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->toolTip().contains(QLatin1String(c.shownAs))) << action->toolTip().toStdString();

    // The view where the key means something, with the focus in an editor of it.
    const QString name = QLatin1String(c.name);
    // Add and Print have no branch, as they are tried in the view OpenActiveScreen ends in.
    if (name == QLatin1String("Edit")) {
        OpenNote();
    } else if (name == QLatin1String("Save") || name == QLatin1String("Cancel")) {
        EditNote();
        Find<QLineEdit>("edtDelvNo")->setFocus();
    } else if (name == QLatin1String("DeleteItem")) {
        EditNote();
        Lines()->setFocus();
    }
    // Whatever the action does next is not this test's: it only has to be taken.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    // The spy must come after the disconnect, which would cut its connection as well.
    QSignalSpy taken(action, &QAction::triggered);
    const QKeyCombination key = c.key[0];
    Key(key.key(), key.keyboardModifiers());
    // Qt does not emit triggered for an ambiguous shortcut, so a second active action on the same
    // key would also give 0 here.
    EXPECT_EQ(taken.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, GrnShortcut,
    ::testing::Values(ShortcutCase { "Add", "actAdd", QKeySequence(Qt::CTRL | Qt::Key_N), "Ctrl+N" },
        ShortcutCase { "Edit", "actEdit", QKeySequence(Qt::Key_F2), "F2" },
        ShortcutCase { "Save", "actSave", QKeySequence(Qt::CTRL | Qt::Key_S), "Ctrl+S" },
        ShortcutCase { "Cancel", "actCancel", QKeySequence(Qt::Key_Escape), "Esc" },
        ShortcutCase { "Print", "actPrint", QKeySequence(Qt::CTRL | Qt::Key_P), "Ctrl+P" },
        ShortcutCase { "DeleteItem", "actDeleteItem", QKeySequence(Qt::Key_Delete), "Del" }),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

TEST_F(GrnKeyboard, F5ReloadsTheListAndCtrlPOpensThePrintMenu)
{
    OpenActiveScreen();
    Find<QAbstractItemView>("tvData")->setFocus();
    ExpectList();
    Key(Qt::Key_F5);
    EXPECT_EQ(net->PendingAnswers(), 0) << "F5 asks for the list again";

    auto* menu = Find<QMenu>("popPrint");
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(menu->isVisible()) << "the clerk chooses what to print";
    // An open popup would go on taking the keyboard and mouse input.
    menu->close();
}

TEST_F(GrnKeyboard, EscapeRevertsTheCellThenTheLineThenCancelsTheEditAskingOnlyWhenSomethingWasTyped)
{
    OpenActiveScreen();
    EditNote();
    TRecordSet& lines = *Find<TRecordSet>("tblDet");
    // The value before any typing, which both the cell's and the line's Escape must bring back.
    const QVariant lot = lines.Value(u"prod_no");
    const int lotColumn = Lines()->ModelColumnOf(Find<TGridColumn>("tvDetprod_no"));
    Lines()->setCurrentIndex(Lines()->model()->index(0, lotColumn));
    Lines()->setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(Lines()->Editing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L-9"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Lines()->Editing()) << "the first Escape closes the cell";
    EXPECT_EQ(lines.Value(u"prod_no"), lot) << "and reverts it";
    EXPECT_EQ(screen->DataMode(), dmEdit);

    Key(Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L-9"));
    Key(Qt::Key_Return);
    // Return has put the text into the record, but the line is still unposted, which leaves the
    // next Escape something to revert.
    EXPECT_EQ(lines.State(), TDataSetState::Edit);
    // Return may move the current cell, so it is set back to the lot before Escape.
    Lines()->setCurrentIndex(Lines()->model()->index(0, lotColumn));
    Key(Qt::Key_Escape);
    EXPECT_EQ(lines.State(), TDataSetState::Browse) << "the second Escape reverts the line";
    EXPECT_EQ(lines.Value(u"prod_no"), lot);
    EXPECT_EQ(screen->DataMode(), dmEdit);

    // Leaving the edit reads the list again, so the third Escape needs an answer ready.
    ExpectList();
    Key(Qt::Key_Escape);
    EXPECT_TRUE(boxes->Boxes().isEmpty()) << "nothing typed is left: nothing to ask";
    EXPECT_EQ(screen->DataMode(), dmBrowse);
}

TEST_F(GrnKeyboard, CancelWithTypedEditsAsksAndNoKeepsThem)
{
    OpenActiveScreen();
    EditNote();
    auto* delivery = Find<QLineEdit>("edtDelvNo");
    delivery->setFocus();
    delivery->selectAll();
    QTest::keyClicks(delivery, QStringLiteral("SJ-77"));

    boxes->Answer(mrNo);
    Key(Qt::Key_Escape);
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_EQ(boxes->Boxes().at(0).Text, MsgConfirmText(mcCancelChanges));
    EXPECT_EQ(screen->DataMode(), dmEdit) << "No keeps the edit";
    EXPECT_EQ(delivery->text(), QStringLiteral("SJ-77"));

    boxes->Answer(mrYes);
    // Only Yes leaves the edit and reads the list; the No above needed no answer from the server.
    ExpectList();
    Click("btnCancel");
    // The count runs on from the Escape above: one box then, one now.
    EXPECT_EQ(boxes->Boxes().size(), 2) << "the button asks as Escape does";
    EXPECT_EQ(screen->DataMode(), dmBrowse);
}

TEST_F(GrnKeyboard, DelOnALineOfTheGridDeletesItAfterAsking)
{
    OpenActiveScreen();
    EditNote();
    Lines()->setFocus();
    boxes->Answer(mrYes);
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_EQ(boxes->Boxes().at(0).Text, MsgConfirmText(mcDeleteData));
    EXPECT_EQ(Find<TRecordSet>("tblDet")->RecordCount(), 0);
}

TEST_F(GrnKeyboard, TabInTheLineGridStopsOnlyOnCellsToBeTypedIn)
{
    OpenActiveScreen();
    EditNote(NoteDocument(3)); // in inspection: rejected quantity, status and remarks are typed too
    Lines()->setCurrentIndex(Lines()->model()->index(0, 0));
    Lines()->setFocus();
    QStringList stops;
    for (int i = 0; i < 8; ++i) {
        Key(Qt::Key_Tab);
        const QModelIndex at = Lines()->currentIndex();
        stops << Lines()->Model()->Column(at.column())->FieldName();
        EXPECT_TRUE(Lines()->CellMayBeEdited(at)) << stops.last().toStdString();
        // Tab and Shift+Tab are pressed with an editor open as well, so the walk also covers
        // moving out of a cell being edited.
        if (Lines()->Editing())
            Key(Qt::Key_Tab), Key(Qt::Key_Backtab, Qt::ShiftModifier); // a round through the editor
        Key(Qt::Key_Escape);
    }
    EXPECT_FALSE(stops.contains(QStringLiteral("item_name"))) << stops.join(", ").toStdString();
    EXPECT_FALSE(stops.contains(QStringLiteral("qty_accepted"))) << stops.join(", ").toStdString();
}

TEST_F(GrnKeyboard, TheCurrentCellIsDrawnApartFromTheRestOfItsRow)
{
    OpenActiveScreen();
    EditNote();
    const int lot = Lines()->ModelColumnOf(Find<TGridColumn>("tvDetprod_no"));
    const int expiry = Lines()->ModelColumnOf(Find<TGridColumn>("tvDetexpiry_date"));
    // Emptied so that the pixel at the middle of the cell shows its fill and not a stroke of the
    // text.
    Find<TRecordSet>("tblDet")->SetValue(u"prod_no", QVariant());
    Lines()->setFocus();
    Lines()->setCurrentIndex(Lines()->model()->index(0, lot));
    const QImage shot = Lines()->viewport()->grab().toImage();
    // visualRect gives viewport coordinates, which fit the picture because the viewport itself was
    // grabbed, without scaling at a device pixel ratio of 1.
    const auto inside = [&](int column) {
        const QRect cell = Lines()->visualRect(Lines()->model()->index(0, column));
        return shot.pixelColor(cell.center().x(), cell.center().y());
    };
    // Samples one pixel in from the left edge at half height, where the frame runs.
    const auto frame = [&](int column) {
        const QRect cell = Lines()->visualRect(Lines()->model()->index(0, column));
        return shot.pixelColor(cell.left() + 1, cell.center().y());
    };
    EXPECT_NE(inside(lot), inside(expiry)) << "the current cell is not filled as its row is";
    EXPECT_NE(frame(lot), inside(lot)) << "and is framed";
}

TEST_F(GrnKeyboard, ToolbarButtonsKeepTheirPlacesWhenTheStatusShowsAnInspectionStep)
{
    OpenActiveScreen();
    const auto places = [this] {
        // Qt puts off laying out until events run, so the outer layout and then the inner ones are
        // activated by hand; otherwise x() could still give the places from before the status
        // changed.
        screen->layout()->activate();
        for (QLayout* inner : screen->findChildren<QLayout*>())
            inner->activate();
        QList<int> xs;
        for (const char* name : { "btnBack", "btnAdd", "btnEdit", "btnDelete", "btnAction", "btnPrint" })
            xs << Find<QToolButton>(name)->x();
        return xs;
    };
    OpenNote(NoteDocument(4)); // no inspection step shows
    const QList<int> without = places();
    ExpectList();
    Click("btnBack");
    ForgetTraffic();
    OpenNote(NoteDocument(2)); // Create Inspection shows
    ASSERT_TRUE(Find<QToolButton>("btnInspect")->isVisible());
    // btnInspect stands to the left of btnBack, so showing it must not push any of the measured
    // buttons along.
    EXPECT_EQ(places(), without);
    EXPECT_LT(Find<QToolButton>("btnInspect")->x(), Find<QToolButton>("btnBack")->x()) << "at the left end";
}

} // namespace
} // namespace grn::test
