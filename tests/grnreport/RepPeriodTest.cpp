// The period combo: picking or typing a period type shows its group alone; a text that
// matches no type, an emptied box or a change made while the screen sets its own controls
// leaves the groups as they are.
#include "grnreport/TEditableComboBox.h"
#include "host/reportshell/TOrvanReport.h"
#include "tests/grnreport/RepScreenFixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <functional>

using namespace lirk;

namespace grnreport::test {
namespace {

// Each test gets its own screen, because gtest builds a new fixture per test. The combo is looked
// up after OpenScreen, so the pointer belongs to the screen that test opened.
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
    // The steps share one screen, so a row that matches nothing expects the group of the row
    // before it: "Quarter" gives index -1 and keeps lgYear. "month" still finds index 1, so case
    // is ignored, while "Dat" shows that a prefix is no match. Reordering rows changes what the -1
    // rows must expect.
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
    // Clearing goes through the inner line edit, as a user's deletion would, so the combo has to
    // react to its edit's own change.
    period->lineEdit()->clear();
    EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgMonth") });

    // The flag is raised by hand to imitate the screen filling its own controls: index 2 would
    // otherwise bring up lgYear.
    screen->IsLoading = true;
    period->SetItemIndex(2);
    screen->IsLoading = false;
    EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgMonth") });
}

TEST_F(RepPeriod, EnabledPeriodKeepsTheGroupsForAnUnknownType)
{
    // These values sit just past the last type, at the combo's "no match" index and far outside.
    // lgDate is the group showing after opening, so all three calls must leave it alone.
    for (int type : { 3, -1, 42 }) {
        screen->EnabledPeriod(type);
        EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgDate") }) << type;
    }
    screen->EnabledPeriod(2);
    EXPECT_EQ(VisiblePeriodGroups(), QStringList { QStringLiteral("lgYear") });
    EXPECT_FALSE(screen->IsLoading);
}

// The period line the report shell would print after exactly these calls.
QString PeriodsAfter(const std::function<void(TOrvanReport&)>& calls)
{
    // A separate report object builds the line, so the tests follow the shell's own wording
    // instead of repeating it.
    TOrvanReport expected;
    expected.ClearStrParams();
    calls(expected);
    return expected.Periods();
}

TEST_F(RepPeriod, SetPeriodHandsTheChosenPeriodToTheReportShell)
{
    Find<QDateEdit>("edtDate1")->setDate(QDate(2025, 2, 3));
    Find<QDateEdit>("edtDate2")->setDate(QDate(2025, 2, 28));
    Find<TEditableComboBox>("cboMonth")->SetItemIndex(1);
    Find<TEditableComboBox>("cboYearMonth")->SetText(QStringLiteral("2025"));
    // The two year boxes hold different years, so reading the wrong box yields 2025 where 2023 is
    // expected, or the reverse.
    Find<TEditableComboBox>("cboYear")->SetText(QStringLiteral("2023"));
    struct Case {
        int period;
        QString expected;
    };
    const Case cases[] = {
        { 0, PeriodsAfter([](TOrvanReport& r) { r.AddDateRangePeriods(QDate(2025, 2, 3), QDate(2025, 2, 28)); }) },
        { 1, PeriodsAfter([](TOrvanReport& r) { r.AddMonthPeriods(2025, QStringLiteral("Februay")); }) },
        { 2, PeriodsAfter([](TOrvanReport& r) { r.AddYearPeriods(2023); }) },
        { 3, QString() },
        { -1, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        OrvanReport.ClearStrParams();
        OrvanReport.AddYearPeriods(1999); // what an earlier report left
        // The 1999 line is already in place here, so types 3 and -1 pass only if SetPeriod drops
        // the old period even when it adds none.
        screen->SetPeriod(c.period);
        EXPECT_EQ(OrvanReport.Periods(), c.expected);
    }
    // Without this check the month case could pass by comparing two empty strings.
    EXPECT_FALSE(PeriodsAfter([](TOrvanReport& r) { r.AddMonthPeriods(2025, QStringLiteral("Februay")); }).isEmpty());
}

TEST_F(RepPeriod, AYearTextThatIsNoNumberPrintsNoPeriod)
{
    // Type 1 takes its year from cboYearMonth and type 2 from cboYear, so one loop covers both a
    // word and an empty text.
    Find<TEditableComboBox>("cboYearMonth")->SetText(QStringLiteral("twenty"));
    Find<TEditableComboBox>("cboYear")->SetText(QString());
    for (int period : { 1, 2 }) {
        OrvanReport.AddYearPeriods(1999);
        screen->SetPeriod(period);
        EXPECT_TRUE(OrvanReport.Periods().isEmpty()) << period;
    }
}

} // namespace
} // namespace grnreport::test
