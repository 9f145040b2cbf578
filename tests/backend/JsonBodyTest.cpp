// Request bodies against RFC 8259's grammar, over HTTP: every text the grammar refuses is
// invalid_json naming the line and column where it broke, as is an object naming a member
// twice; every other JSON text gets past the reader, and JSON of another shape than an
// object is bad_request saying what was expected.
#include "tests/backend/OwnBackend.h"
#include "tests/support/JsonGrammarCases.h"
#include "tests/support/PrintTo.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

// A create checks its body before anything else, and a body without "master" is refused
// before anything is written: each case reaches the reader and changes nothing.
const std::string kCreatePath = "/vek/v1/trans/grn";

// One backend for all cases of a test: the table runs as one case, not one backend each.
class JsonBodyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_backend = new OwnBackend;
        QString error;
        if (!s_backend->start(DbKind::Sqlite, {}, &error))
            s_failure = error;
        else
            s_clerk = s_backend->token(QStringLiteral("clerk"));
    }
    static void TearDownTestSuite()
    {
        if (s_failure.isEmpty()) {
            EXPECT_EQ(s_backend->stop(), 0) << s_backend->log().right(3000).toStdString();
        }
        delete s_backend;
        s_backend = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString(); }

    static ApiResponse create(const QByteArray& body) { return s_backend->api().post(kCreatePath, body, s_clerk); }

    static inline OwnBackend* s_backend = nullptr;
    static inline QString s_failure;
    static inline QString s_clerk;
};

TEST_F(JsonBodyTest, EveryCaseOfTheGrammarIsReadAsTheRfcSays)
{
    for (const jsoncases::Case& c : jsoncases::cases()) {
        SCOPED_TRACE(c.name);
        const ApiResponse answer = create(jsoncases::document(c));
        EXPECT_EQ(answer.status, 400) << answer.body;
        const std::string message
            = answer.json[QStringLiteral("error")][QStringLiteral("message")].toString().toStdString();
        switch (c.verdict) {
        case jsoncases::Verdict::Valid:
            EXPECT_EQ(answer.errorCode(), QStringLiteral("invalid_fields")) << answer.body;
            EXPECT_TRUE(answer.errorFields().contains(QLatin1String("master"))) << answer.body;
            break;
        case jsoncases::Verdict::Invalid:
            EXPECT_EQ(answer.errorCode(), QStringLiteral("invalid_json")) << answer.body;
            EXPECT_THAT(message, ::testing::ContainsRegex("at line [0-9]+, column [0-9]+, "));
            break;
        case jsoncases::Verdict::TooLarge:
            EXPECT_EQ(answer.errorCode(), QStringLiteral("invalid_json")) << answer.body;
            EXPECT_THAT(message, HasSubstr("at line 1, column 6, the number"));
            EXPECT_THAT(message, HasSubstr("beyond the range"));
            break;
        case jsoncases::Verdict::RepeatedName:
            EXPECT_EQ(answer.errorCode(), QStringLiteral("invalid_json")) << answer.body;
            EXPECT_THAT(
                message, ::testing::ContainsRegex("at line [0-9]+, column [0-9]+, the name \"a\" appears twice"));
            break;
        }
    }
}

TEST_F(JsonBodyTest, JsonOfAnotherShapeIsABadRequestSayingWhatWasExpected)
{
    for (const char* body : { "[1]", "[]", "\"master\"", "5", "null", "true" }) {
        const ApiResponse answer = create(body);
        EXPECT_EQ(answer.status, 400) << body;
        EXPECT_EQ(answer.errorCode(), QStringLiteral("bad_request")) << body << ": " << answer.body;
        EXPECT_THAT(answer.body, HasSubstr("must be a JSON object")) << body;
    }
}

TEST_F(JsonBodyTest, ABrokenBodyIsNamedByLineAndColumn)
{
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        { "{\n  \"master\": {\n    \"po_id\": 2.,\n  }\n}",
            "at line 3, column 16, a digit expected after the decimal point" },
        // which of the two was meant is a guess, so neither is taken
        { "{\"master\": {\"po_id\": 999,\n  \"po_id\": 1}}", "at line 2, column 3, the name \"po_id\" appears twice" },
    };
    for (const auto& c : cases) {
        const ApiResponse answer = create(c.body);
        EXPECT_EQ(answer.errorCode(), QStringLiteral("invalid_json")) << c.body;
        EXPECT_THAT(answer.json[QStringLiteral("error")][QStringLiteral("message")].toString().toStdString(),
            HasSubstr(c.message));
    }
}

} // namespace
