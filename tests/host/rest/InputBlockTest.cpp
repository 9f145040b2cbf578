// While a request runs, the window keeps repainting but what the user clicks or types is
// dropped, not replayed afterwards: a double click on Save sends one note.
#include "RestFixture.h"
#include "host/rest/TInputBlocker.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace lirk::test {
namespace {

using Input = std::function<void(QPushButton&)>;

// One way of delivering a click or key press to the button. The name becomes the suffix of the
// parameterized test, so it has to be unique and made of letters, digits or underscores.
struct InputCase {
    const char* name;
    Input send;
};

void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

QPoint centre(const QPushButton& button)
{
    return button.rect().center();
}

// The routes differ in where the input enters: straight at the widget, at the native window, or
// through the event queue. Blocking one of them would say nothing about the others.
const QList<InputCase> kInputs = {
    { "ClickOnTheWidget", [](QPushButton& b) { QTest::mouseClick(&b, Qt::LeftButton, {}, centre(b)); } },
    { "ClickThroughTheWindowSystem",
        [](QPushButton& b) {
            // The native window takes positions in its own coordinates, hence the mapping from the
            // button. windowHandle() needs a window that has been shown.
            QTest::mouseClick(b.window()->windowHandle(), Qt::LeftButton, {}, b.mapTo(b.window(), centre(b)));
        } },
    { "PostedClick",
        [](QPushButton& b) {
            const QPointF at = centre(b);
            const QPointF global = b.mapToGlobal(at);
            // postEvent takes ownership of the event and returns at once; delivery waits for the
            // event loop. Press and release are both posted because a button reports a click on
            // release.
            QCoreApplication::postEvent(&b,
                new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(&b,
                new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        } },
    { "SpaceKey", [](QPushButton& b) { QTest::keyClick(&b, Qt::Key_Space); } },
    { "SpaceKeyThroughTheWindowSystem",
        [](QPushButton& b) { QTest::keyClick(b.window()->windowHandle(), Qt::Key_Space); } },
};

class InputBlockTest : public RestFixture, public ::testing::WithParamInterface<InputCase> {
protected:
    void SetUp() override
    {
        RestFixture::SetUp();
        window.resize(200, 80);
        save.setParent(&window);
        save.setGeometry(10, 10, 120, 40);
        window.show();
        // Input sent through the window system needs a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A key sent to the window goes to the widget with the focus, so the Space route depends
        // on this.
        save.setFocus();
        window.activateWindow();
        QObject::connect(&save, &QPushButton::clicked, &save, [this] { ++clicks; });
    }

    // Gives queued and delayed events time to arrive, so a click that was held back and replayed
    // late is still counted before the test looks.
    void Settle()
    {
        QCoreApplication::processEvents();
        QTest::qWait(30);
        QCoreApplication::processEvents();
    }

    // Must stay declared before save. Members are destroyed in reverse order, so the button leaves
    // its parent first; the other way round the window would try to delete a child that is not on
    // the heap.
    QWidget window;
    QPushButton save { QStringLiteral("Save") };
    int clicks = 0;
};

// The control for the next test: a count of 0 there means something only because the same route
// gives 1 here.
TEST_P(InputBlockTest, InputOutsideARequestReachesTheButton)
{
    GetParam().send(save);
    Settle();
    EXPECT_EQ(clicks, 1) << "the input route itself does not reach the button";
}

TEST_P(InputBlockTest, InputDuringARequestIsDroppedNotReplayed)
{
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
    ticker.start(5);
    // The input is sent from the answer's callback, while RestGet has not yet returned.
    net->Expect("GET", "/slow",
        TScriptedAnswer::Json(200, "[]").After(std::chrono::milliseconds(120), [&] { GetParam().send(save); }));
    EXPECT_TRUE(RestGet(QStringLiteral("/slow"), nullptr));
    // Blocking must have ended with the request, or Settle would drop a replayed click and hide
    // it.
    EXPECT_FALSE(TInputBlocker::Active());
    Settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(ticks, 0) << "timers (and painting) must go on while the request runs";
}

INSTANTIATE_TEST_SUITE_P(Routes, InputBlockTest, ::testing::ValuesIn(kInputs),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST_F(RestFixture, ADoubleClickOnSaveSendsOneNote)
{
    QWidget window;
    QPushButton save(QStringLiteral("Save"), &window);
    save.setGeometry(10, 10, 120, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TRecordSet master;
    DeclareList(master);
    Fill(master, R"({"grn_id":null,"grn_no":"new"})");
    int saved = 0;
    QObject::connect(&save, &QPushButton::clicked, &save, [&] {
        auto tables = std::make_unique<TTableList>();
        // The table list gets a pointer to master, which stays with the test and so has to outlive
        // the request.
        tables->AddTable(QStringLiteral("master"), &master, ttMaster);
        RestPost(QStringLiteral("/vek/v1/trans/grn"), std::move(tables), nullptr, nullptr,
            [&](const TRestResponse&) { ++saved; });
    });
    const QPoint at = save.mapTo(&window, save.rect().center());
    net->Expect("POST", "/vek/v1/trans/grn",
        TScriptedAnswer::Json(201, "{}").After(
            std::chrono::milliseconds(100), [&] { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at); }));

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    // Leaves time for a replayed second click to start another request before the counts are read.
    QTest::qWait(50);

    EXPECT_EQ(net->Requests().size(), 1);
    EXPECT_EQ(saved, 1);
}

// A request started while the button is still down (a double click opens a note): moving
// the mouse meanwhile must not drag the grid's selection, and with it the current record,
// to another row.
TEST_F(RestFixture, DraggingDuringARequestMovesNoSelection)
{
    QStandardItemModel rows(10, 2);
    QTableView grid;
    grid.setModel(&rows);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.resize(300, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QWidget* viewport = grid.viewport();
    const QPoint first = grid.visualRect(rows.index(0, 0)).center();
    const QPoint fifth = grid.visualRect(rows.index(4, 0)).center();
    // button is the one that changed and held the ones still down: a move during a drag has no
    // button but a held left one. sendEvent delivers at once, so the event can live on the stack.
    const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    // No release follows until the request is over, so the grid is still in the middle of a press
    // when the move arrives.
    send(QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(grid.currentIndex().row(), 0);

    net->Expect("GET", "/note", TScriptedAnswer::Json(200, "[]").After(std::chrono::milliseconds(50), [&] {
        // Unblocked, this move would take the current row from 0 to 4 and extend the selection
        // over the rows between.
        send(QEvent::MouseMove, fifth, Qt::NoButton, Qt::LeftButton);
    }));
    EXPECT_TRUE(RestGet(QStringLiteral("/note"), nullptr));
    send(QEvent::MouseButtonRelease, first, Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_FALSE(grid.selectionModel()->isRowSelected(4, {}));
}

// The inner blocker's end must not unblock input while the outer one still lives, as happens when
// one request runs inside another.
TEST(InputBlockerTest, NestsAndEndsWithTheLastBlocker)
{
    EXPECT_FALSE(TInputBlocker::Active());
    {
        const TInputBlocker outer;
        {
            const TInputBlocker inner;
            EXPECT_TRUE(TInputBlocker::Active());
        }
        EXPECT_TRUE(TInputBlocker::Active());
    }
    EXPECT_FALSE(TInputBlocker::Active());
}

} // namespace
} // namespace lirk::test
