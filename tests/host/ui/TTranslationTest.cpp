// The standard captions follow the current language.
#include "host/ui/TTranslation.h"

#include "host/lang/Langresu.h"
#include "host/ui/TLayoutItem.h"
#include "tests/support/PrintTo.h"

#include <QAction>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace lirk {
namespace {

// Holds the captions expected in one language. The parameterized tests run once per language:
// SetUp switches the process-wide language, the test has TTranslation fill actions or a search
// box, and TearDown switches back. A last test passes null for what a screen lacks.
struct LanguageCase {
    const char* language;
    QStringList crud; // add, edit, delete, save, cancel
    const char* search;
    const char* searchBy;
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.language;
}

class TranslationIn : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override { ASSERT_TRUE(Langresu::SetLanguage(GetParam().language)); }
    // Later tests expect English captions, so the switch must not outlast the test.
    void TearDown() override { Langresu::SetLanguage("en"); }
};

TEST_P(TranslationIn, CrudActionsGetTheirCaptionsInOrder)
{
    QAction add, edit, del, save, cancel;
    TTranslation::TranslateCrudActions(&add, &edit, &del, &save, &cancel);
    // The texts are read in the order the actions were passed, so two swapped captions fail.
    EXPECT_EQ(QStringList({ add.text(), edit.text(), del.text(), save.text(), cancel.text() }), GetParam().crud);
}

TEST_P(TranslationIn, SearchItemAndBoxGetTheSearchTexts)
{
    auto* edit = new QLineEdit;
    // The caption starts as "design", so an item left untouched fails.
    TLayoutItem item("itmSearch", "design", edit);
    // The field name is looked up in the current language too, giving "No. PO" inside the
    // Indonesian tool tip.
    TTranslation::TranslateSearch(&item, edit, { Langresu::Text(Langresu::_sLabelPONo) });
    EXPECT_EQ(item.Caption(), GetParam().search);
    EXPECT_EQ(edit->placeholderText(), GetParam().search);
    EXPECT_EQ(edit->toolTip(), GetParam().searchBy);
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationIn,
    ::testing::Values(
        LanguageCase { "en", { "Add", "Edit", "Delete", "Save", "Cancel" }, "Search", "Search by PO No." },
        LanguageCase { "id", { "Tambah", "Ubah", "Hapus", "Simpan", "Batal" }, "Cari", "Cari berdasarkan No. PO" }),
    [](const auto& info) { return std::string(info.param.language); });

TEST(Translation, MissingActionsAndWidgetsAreSkipped)
{
    QAction save;
    TTranslation::TranslateCrudActions(nullptr, nullptr, nullptr, &save, nullptr);
    // The nulls before and after must not keep the fourth action from its caption.
    EXPECT_EQ(save.text(), "Save");
    TTranslation::TranslateSearch(nullptr, nullptr);
}

} // namespace
} // namespace lirk
