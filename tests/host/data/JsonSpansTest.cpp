// Splitting an answer into its top-level members.
#include "host/data/JsonSpans.h"

#include "tests/support/PrintTo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lirk;
using ::testing::HasSubstr;

TEST(JsonSpans, GivesEachMembersRawValue)
{
    const QByteArray doc = R"( {"data":[{"a":1},{"b":"}"}], "paging" : {"page":1} ,"n":null,"s":"x\"y","e\u0041":2} )";
    QList<JsonMember> members;
    QString error;
    ASSERT_TRUE(SplitJsonObject(doc, members, &error)) << error.toStdString();
    ASSERT_EQ(members.size(), 5);
    EXPECT_EQ(members[0].name, "data");
    EXPECT_EQ(members[0].value, R"([{"a":1},{"b":"}"}])");
    EXPECT_EQ(members[1].value, R"({"page":1})");
    EXPECT_EQ(members[2].value, "null");
    EXPECT_EQ(members[3].value, R"("x\"y")");
    EXPECT_EQ(members[4].name, "eA");
    EXPECT_EQ(FindJsonMember(members, "paging").value_or(""), R"({"page":1})");
    EXPECT_FALSE(FindJsonMember(members, "master").has_value());
}

TEST(JsonSpans, RefusesWhatIsNotOneWellFormedObject)
{
    for (const char* bad : { "", "[1]", R"({"a":1)", R"({"a":1} {"b":2})", R"({"a":[1,]})", R"({"a":1,})", "{a:1}" }) {
        // Starts with an old member to show that a refusal also empties the list.
        QList<JsonMember> members { { "old", "x" } };
        QString error;
        EXPECT_FALSE(SplitJsonObject(bad, members, &error)) << bad;
        EXPECT_TRUE(members.isEmpty());
        EXPECT_THAT(error.toStdString(), HasSubstr("Malformed JSON")) << bad;
    }
}

TEST(JsonSpans, RefusesNestingDeepEnoughToExhaustTheStack)
{
    // The brackets are balanced, so the depth of 100000 is the only ground for refusing this text.
    const QByteArray deep = "{\"a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    QList<JsonMember> members;
    QString error;
    EXPECT_FALSE(SplitJsonObject(deep, members, &error));
    EXPECT_THAT(error.toStdString(), HasSubstr("nested too deeply"));
}
