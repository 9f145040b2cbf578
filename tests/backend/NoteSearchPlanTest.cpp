// What the note list makes of a search text. The class decides only how the notes are
// looked up, not which are found, so a text put in the wrong class still finds the right
// notes (the search tests cannot tell) but reads every note's trigrams or rows instead of
// a few.
#include "backend/notes/NoteSearchPlan.h"

#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

using namespace backend;
using Kind = NoteSearchPlan::Kind;

namespace {

struct PlanCase {
    const char* text;
    Kind kind;
    const char* digits;
    bool ascii;
};

void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << c.text;
}

} // namespace

class NoteSearchPlanOf : public ::testing::TestWithParam<PlanCase> { };

TEST_P(NoteSearchPlanOf, ClassifiesTheText)
{
    const PlanCase& c = GetParam();
    const NoteSearchPlan plan = NoteSearchPlan::of(QString::fromUtf8(c.text));
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_EQ(plan.text, QString::fromUtf8(c.text));
    EXPECT_EQ(plan.digits, QString::fromUtf8(c.digits));
    EXPECT_EQ(plan.ascii, c.ascii);
    EXPECT_EQ(plan.findsFew(), c.kind == Kind::Number);
}

INSTANTIATE_TEST_SUITE_P(Texts, NoteSearchPlanOf,
    ::testing::Values(PlanCase { "", Kind::None, "", true }, PlanCase { "up", Kind::Short, "", true },
        PlanCase { "%O", Kind::Short, "", true },
        // Characters, not UTF-16 units: a letter beyond the basic plane is one character.
        PlanCase { "\xF0\x9D\x92\xB3x", Kind::Short, "", false }, PlanCase { "\xC3\x84-b", Kind::Words, "", false },
        PlanCase { "mixed case", Kind::Words, "", true },
        // Nothing but digits: every number with that run holds the text, so it may find many.
        PlanCase { "00017", Kind::Words, "", true },
        // Four digits are too common to look up alone.
        PlanCase { "x-0017", Kind::Words, "", true }, PlanCase { "UPG-00017", Kind::Number, "00017", true },
        PlanCase { "GRN-S-0100001", Kind::Number, "0100001", true },
        PlanCase { "PO-12345-678901", Kind::Number, "678901", true },
        PlanCase { "12345-67890", Kind::Number, "12345", true },
        PlanCase { "\xC3\x84-00017", Kind::Number, "00017", false }));
