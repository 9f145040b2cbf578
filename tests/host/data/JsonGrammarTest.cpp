// The client's answer readers against RFC 8259's grammar: the record-set fill (a member it
// reads into a field, and one it only passes over) and the split of an answer into its
// members refuse every text the grammar refuses and read every edge case right.
#include "host/data/JsonSpans.h"
#include "host/data/TRecordSet.h"
#include "tests/support/JsonGrammarCases.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lirk;
using jsoncases::Verdict;
using ::testing::HasSubstr;

class FillGrammar : public ::testing::TestWithParam<jsoncases::Case> { };

TEST_P(FillGrammar, AMemberPassedOverIsCheckedAsStrictlyAsOneRead)
{
    const jsoncases::Case& c = GetParam();
    TRecordSet set;
    set.AddField(QStringLiteral("id"), TFieldType::Integer);
    set.Open();
    QString error;
    const bool filled = set.FillFromJson(jsoncases::document(c), &error);
    QList<JsonMember> members;
    QString splitError;
    const bool split = SplitJsonObject(jsoncases::document(c), members, &splitError);
    // A number too large for a double is JSON all the same; passed over, it is never kept.
    const bool valid = c.verdict != Verdict::Invalid;
    const bool nothing = jsoncases::document(c).trimmed().isEmpty(); // the fill's "no rows"
    EXPECT_EQ(filled, valid || nothing) << error.toStdString();
    EXPECT_EQ(split, valid) << splitError.toStdString();
    if (!valid && !nothing) {
        EXPECT_THAT(error.toStdString(), HasSubstr("Malformed JSON at line"));
    }
    if (!valid) {
        EXPECT_THAT(splitError.toStdString(), HasSubstr("Malformed JSON at line"));
    }
}

INSTANTIATE_TEST_SUITE_P(Rfc8259, FillGrammar, ::testing::ValuesIn(jsoncases::cases()),
    [](const auto& info) { return std::string(info.param.name); });

class FillValue : public ::testing::TestWithParam<jsoncases::Case> { };

// The cases that say what they read as, and the numbers no double holds.
std::vector<jsoncases::Case> valueCases()
{
    std::vector<jsoncases::Case> out;
    for (const jsoncases::Case& c : jsoncases::cases())
        if (!c.value.isUndefined() || c.verdict == Verdict::TooLarge)
            out.push_back(c);
    return out;
}

TEST_P(FillValue, AStringOrNumberReadIntoItsFieldIsWhatTheTextSays)
{
    const jsoncases::Case& c = GetParam();
    TRecordSet set;
    set.AddField(QStringLiteral("v"), c.value.isString() ? TFieldType::Memo : TFieldType::Float);
    set.Open();
    QString error;
    const bool filled = set.FillFromJson(jsoncases::document(c), &error);
    if (c.verdict == Verdict::TooLarge) {
        EXPECT_FALSE(filled);
        EXPECT_THAT(error.toStdString(), HasSubstr("out of range"));
        return;
    }
    ASSERT_TRUE(filled) << error.toStdString();
    if (c.value.isString())
        EXPECT_EQ(set.AsString(u"v"), c.value.toString());
    else
        EXPECT_EQ(set.AsFloat(u"v"), c.value.toDouble());
}

INSTANTIATE_TEST_SUITE_P(Rfc8259, FillValue, ::testing::ValuesIn(valueCases()),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FillGrammar, AFailureNamesTheLineAndColumn)
{
    TRecordSet set;
    set.AddField(QStringLiteral("code"), TFieldType::String, 20);
    set.Open();
    QString error;
    EXPECT_FALSE(set.FillFromJson("[\n  {\"code\": \"a\"},\n  {\"code\": \"\\UA66D\"}\n]", &error));
    EXPECT_THAT(error.toStdString(), HasSubstr("line 3, column 13: unknown escape"));
}
