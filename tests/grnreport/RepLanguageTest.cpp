// The report screen in Indonesian: in each period view every text the clerk can read is laid
// over the same view in English; a text left as it was fails unless it reads alike in both
// languages. The choices keep their places across the switch.
#include "grnreport/TEditableComboBox.h"
#include "host/lang/Langresu.h"
#include "tests/grnreport/RepScreenFixture.h"
#include "tests/support/VisibleTexts.h"

#include <QListWidget>

using namespace lirk;

namespace grnreport::test {
namespace {

class RepLanguage : public RepScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        Langresu::SetLanguage(QStringLiteral("en"));
        RepScreenFixture::TearDown();
    }
};

TEST_P(RepLanguage, SwitchedToIndonesianNoTextIsLeftInEnglish)
{
    ASSERT_TRUE(Langresu::SetLanguage(QStringLiteral("en")));
    OpenScreen();
    auto* period = Find<TEditableComboBox>("cboPeriod");
    period->SetItemIndex(GetParam());
    auto* month = Find<TEditableComboBox>("cboMonth");
    const int monthShown = month->ItemIndex();
    const lirk::test::TTextMap english = lirk::test::VisibleTexts(screen);

    ASSERT_TRUE(Langresu::SetLanguage(QStringLiteral("id")));
    screen->TranslationChanged();
    const lirk::test::TTextMap indonesian = lirk::test::VisibleTexts(screen);
    const QStringList left = lirk::test::LeftInEnglish(english, indonesian);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(indonesian.keys(), english.keys());
    EXPECT_EQ(period->ItemIndex(), GetParam()) << "the period chosen stays chosen";
    EXPECT_EQ(month->ItemIndex(), monthShown);
    QStringList months;
    for (int i = 0; i < month->count(); ++i)
        months << month->itemText(i);
    EXPECT_EQ(months.mid(0, 3), (QStringList { "Januari", "Februari", "Maret" }));
    auto* reports = Find<QListWidget>("lbReport");
    for (int i = 0; i < reports->count(); ++i)
        EXPECT_LE(reports->fontMetrics().horizontalAdvance(reports->item(i)->text()), reports->viewport()->width())
            << reports->item(i)->text().toStdString() << " is cut";
}

INSTANTIATE_TEST_SUITE_P(Periods, RepLanguage, ::testing::Values(0, 1, 2));

} // namespace
} // namespace grnreport::test
