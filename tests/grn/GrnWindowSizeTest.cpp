// The screen on a small display: in every view it asks for no more room than a window of
// 1024 × 600 has left under its menu, tab bar and status bar, and at its default size no list
// column cuts its caption, in either language.
#include "host/lang/Langresu.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

using namespace lirk;

namespace grn::test {
namespace {

// What a main window of 1024 × 600 leaves its screen: the menu bar, the tab bar and the
// status bar take about 80 pixels.
constexpr QSize kRoom(1024, 520);

class GrnWindowSize : public GrnScreenFixture {
protected:
    void TearDown() override
    {
        Langresu::SetLanguage(QStringLiteral("en"));
        GrnScreenFixture::TearDown();
    }
    QSize Needed()
    {
        QCoreApplication::processEvents();
        return screen->minimumSizeHint().expandedTo(screen->minimumSize());
    }
};

TEST_F(GrnWindowSize, EveryViewFitsTheRoomOfASmallDisplay)
{
    OpenScreen();
    const auto fits = [&](const char* view) {
        const QSize needed = Needed();
        EXPECT_LE(needed.width(), kRoom.width()) << view;
        EXPECT_LE(needed.height(), kRoom.height()) << view;
    };
    fits("list");
    OpenNote(NoteDocument(3));
    fits("detail");
    ExpectList();
    Click("btnBack");
    ForgetTraffic();
    EditNote(NoteDocument(3));
    fits("edit in inspection");
}

TEST_F(GrnWindowSize, NoListColumnCutsItsCaptionInEitherLanguage)
{
    for (const char* language : { "en", "id" }) {
        ASSERT_TRUE(Langresu::SetLanguage(QLatin1String(language)));
        OpenScreen();
        screen->TranslationChanged();
        for (const char* name : { "tvData", "tvPrStatus", "tvDet" }) {
            const auto* grid = Find<QTableView>(name);
            const QHeaderView* header = grid->horizontalHeader();
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section))
                    continue;
                const QString caption = grid->model()->headerData(section, Qt::Horizontal).toString();
                EXPECT_GE(header->sectionSize(section), header->fontMetrics().horizontalAdvance(caption) + 8)
                    << language << " " << name << ": " << caption.toStdString();
            }
        }
        delete screen.data();
    }
}

} // namespace
} // namespace grn::test
