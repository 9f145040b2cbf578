// IfNull: a record-set cell that is null gives the default; a real value, even 0 or an
// empty text, is kept.
#include "host/ui/TUtils.h"

#include "host/data/TRecordSet.h"
#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

namespace lirk {
namespace {

// Pairs an input with what IfNull must return for it. The cases go through IfNull directly as
// QVariants, and a separate test reads real cells from a record set filled from JSON.
struct IfNullCase {
    const char* name;
    QVariant value;
    QVariant expected;
};

void PrintTo(const IfNullCase& c, std::ostream* os)
{
    *os << c.name;
}

class IfNullTest : public ::testing::TestWithParam<IfNullCase> { };

TEST_P(IfNullTest, GivesTheValueOrTheDefault)
{
    const IfNullCase& c = GetParam();
    // The default is -1, which no case uses as its input, so a default can't pass for a kept
    // value.
    EXPECT_EQ(TUtils::IfNull(c.value, QVariant(-1)), c.expected);
}

// The typed null is a valid QVariant of type int without a value, so testing isValid() alone would
// miss it.
INSTANTIATE_TEST_SUITE_P(Values, IfNullTest,
    ::testing::Values(IfNullCase { "invalid", QVariant(), QVariant(-1) },
        IfNullCase { "typed null", QVariant(QMetaType::fromType<int>()), QVariant(-1) },
        IfNullCase { "zero", QVariant(0), QVariant(0) },
        IfNullCase { "empty text", QVariant(QStringLiteral("")), QVariant(QStringLiteral("")) },
        IfNullCase { "text", QVariant(QStringLiteral("A-1")), QVariant(QStringLiteral("A-1")) }),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "typed null" becomes
        // "typed_null".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(IfNull, ANullCellOfARecordSetGivesTheDefault)
{
    TRecordSet set;
    set.AddField(QStringLiteral("received_by"), TFieldType::Integer);
    set.AddField(QStringLiteral("qty"), TFieldType::Float);
    set.Open();
    ASSERT_TRUE(set.FillFromJson(R"([{"received_by":null,"qty":0}])"));
    EXPECT_EQ(TUtils::IfNull(set.Value(u"received_by"), 0), QVariant(0));
    // The stored 0 must win over the default 5.0.
    EXPECT_EQ(TUtils::IfNull(set.Value(u"qty"), 5.0).toDouble(), 0.0);
}

} // namespace
} // namespace lirk
