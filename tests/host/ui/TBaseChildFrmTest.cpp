// The base screen's life: creation, the first show (or every showing), closing frees the screen.
#include "host/ui/TBaseChildFrm.h"

#include "tests/support/PrintTo.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace lirk {
namespace {

// Counters live outside the screen, so a test can still read closes and destroyed after the screen
// has been deleted. LoggingScreen adds to them from its overrides, and the tests compare the
// totals after showing, hiding and closing.
struct LifeLog {
    int creates = 0;
    int shows = 0;
    int closes = 0;
    int translations = 0;
    bool destroyed = false;
};

class LoggingScreen : public TBaseChildFrm {
public:
    explicit LoggingScreen(
        LifeLog& log, QWidget* parent = nullptr, TFormShowRuns showRuns = TFormShowRuns::FirstShowing)
        : TBaseChildFrm(parent)
        , m_log(log)
    {
        // The show policy is set before creation and before anything can show the screen.
        SetFormShowRuns(showRuns);
        // The virtual call reaches the override below because this class's own constructor is
        // running and m_log is already bound. The same call from the base constructor would run
        // only the base version.
        FormCreate();
    }
    ~LoggingScreen() override { m_log.destroyed = true; }

    void TranslationChanged() override { ++m_log.translations; }

protected:
    void FormCreate() override
    {
        TBaseChildFrm::FormCreate();
        ++m_log.creates;
        // IsLoading is true just around the caption update, and the first test checks that it is
        // false again afterwards.
        IsLoading = true;
        TranslationChanged();
        IsLoading = false;
    }
    void FormShow() override { ++m_log.shows; }
    void FormClose() override { ++m_log.closes; }

private:
    LifeLog& m_log;
};

void RunDeferredDeletes()
{
    // A posted deferred delete normally waits for an event loop. A null receiver with this event
    // type delivers it now for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(BaseChildFrm, CreationRunsOnceAndTheFirstShowLoads)
{
    LifeLog log;
    LoggingScreen screen(log);
    EXPECT_TRUE(screen.FormCreated());
    EXPECT_EQ(log.creates, 1);
    EXPECT_EQ(log.translations, 1);
    EXPECT_FALSE(screen.IsLoading);
    EXPECT_EQ(log.shows, 0) << "nothing loads before the screen is shown";

    screen.show();
    screen.hide();
    screen.show();
    EXPECT_EQ(log.shows, 1) << "showing again must not load the lookups a second time";
    EXPECT_TRUE(screen.FormShown());
}

TEST(BaseChildFrm, FormShowRunsAtTheFirstShowingOrAtEveryOne)
{
    // Expected counts are running totals. With EveryShowing, show, hide, show gives 2 and
    // returning to the tab gives 3; with FirstShowing both stay 1.
    struct Case {
        TFormShowRuns runs;
        int afterShowHideShow;
        int afterTabAwayAndBack;
    };
    for (const Case& c : {
             Case { TFormShowRuns::FirstShowing, 1, 1 },
             Case { TFormShowRuns::EveryShowing, 2, 3 },
         }) {
        SCOPED_TRACE(c.runs == TFormShowRuns::FirstShowing ? "first showing" : "every showing");
        LifeLog log;
        QTabWidget tabs;
        // addTab makes the tab widget the owner. The log is declared before tabs and so outlives
        // the screen, whose destructor writes to it.
        auto* screen = new LoggingScreen(log, nullptr, c.runs);
        EXPECT_EQ(screen->FormShowRuns(), c.runs);
        tabs.addTab(screen, QStringLiteral("Report"));
        auto* other = new QWidget;
        tabs.addTab(other, QStringLiteral("Other"));
        EXPECT_EQ(log.shows, 0);

        tabs.show();
        tabs.hide();
        tabs.show();
        EXPECT_EQ(log.shows, c.afterShowHideShow);

        tabs.setCurrentWidget(other);
        EXPECT_EQ(log.shows, c.afterShowHideShow) << "hiding runs nothing";
        tabs.setCurrentWidget(screen);
        EXPECT_EQ(log.shows, c.afterTabAwayAndBack);
        EXPECT_EQ(log.creates, 1) << "showing never creates again";
    }
}

TEST(BaseChildFrm, AClosedScreenFreesItself)
{
    LifeLog log;
    // The screen is on the heap because closing deletes it; QPointer turns null when that happens.
    QPointer<LoggingScreen> screen = new LoggingScreen(log);
    screen->show();
    EXPECT_TRUE(screen->close());
    RunDeferredDeletes();
    EXPECT_EQ(log.closes, 1);
    EXPECT_TRUE(log.destroyed);
    EXPECT_TRUE(screen.isNull());
}

TEST(BaseChildFrm, AScreenInATabFreesItselfOnClose)
{
    LifeLog log;
    QTabWidget tabs;
    QPointer<LoggingScreen> screen = new LoggingScreen(log);
    tabs.addTab(screen, QStringLiteral("Goods Receipt Notes"));
    tabs.show();
    EXPECT_EQ(log.shows, 1);
    screen->close();
    RunDeferredDeletes();
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(tabs.count(), 0);

    LifeLog again;
    auto* reopened = new LoggingScreen(again);
    tabs.addTab(reopened, QStringLiteral("Goods Receipt Notes"));
    EXPECT_EQ(again.creates, 1) << "a reopened screen is a new one";
    // The tab widget is already visible and empty, so the added page becomes current and is shown
    // without a call to show().
    EXPECT_EQ(again.shows, 1);
}

} // namespace
} // namespace lirk
