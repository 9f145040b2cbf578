// The one JSON grammar of client and backend, read into Qt's values: every rule of RFC 8259
// broken once, the edges parsers get wrong, and where a failure says the text broke.
#include "core/JsonParse.h"

#include "tests/support/JsonGrammarCases.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

using ::testing::HasSubstr;
using namespace core::json;

class JsonGrammar : public ::testing::TestWithParam<jsoncases::Case> { };

// Parses each case twice, with the default handling of repeated names and with them refused, and
// lets the verdict decide how the two results must relate.
TEST_P(JsonGrammar, IsReadExactlyAsTheRfcSays)
{
    const jsoncases::Case& c = GetParam();
    Failure failure;
    const std::optional<QJsonValue> value = parse(jsoncases::document(c), &failure);
    // Refusing a repeated name refuses nothing else.
    Failure refusal;
    const std::optional<QJsonValue> strict = parse(jsoncases::document(c), &refusal, RepeatedNames::Refused);
    switch (c.verdict) {
    case jsoncases::Verdict::Valid:
        ASSERT_TRUE(value) << failure.message().toStdString();
        // A case with an undefined value checks only that the text is accepted; otherwise the
        // expected value is looked up under "v" in the top-level object.
        if (!c.value.isUndefined()) {
            EXPECT_EQ(value->toObject().value(QLatin1String("v")), c.value);
        }
        EXPECT_EQ(strict, value) << refusal.message().toStdString();
        break;
    case jsoncases::Verdict::Invalid:
        EXPECT_FALSE(value);
        EXPECT_FALSE(failure.reason.isEmpty());
        EXPECT_GE(failure.line, 1);
        EXPECT_GE(failure.column, 1);
        EXPECT_FALSE(strict);
        // Both modes must stop at the same offset for the same reason, so the stricter option
        // cannot mask or move an ordinary grammar error.
        EXPECT_EQ(refusal.offset, failure.offset);
        EXPECT_EQ(refusal.reason, failure.reason);
        break;
    case jsoncases::Verdict::TooLarge:
        EXPECT_FALSE(value);
        EXPECT_THAT(failure.reason.toStdString(), HasSubstr("beyond the range"));
        // Column 6 is where a number starts after the five characters {"v":, so the failure points
        // at the number's beginning and not at the digit where it grew too large.
        EXPECT_EQ(failure.column, 6) << "the number's first character";
        EXPECT_FALSE(strict);
        EXPECT_EQ(refusal.reason, failure.reason);
        break;
    // The only verdict on which the two modes part: the default accepts the text, the strict one
    // refuses it.
    case jsoncases::Verdict::RepeatedName:
        EXPECT_TRUE(value) << failure.message().toStdString();
        EXPECT_FALSE(strict);
        EXPECT_THAT(refusal.reason.toStdString(), HasSubstr("the name \"a\" appears twice"));
        EXPECT_GE(refusal.line, 1);
        EXPECT_GE(refusal.column, 1);
        break;
    }
}

// GoogleTest builds the test names from these, so each case name must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Rfc8259, JsonGrammar, ::testing::ValuesIn(jsoncases::cases()),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonParse, AFailureNamesTheLineAndTheCharacterWhereTheTextBroke)
{
    // Lines and columns count from 1. Only the rows about repeated names set the last member; the
    // others run with the default, where the last one counts.
    const struct {
        QByteArray text;
        int line;
        int column;
        const char* reason;
        RepeatedNames names = RepeatedNames::LastCounts;
    } cases[] = {
        { "{\n  \"a\": 1,\n  \"b\": \"\\x\"\n}", 3, 9, "unknown escape" },
        { "[1,\n 2.]", 2, 4, "digit expected after the decimal point" },
        { "{\"n\u00e4me\": \"\u00e4\u00e4\t\"}", 1, 13, "control character" }, // columns count characters
        { "[1]\r\n\r\n x", 3, 2, "after the end" },
        { "\xEF\xBB\xBF[]", 1, 1, "byte order mark" },
        { "[\"a\",\n", 2, 1, "ends where a value was expected" },
        // a repeated name: at its second coming, named as it reads after its escapes
        { "{\"master\": {\"po_id\": 999,\n  \"po_id\": 1}}", 2, 3, "the name \"po_id\" appears twice",
            RepeatedNames::Refused },
        { "[{\"a\":1},\n {\"\\u0061\":2, \"a\":3}]", 2, 15, "the name \"a\" appears twice", RepeatedNames::Refused },
    };
    for (const auto& c : cases) {
        Failure failure;
        EXPECT_FALSE(parse(c.text, &failure, c.names)) << c.text.toStdString();
        EXPECT_EQ(failure.line, c.line) << c.text.toStdString();
        EXPECT_EQ(failure.column, c.column) << c.text.toStdString();
        EXPECT_THAT(failure.reason.toStdString(), HasSubstr(c.reason));
        EXPECT_THAT(failure.message().toStdString(),
            HasSubstr(QStringLiteral("line %1, column %2").arg(c.line).arg(c.column).toStdString()));
    }
}

TEST(JsonParse, KeepsIntegersExactAndTheLastOfARepeatedName)
{
    const std::optional<QJsonValue> value
        = parse(R"({"big":9007199254740993,"min":-9223372036854775808,"a":1,"a":2,"fraction":5.0})");
    ASSERT_TRUE(value);
    const QJsonObject object = value->toObject();
    // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992; the value must
    // therefore be kept as an integer.
    EXPECT_EQ(object.value(QLatin1String("big")).toInteger(), 9007199254740993LL) << "beyond 2^53";
    EXPECT_EQ(object.value(QLatin1String("min")).toInteger(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(object.value(QLatin1String("a")).toInt(), 2);
    EXPECT_EQ(object.value(QLatin1String("fraction")).toDouble(), 5.0);
}

TEST(JsonParse, AnyValueMayBeTheWholeDocument)
{
    // Scalars are accepted at the top level as well as objects and arrays, and the blanks around
    // the 5 are skipped.
    EXPECT_EQ(parse(" 5 "), QJsonValue(5));
    EXPECT_EQ(parse("\"x\""), QJsonValue(QStringLiteral("x")));
    EXPECT_EQ(parse("null"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(parse("[1,\"a\"]"), QJsonValue(QJsonArray { 1, QStringLiteral("a") }));
}
