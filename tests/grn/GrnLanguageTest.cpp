// The screen in Indonesian: every text the clerk can read in each view, its menus and the
// sub-pages of a note included, is laid over the same view in English; a text left as it
// was in English fails unless it reads alike in both languages (a code, a number, or one
// of the few words written the same).
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/TLookupComboBox.h"
#include "tests/grn/GrnScreenFixture.h"
#include "tests/support/VisibleTexts.h"

#include <QTabWidget>

using namespace lirk;
using lirk::test::TTextMap;
using lirk::test::VisibleTexts;

namespace grn::test {
namespace {

class GrnLanguageReload : public GrnScreenFixture {
protected:
    void TearDown() override
    {
        Langresu::SetLanguage(QStringLiteral("en"));
        GrnScreenFixture::TearDown();
    }
};

enum class View { List, NewNote, EditOpen, EditInInspection, Detail, StatusPage };

struct ViewCase {
    const char* name;
    View view;
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class GrnLanguage : public GrnScreenFixture, public ::testing::WithParamInterface<ViewCase> {
protected:
    void TearDown() override
    {
        Langresu::SetLanguage(QStringLiteral("en"));
        GrnScreenFixture::TearDown();
    }

    void Enter(View view)
    {
        OpenScreen();
        switch (view) {
        case View::List:
            break;
        case View::NewNote:
            StartNewNote();
            break;
        case View::EditOpen:
            EditNote(NoteDocument(1));
            break;
        case View::EditInInspection:
            EditNote(NoteDocument(3));
            break;
        case View::Detail:
            OpenNote(NoteDocument(3));
            break;
        case View::StatusPage:
            net->Expect("GET", "/vek/v1/trans/grn/status/list", TScriptedAnswer::Json(200, ListBody("[]")));
            Click("btnTrackStatus");
            ASSERT_EQ(screen->DataMode(), dmCustom1);
            break;
        }
        ForgetTraffic();
    }

    /// The texts of the view, each sub-page of the note in turn.
    TTextMap Texts()
    {
        auto* pages = Find<QTabWidget>("pcDetail");
        if (!pages->isVisible())
            return VisibleTexts(screen);
        TTextMap texts;
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            // The attachments page reads the note's files from the server as it shows; its
            // texts are checked where that page is tested.
            if (!pages->isTabVisible(i) || pages->widget(i)->objectName() == QLatin1String("tabAttachments"))
                continue;
            pages->setCurrentIndex(i);
            texts.insert(VisibleTexts(screen));
        }
        pages->setCurrentIndex(shown);
        return texts;
    }
};

TEST_P(GrnLanguage, SwitchedToIndonesianNoTextIsLeftInEnglish)
{
    ASSERT_TRUE(Langresu::SetLanguage(QStringLiteral("en")));
    Enter(GetParam().view);
    const TTextMap english = Texts();
    ASSERT_FALSE(english.isEmpty());

    ASSERT_TRUE(Langresu::SetLanguage(QStringLiteral("id")));
    // The lookups are read again, and the list that shows.
    ExpectLookups();
    if (GetParam().view == View::List)
        ExpectList();
    else if (GetParam().view == View::StatusPage)
        net->Expect("GET", "/vek/v1/trans/grn/status/list", TScriptedAnswer::Json(200, ListBody("[]")));
    screen->TranslationChanged();
    ASSERT_EQ(net->PendingAnswers(), 0);
    const TTextMap indonesian = Texts();
    const QStringList left = lirk::test::LeftInEnglish(english, indonesian);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(indonesian.keys(), english.keys()) << "the same texts stand in both languages";
}

// The backend names statuses in the language a request asks for; a switch reads them
// again, and the list as it stands (filter, page) so its rows are named alike.
TEST_F(GrnLanguageReload, ASwitchReadsTheLookupsAndTheListAgainKeepingTheFilter)
{
    OpenScreen();
    auto* status = Find<TLookupComboBox>("cboStatusB");
    ExpectList();
    status->SetEditValue(2);
    const QList<TQueryItem> released = LastListQuery();
    ASSERT_EQ(released, With(FirstListQuery(), QStringLiteral("status"), QStringLiteral("2")));
    ForgetTraffic();

    ExpectLookups(IndonesianStatuses());
    ExpectList(ListBody(R"([{"grn_id":11,"grn_no":"GRN-0011","data_status":2,"data_status_name":"Dirilis"}])"));
    ASSERT_TRUE(Langresu::SetLanguage(QStringLiteral("id")));
    screen->TranslationChanged();
    ASSERT_EQ(net->PendingAnswers(), 0);
    EXPECT_EQ(RequestCount(), 4) << "three lookups and the list, once each";
    EXPECT_EQ(LastListQuery(), released) << "the same filter and page";
    EXPECT_EQ(status->EditValue().toInt(), 2);
    EXPECT_EQ(status->Text(), QStringLiteral("Dirilis"));
    EXPECT_EQ(status->itemText(0), Langresu::Text(Langresu::_sLabelAll));
    EXPECT_EQ(Find<TRecordSet>("tblList")->AsString(u"data_status_name"), QStringLiteral("Dirilis"));
}

TEST_F(GrnLanguageReload, BeforeTheFirstShowingASwitchReadsNothing)
{
    CreateScreen();
    ASSERT_TRUE(Langresu::SetLanguage(QStringLiteral("id")));
    screen->TranslationChanged();
    EXPECT_EQ(RequestCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Views, GrnLanguage,
    ::testing::Values(ViewCase { "List", View::List }, ViewCase { "NewNote", View::NewNote },
        ViewCase { "EditOpen", View::EditOpen }, ViewCase { "EditInInspection", View::EditInInspection },
        ViewCase { "Detail", View::Detail }, ViewCase { "StatusPage", View::StatusPage }),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace grn::test
