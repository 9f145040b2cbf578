// The period combo: picking or typing a period type shows its group alone; a text that
// matches no type, an emptied box or a change made while the screen sets its own controls
// leaves the groups as they are.
#include "grnreport/TEditableComboBox.h"
#include "tests/grnreport/RepScreenFixture.h"

#include <QLineEdit>

using namespace lirk;

namespace grnreport::test {
namespace {

class RepPeriod : public RepScreenFixture {
protected:
    void SetUp() override
    {
        RepScreenFixture::SetUp();
        OpenScreen();
        period = Find<TEditableComboBox>("cboPeriod");
    }
    TEditableComboBox* period = nullptr;
};

TEST_F(RepPeriod, EachTypeShowsOnlyItsGroupAndAnUnmatchedTextChangesNothing)
{
    struct Step {
        const char* typed;
        int itemIndex;
        QStringList visible;
    };
    const Step steps[] = {
        { "Month", 1, { "lgMonth" } },
        { "Year", 2, { "lgYear" } },
        { "Quarter", -1, { "lgYear" } },
        { "Date", 0, { "lgDate" } },
        { "month", 1, { "lgMonth" } },
        { "Dat", -1, { "lgMonth" } },
        { "Year", 2, { "lgYear" } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        TypeInto(period, QLatin1String(step.typed));
        EXPECT_EQ(period->Text(), QLatin1String(step.typed));
        EXPECT_EQ(period->ItemIndex(), step.itemIndex);
        EXPECT_EQ(VisiblePeriodGroups(), step.visible);
    }
    EXPECT_TRUE(net->Requests().isEmpty());
}

TEST_F(RepPeriod, PickingFromTheListSwitchesAsTypingDoes)
{
    period->setCurrentIndex(2);
    EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgYear") });
    period->setCurrentIndex(1);
    EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgMonth") });
}

TEST_F(RepPeriod, AnEmptiedBoxAndChangesWhileLoadingAreIgnored)
{
    TypeInto(period, QStringLiteral("Month"));
    period->lineEdit()->clear();
    EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgMonth") });

    screen->IsLoading = true;
    period->SetItemIndex(2);
    screen->IsLoading = false;
    EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgMonth") });
}

TEST_F(RepPeriod, EnabledPeriodKeepsTheGroupsForAnUnknownType)
{
    for (int type : { 3, -1, 42 }) {
        screen->EnabledPeriod(type);
        EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgDate") }) << type;
    }
    screen->EnabledPeriod(2);
    EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgYear") });
    EXPECT_FALSE(screen->IsLoading);
}

} // namespace
} // namespace grnreport::test
