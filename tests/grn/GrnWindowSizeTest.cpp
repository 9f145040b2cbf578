// The screen on a small display: in every view it asks for no more room than a window of
// 1024 × 600 has left under its menu, tab bar and status bar, and at its default size no list
// column cuts its caption, in either language.
#include "host/lang/Langresu.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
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

TEST_F(GrnWindowSize, EveryViewFitsTheRoomOfASmallDisplayInEitherLanguage)
{
    for (const char* language : { "en", "id" }) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Langresu::SetLanguage(QLatin1String(language)));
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
        ExpectList();
        Click("btnCancel");
        net->Expect("GET", "/vek/v1/trans/grn/status/list", TScriptedAnswer::Json(200, ListBody("[]")));
        Click("btnTrackStatus");
        fits("status page");
        delete screen.data();
    }
}

TEST_F(GrnWindowSize, NoListColumnCutsItsCaptionInEitherLanguage)
{
    for (const char* language : { "en", "id" }) {
        ASSERT_TRUE(Langresu::SetLanguage(QLatin1String(language)));
        OpenScreen();
        ExpectLookups();
        ExpectList();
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

// A crowded filter row must not squeeze a date box below the date it shows: each keeps the
// width its text needs in the screen's font, in either language, on the list and the status page.
TEST_F(GrnWindowSize, TheDateBoxesShowTheWholeDateOnTheSmallDisplayInEitherLanguage)
{
    for (const char* language : { "en", "id" }) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Langresu::SetLanguage(QLatin1String(language)));
        OpenScreen();
        ExpectLookups();
        ExpectList();
        screen->TranslationChanged();
        const auto wholeDates = [this](std::initializer_list<const char*> names) {
            QCoreApplication::processEvents();
            screen->resize(kRoom);
            QCoreApplication::processEvents();
            ASSERT_EQ(screen->width(), kRoom.width()) << "the row as crowded as on the small display";
            for (const char* name : names) {
                const auto* field = Find<QDateEdit>(name)->findChild<QLineEdit*>();
                ASSERT_NE(field, nullptr);
                // The text and the line edit's own margins of two pixels each side.
                EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text()) + 4)
                    << name << " \"" << field->text().toStdString() << "\" in " << field->width();
            }
        };
        wholeDates({ "edtStartDateB", "edtEndDateB" });
        net->Expect("GET", "/vek/v1/trans/grn/status/list", TScriptedAnswer::Json(200, ListBody("[]")));
        Click("btnTrackStatus");
        wholeDates({ "edtStartDate2", "edtEndDate2" });
        delete screen.data();
    }
}

} // namespace
} // namespace grn::test
