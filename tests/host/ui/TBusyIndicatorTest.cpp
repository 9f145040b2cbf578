// The status bar's busy indicator: nothing for a quick request, shown once one has waited
// half a second, gone when it ends; the window repaints meanwhile.
#include "host/ui/TBusyIndicator.h"

#include "host/rest/Datautilsu.h"
#include "host/rest/TRestActivity.h"
#include "host/rest/TScriptedRestTransport.h"
#include "tests/support/ScriptedSeams.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace lirk::test {
namespace {

using namespace std::chrono_literals;

class BusyIndicator : public ::testing::Test {
protected:
    void SetUp() override
    {
        indicator = new TBusyIndicator(&window, 500ms);
        window.show();
    }
    /// A list request answered after `delay`; whether the strip showed `lookAt` after it began.
    bool ShownDuring(std::chrono::milliseconds delay, std::chrono::milliseconds lookAt)
    {
        net->Expect("GET", "/vek/v1/trans/grn", TScriptedAnswer::Json(200, R"({"data":[]})").After(delay));
        bool shown = false;
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [this, &shown] { shown = indicator->isVisible(); });
        look.start(lookAt);
        EXPECT_TRUE(RestGet(QStringLiteral("/vek/v1/trans/grn"), nullptr, nullptr));
        return shown;
    }

    ScriptedSeams seams;
    TScriptedRestTransport* net = seams.Net();
    QWidget window;
    TBusyIndicator* indicator = nullptr;
};

TEST_F(BusyIndicator, AQuickRequestShowsNothing)
{
    EXPECT_FALSE(ShownDuring(300ms, 250ms)) << "not before half a second";
    EXPECT_FALSE(indicator->isVisible());
}

TEST_F(BusyIndicator, ARequestPastHalfASecondShowsTheStripUntilItEnds)
{
    EXPECT_TRUE(ShownDuring(1500ms, 1000ms)) << "shown while the request waited";
    EXPECT_FALSE(indicator->isVisible()) << "gone when it ended";
    EXPECT_EQ(
        indicator->findChild<QLabel*>(QStringLiteral("lblBusy"))->text(), QStringLiteral("Waiting for the server…"));
}

} // namespace
} // namespace lirk::test
