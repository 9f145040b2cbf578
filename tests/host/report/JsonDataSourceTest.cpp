// Rows from the record-set JSON the REST answers carry.
#include "host/report/JsonDataSource.h"

#include "tests/support/JsonGrammarCases.h"
#include "tests/support/PrintTo.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace lirk::report;

TEST(JsonDataSource, FindsTheRowsOfEveryAnswerShape)
{
    // With an empty member the rows are found by shape: an array gives one row per element, "data"
    // gives its content, "master" gives one row, and any other object is itself the row. A named
    // member is read instead of that choice, as "details" shows. A null "data" counts as no rows,
    // not as an error.
    const struct {
        const char* json;
        const char* member;
        int rows;
        const char* firstName;
    } cases[] = {
        { R"([{"name":"a"},{"name":"b"}])", "", 2, "a" },
        { R"({"data":[{"name":"a"}],"paging":{"page":1}})", "", 1, "a" },
        { R"({"master":{"name":"m"},"details":[{"name":"d1"},{"name":"d2"}]})", "", 1, "m" },
        { R"({"master":{"name":"m"},"details":[{"name":"d1"},{"name":"d2"}]})", "details", 2, "d1" },
        { R"({"name":"one"})", "", 1, "one" },
        { R"({"data":[]})", "", 0, nullptr },
        { R"({"data":null})", "", 0, nullptr },
    };
    for (const auto& c : cases) {
        QString error;
        const auto source = JsonDataSource::fromJson(c.json, QString::fromLatin1(c.member), &error);
        ASSERT_TRUE(source) << c.json << ": " << error.toStdString();
        EXPECT_EQ(source->rowCount(), c.rows) << c.json;
        // Sets without rows have no expected name, so row 0 is not asked for.
        if (c.firstName) {
            EXPECT_EQ(source->value(0, source->fieldIndex(u"name")), QString::fromLatin1(c.firstName)) << c.json;
        }
    }
}

TEST(JsonDataSource, GivesTypedValuesByFieldNameInAnyCase)
{
    const auto source = JsonDataSource::fromJson(
        R"([{"Qty":12.5,"n":3,"d":"2025-03-05","t":"2025-03-05T08:30:00","s":"2025-3-5","ok":true,"none":null},
            {"QTY":1}])",
        {}, nullptr);
    ASSERT_TRUE(source);
    // Looks the field up by name on each call, so the spelling the test uses and the one in the
    // JSON may differ in case.
    auto at = [&](int row, const char* field) {
        return source->value(row, source->fieldIndex(QString::fromLatin1(field)));
    };
    EXPECT_EQ(at(0, "qty"), 12.5);
    EXPECT_EQ(at(1, "qty"), 1) << "a later row may spell the member otherwise";
    // 3 becomes a 64-bit integer, while 12.5 above stays a double.
    EXPECT_EQ(at(0, "n").typeId(), QMetaType::LongLong) << "whole numbers print without decimals";
    EXPECT_EQ(at(0, "d"), QDate(2025, 3, 5)) << "a wire date prints as a date";
    EXPECT_EQ(at(0, "t").toDateTime(), QDateTime(QDate(2025, 3, 5), QTime(8, 30)));
    // Only the padded ISO form is turned into a date; here month and day have one digit.
    EXPECT_EQ(at(0, "s"), QString("2025-3-5")) << "anything else stays text";
    EXPECT_EQ(at(0, "ok"), true);
    EXPECT_TRUE(at(0, "none").isNull());
    EXPECT_TRUE(at(1, "n").isNull()) << "a member a row lacks is null";
    EXPECT_TRUE(source->hasField(u"QTY"));
    EXPECT_FALSE(source->hasField(u"price"));
    // A missing field gives -1 from the lookup, which is different from a known field whose value
    // is null.
    EXPECT_EQ(source->fieldIndex(u"price"), -1);
}

TEST(JsonDataSource, RefusesWhatIsNotRows)
{
    // Only a syntax error has a line; when the JSON parses but has the wrong shape, line is 0.
    // Rows in messages count from 1, so the bare 2 is row 2.
    const struct {
        const char* json;
        const char* member;
        int line;
        const char* message;
    } cases[] = {
        { "{\n  \"data\": [\n    {\"a\": 1,}\n  ]\n}", "", 3, "not JSON" },
        { R"([{"a":1}, 2])", "", 0, "row 2 is not an object" },
        { R"({"data": 5})", "", 0, "neither an array of objects nor one object" },
        { R"({"master": {}})", "details", 0, "no member \"details\"" },
        { R"([{"a":1}])", "details", 0, "holds an array" },
    };
    for (const auto& c : cases) {
        QString error;
        // Starts at -1, a value no case expects, so the comparison also proves that a failing call
        // writes the line.
        int line = -1;
        EXPECT_FALSE(JsonDataSource::fromJson(c.json, QString::fromLatin1(c.member), &error, &line)) << c.json;
        EXPECT_EQ(line, c.line) << c.json;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.json << ": " << error.toStdString();
    }
}

// Runs the test below once for each case of the shared JSON grammar table.
class JsonDataSourceGrammar : public ::testing::TestWithParam<jsoncases::Case> { };

// The data sets a template author hands the command are held to the same grammar as the
// answers they were taken from.
TEST_P(JsonDataSourceGrammar, TakesExactlyWhatTheRfcCallsJson)
{
    const jsoncases::Case& c = GetParam();
    QString error;
    const auto source = JsonDataSource::fromJson(jsoncases::document(c), QString(), &error);
    // A repeated name is read as the client reads every answer: the last one counts.
    if (c.verdict == jsoncases::Verdict::Valid || c.verdict == jsoncases::Verdict::RepeatedName) {
        ASSERT_TRUE(source) << error.toStdString();
        EXPECT_EQ(source->rowCount(), 1);
        return;
    }
    EXPECT_FALSE(source);
    // The prefix matters: the refusal has to come from the parser, not from a later check on the
    // shape of the rows.
    EXPECT_TRUE(error.startsWith(QLatin1String("not JSON"))) << error.toStdString();
}

// The case names become part of the test names, so they must be unique and hold only characters
// gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Rfc8259, JsonDataSourceGrammar, ::testing::ValuesIn(jsoncases::cases()),
    [](const auto& info) { return std::string(info.param.name); });
