// What the HTTP front makes of request text before a handler sees it: query strings read
// as forms write them, JSON bodies refused when a string holds a raw control character,
// and log values that cannot start a line of their own.
#include "backend/base/Logging.h"
#include "backend/http/ApiError.h"
#include "backend/http/ApiRequest.h"
#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

using namespace backend;

// Feeds request text straight to the query reader, the body reader and the log escaping, with no
// server or database running. Each of the three has a table that pairs an input with its expected
// outcome, and one parameterised test runs once per row, so a new case is just a new row. The
// embedded NUL of the log values has a test of its own, because the table's strings end at the
// first NUL.
struct QueryCase {
    const char* target;
    const char* expected;
};

class QueryDecoding : public ::testing::TestWithParam<QueryCase> { };

TEST_P(QueryDecoding, ReadsTheValueAsAFormWritesIt)
{
    FieldErrors errors;
    const QueryParams params = QueryParams::fromTarget(GetParam().target);
    EXPECT_EQ(params.text("q", 200, errors), QString::fromUtf8(GetParam().expected));
}

// A plus means a blank and %2B a real plus, so pluses must be replaced before the percent codes
// are decoded; the other way round "a%2Bb" would become "a b". Only the first equals sign splits
// name from value, and the first of two q parameters wins.
INSTANTIATE_TEST_SUITE_P(Cases, QueryDecoding,
    ::testing::Values(QueryCase { "/x?q=Northwind+Steel", "Northwind Steel" }, QueryCase { "/x?q=a%2Bb", "a+b" },
        QueryCase { "/x?q=a%20b", "a b" }, QueryCase { "/x?q=x=y&q=second", "x=y" },
        QueryCase { "/x?a=1&q=M%C3%BCller+%26+Co", "Müller & Co" }, QueryCase { "/x?q=", "" },
        QueryCase { "/x?q=100%25+sure", "100% sure" }));

struct BodyCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A std::string rather than a char pointer, so that a body can contain a NUL.
    std::string body;
    bool accepted;
};

class JsonBody : public ::testing::TestWithParam<BodyCase> { };

TEST_P(JsonBody, IsAcceptedOnlyWhenItIsStrictJson)
{
    RawRequest raw;
    raw.body = GetParam().body;
    const ApiRequest request(raw, nullptr);
    if (GetParam().accepted) {
        EXPECT_NO_THROW(request.bodyObject());
        return;
    }
    // Any exception other than ApiError escapes this block and fails the test too.
    try {
        request.bodyObject();
        ADD_FAILURE() << "accepted";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 400);
        EXPECT_EQ(error.code(), QStringLiteral("invalid_json"));
    }
}

// The length 11 in RawNul counts the NUL; without it the body would end after the x and be refused
// merely as cut off. The two cases with backslashes check where a string ends: an escaped quote
// does not close it, but a quote after an escaped backslash does.
INSTANTIATE_TEST_SUITE_P(Cases, JsonBody,
    ::testing::Values(BodyCase { "EscapedNewline", R"({"a":"x\ny"})", true },
        BodyCase { "RawNewline", "{\"a\":\"x\ny\"}", false },
        BodyCase { "RawNul", std::string("{\"a\":\"x\0y\"}", 11), false },
        BodyCase { "RawTab", "{\"a\":\"x\ty\"}", false },
        BodyCase { "RawEscapeCharacter", "{\"a\":\"\x1b[31m\"}", false },
        BodyCase { "RawNewlineInAName", "{\"a\nb\":1}", false },
        BodyCase { "EscapedQuoteThenRawNewline", "{\"a\":\"x\\\"\ny\"}", false },
        BodyCase { "EscapedBackslashBeforeTheEnd", R"({"a":"x\\","b":"y"})", true },
        BodyCase { "WhitespaceBetweenTokens", "{\n\t\"a\" :\r\n 1\n}", true },
        BodyCase { "Unicode", R"({"a":"Müller \u00fc"})", true }),
    [](const auto& info) { return std::string(info.param.name); });

struct LogCase {
    const char16_t* value;
    const char16_t* logged;
};

class LogValue : public ::testing::TestWithParam<LogCase> { };

TEST_P(LogValue, NeverCarriesAControlCharacter)
{
    EXPECT_EQ(logSafe(QStringView(GetParam().value)), QString::fromUtf16(GetParam().logged));
}

// U+2028 and U+0085 are included because some viewers break lines at them. A backslash stays as it
// is, so a logged \n can stand for a newline or for those two characters.
INSTANTIATE_TEST_SUITE_P(Cases, LogValue,
    ::testing::Values(LogCase { u"clerk", u"clerk" }, LogCase { u"a\nb", u"a\\nb" }, LogCase { u"a\r\nb", u"a\\r\\nb" },
        LogCase { u"tab\there", u"tab\\there" }, LogCase { u"\x1b[31mred", u"\\x1b[31mred" },
        LogCase { u"del\x7f", u"del\\x7f" }, LogCase { u"line\u2028sep", u"line\\u2028sep" },
        LogCase { u"next\u0085line", u"next\\u0085line" }, LogCase { u"Müller", u"Müller" },
        LogCase { u"back\\slash", u"back\\slash" }));

TEST(LogValue, AnEmbeddedNulIsWrittenOut)
{
    const QString value = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_EQ(logSafe(value), QStringLiteral("a\\x00b"));
}
