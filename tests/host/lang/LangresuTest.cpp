// The language texts: complete in every language, switched process-wide, announced.
#include "host/lang/Langresu.h"

#include "tests/support/PrintTo.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace lirk {
namespace {

using namespace Langresu;

// The language is one setting for the whole process, so a test that switched it would hand
// Indonesian texts to the tests run after it. TearDown puts English back even when a test stops
// early at a failed ASSERT; the switching test relies on this when it expects "en" at its start.
class LangresuTest : public ::testing::Test {
protected:
    void TearDown() override { SetLanguage("en"); }
};

TEST_F(LangresuTest, EveryIdentifierHasATextInEveryLanguage)
{
    // Collects the names seen so far; insert() reports false in its second member when a name is
    // already there, which is how a duplicate shows up.
    std::set<std::string> names;
    for (int i = 0; i < TextIdCount; ++i) {
        const auto id = static_cast<TTextId>(i);
        const std::string name = Name(id);
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(name.rfind("_s", 0), 0u) << "identifier " << i << " is named " << name;
        EXPECT_TRUE(names.insert(name).second) << name << " appears twice";
        for (const QString& language : Languages())
            EXPECT_FALSE(TextIn(id, language).trimmed().isEmpty()) << name << " has no " << language.toStdString();
    }
}

TEST_F(LangresuTest, PlaceholdersSurviveTranslation)
{
    for (int i = 0; i < TextIdCount; ++i) {
        const auto id = static_cast<TTextId>(i);
        // Only the presence of %1 is compared, in both directions: a translation that loses it
        // would drop the number filled in later, and one that adds it would show a bare %1.
        const bool english = TextIn(id, "en").contains("%1");
        EXPECT_EQ(TextIn(id, "id").contains("%1"), english) << Name(id);
    }
}

TEST_F(LangresuTest, SwitchingChangesTheTextReadNextAndIsAnnouncedOnce)
{
    // The spy must exist before the first switch, and its count is never reset: 1 after "id",
    // still 1 after the repeated and the refused call, 2 after going back to "en".
    QSignalSpy changed(Notifier(), &TLanguageNotifier::languageChanged);
    EXPECT_EQ(Language(), "en");
    EXPECT_EQ(Text(_sHeaderGRN), "Goods Receipt Notes");

    ASSERT_TRUE(SetLanguage("id"));
    EXPECT_EQ(Language(), "id");
    EXPECT_EQ(Text(_sHeaderGRN), "Nota Penerimaan Barang");
    EXPECT_EQ(changed.count(), 1);

    // Asking for the language already in force counts as success, so the result tells whether the
    // language is valid, not whether anything changed.
    EXPECT_TRUE(SetLanguage("id"));
    EXPECT_EQ(changed.count(), 1) << "no change, no announcement";

    EXPECT_FALSE(SetLanguage("fr"));
    EXPECT_EQ(Language(), "id") << "an unknown language leaves the current one";
    EXPECT_EQ(changed.count(), 1);

    ASSERT_TRUE(SetLanguage("en"));
    EXPECT_EQ(Text(_sHeaderGRN), "Goods Receipt Notes");
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(LangresuTest, TheScreensDesignCaptionsAreTheEnglishTexts)
{
    const std::pair<TTextId, const char*> captions[] = {
        { _sHeaderGRN, "Goods Receipt Notes" },
        { _sLabelPONo, "PO No." },
        { _sLabelCCProjectNo, "CC/Project No." },
        { _sLabelStatus, "Status" },
        { _sLabelFromDate, "From Date" },
        { _sLabelTo, "to" },
        { _sLabelAction, "Action" },
        { _sLabelAddNewItem, "Add Item" },
        { _sLabelDeleteItem, "Delete Item" },
        { _sLabelAuthorization, "Authorization" },
        { _sLabelSearch, "Search" },
        { _sLabelTotalRecords, "Total : %1 records" },
        { _sLabelPageOf, "of %1" },
    };
    for (const auto& [id, text] : captions)
        EXPECT_EQ(TextIn(id, "en"), QString::fromUtf8(text)) << Name(id);
}

TEST_F(LangresuTest, UnknownLanguageOrIdentifierGivesNoText)
{
    EXPECT_TRUE(TextIn(_sHeaderGRN, "xx").isEmpty());
    // TextIdCount is one past the last valid identifier, the nearest value out of range.
    EXPECT_TRUE(TextIn(TextIdCount, "en").isEmpty());
    EXPECT_TRUE(LanguageName("xx").isEmpty());
    EXPECT_EQ(LanguageName("id"), "Bahasa Indonesia");
}

} // namespace
} // namespace lirk
