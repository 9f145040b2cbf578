// JSON fill and serialisation of TRecordSet, good and bad input.
#include "RecordSetFixture.h"
#include "host/data/JsonTimeStamps.h"
#include "tests/support/PrintTo.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lirk;
using lirk::test::MakeAllTypes;
using ::testing::HasSubstr;

namespace {

// The process-wide time-stamp option, restored after each test.
class LocalStamps {
public:
    // The initializer reads the old setting before the body changes it; the other way round, the
    // destructor would restore the wrong value.
    explicit LocalStamps(bool on)
        : m_before(LocalTimeStamps())
    {
        SetLocalTimeStamps(on);
    }
    // Runs on an early return from a failed ASSERT as well, so the setting does not leak into the
    // next test.
    ~LocalStamps() { SetLocalTimeStamps(m_before); }

private:
    bool m_before;
};

} // namespace

// The first row puts values at the edge of their types, and the second leaves most members out,
// spells ID in capitals and brings a nested member that no field takes. The id 9007199254740993 is
// 2^53 + 1, which no double holds, so it comes out right only if it is read as an integer
// throughout.
TEST(TRecordSetJson, FillsEveryTypeByMemberName)
{
    LocalStamps local(true);
    auto set = MakeAllTypes();
    ASSERT_TRUE(set->FillFromJson(R"([
        {"id":9007199254740993,"n":-2147483648,"small":32767,"code":"ab\"c","memo":"line\nnext \u00e9\ud83d\ude00",
         "qty":1.5e2,"price":13.2,"day":"2024-02-29","stamp":"2024-03-01T08:09:10","flag":true},
        {"flag":0,"unknown":{"deep":[1,2,{"x":null}]},"ID":2}
    ])"))
        << set->LastError().toStdString();
    ASSERT_EQ(set->RecordCount(), 2);
    // Record numbers count from 0, and a fill leaves the first row current.
    EXPECT_EQ(set->RecNo(), 0);
    EXPECT_EQ(set->Value(u"id"), QVariant(9007199254740993LL));
    // Written as a subtraction because 2147483648 does not fit an int, and the literal with a
    // minus sign would have a wider type.
    EXPECT_EQ(set->Value(u"n"), QVariant(-2147483647 - 1));
    EXPECT_EQ(set->Value(u"small"), QVariant(32767));
    EXPECT_EQ(set->AsString(u"code"), "ab\"c");
    EXPECT_EQ(set->AsString(u"memo"), QString::fromUtf8("line\nnext é😀"));
    EXPECT_EQ(set->Value(u"qty"), QVariant(150.0));
    // One unit is a ten-thousandth, so 13.2 is 132000 units.
    EXPECT_EQ(set->AsCurrency(u"price").units(), 132000);
    EXPECT_EQ(set->AsDate(u"day"), QDate(2024, 2, 29));
    EXPECT_EQ(set->AsDateTime(u"stamp"), QDateTime(QDate(2024, 3, 1), QTime(8, 9, 10)));
    EXPECT_TRUE(set->AsBoolean(u"flag"));
    set->Next();
    EXPECT_EQ(set->AsLargeInt(u"id"), 2); // member names compare case-insensitively
    EXPECT_FALSE(set->AsBoolean(u"flag"));
    // The flag was given as 0, which is false and not null; the two checks together tell them
    // apart.
    EXPECT_FALSE(set->IsNull(u"flag"));
    EXPECT_TRUE(set->IsNull(u"code")); // a member left out is null
}

TEST(TRecordSetJson, ObjectGivesOneRowAndNullOrNothingGivesNone)
{
    auto set = MakeAllTypes();
    ASSERT_TRUE(set->FillFromJson(R"( {"id":1} )"));
    EXPECT_EQ(set->RecordCount(), 1);
    for (const char* empty : { "", "  \n", "null", "[]" }) {
        // Two rows are put back before each empty input, so a count of 0 shows that this very
        // input removed them.
        ASSERT_TRUE(set->FillFromJson(R"([{"id":1},{"id":2}])"));
        ASSERT_TRUE(set->FillFromJson(empty)) << empty;
        EXPECT_EQ(set->RecordCount(), 0) << empty;
        // Without rows there is no current record, and the number is -1.
        EXPECT_EQ(set->RecNo(), -1);
    }
}

// The set is in the middle of an insert when the fill arrives. The unposted row with id 5 is
// dropped, which leaves the two rows of the answer and not three.
TEST(TRecordSetJson, FillReplacesRowsCancelsAPendingEditAndOpensAClosedSet)
{
    auto set = MakeAllTypes();
    set->Append();
    set->SetValue(u"id", 5);
    // Attached after Append, so that it counts only what the fill emits.
    QSignalSpy reset(set.get(), &TRecordSet::rowsReset);
    ASSERT_TRUE(set->FillFromJson(R"([{"id":1},{"id":2}])"));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(set->State(), TDataSetState::Browse);
    EXPECT_EQ(set->RecordCount(), 2);
    // The second half starts from a closed set, which the fill has to open by itself.
    set->Close();
    ASSERT_TRUE(set->FillFromJson(R"({"id":3})"));
    EXPECT_TRUE(set->Active());
    EXPECT_EQ(set->AsLargeInt(u"id"), 3);
}

TEST(TRecordSetJson, RowsMayListTheirMembersInAnyOrderAndSpelling)
{
    auto set = MakeAllTypes();
    // The first row sets the order id, code, and the later ones depart from it: members swapped,
    // the name id written with an escape, blanks around the colon, an extra member in between. A
    // reader that relied on the layout of the first row would go wrong on these.
    ASSERT_TRUE(set->FillFromJson(R"([{"id":1,"code":"a"},{"code":"b","id":2},{"i\u0064":3,"code":"c"},)"
                                  R"({"id" : 4, "code":"d"},{"id":5,"x":0,"code":"e"},{"id":6,"code":"f"}])"));
    QStringList seen;
    for (set->First(); !set->Eof(); set->Next())
        seen << QStringLiteral("%1%2").arg(set->AsLargeInt(u"id")).arg(set->AsString(u"code"));
    EXPECT_EQ(seen, QStringList({ "1a", "2b", "3c", "4d", "5e", "6f" }));
}

// One set filled again and again, as a list screen does page after page: each answer may
// order its members its own way, and later rows may be far longer than the first.
TEST(TRecordSetJson, EachFillReadsItsOwnAnswerWhateverTheOneBefore)
{
    auto set = MakeAllTypes();
    const QByteArray longText(5000, 'w');
    struct Fill {
        QByteArray json;
        QStringList rows; // id:code:memo length
    };
    // The second fill has texts of 5000 and 10000 characters after a first row with an empty memo.
    // In the third, the id 99 lies inside an unknown member and must not be taken for the row's
    // own id 6, and the missing memo is null, shown as -1, whereas an empty one gives 0. The last
    // fill returns to a short memo, so anything left over from the long texts would show in its
    // length.
    const Fill fills[] = {
        { R"([{"id":1,"code":"a","memo":"x"},{"id":2,"code":"b","memo":"yy"}])", { "1:a:1", "2:b:2" } },
        { R"([{"memo":"","code":"c","id":3},{"code":"d","id":4,"memo":")" + longText
                + R"("},)"
                  R"({"id":5,"memo":")"
                + longText + longText + R"(","code":"e"}])",
            { "3:c:0", "4:d:5000", "5:e:10000" } },
        { R"({"extra":[1,{"id":99}],"CODE":"f","id":6})", { "6:f:-1" } },
        { R"([{"id":7,"code":"g","memo":"z"}])", { "7:g:1" } },
    };
    for (const Fill& fill : fills) {
        ASSERT_TRUE(set->FillFromJson(fill.json)) << set->LastError().toStdString();
        QStringList seen;
        for (set->First(); !set->Eof(); set->Next())
            seen << QStringLiteral("%1:%2:%3")
                        .arg(set->AsLargeInt(u"id"))
                        .arg(set->AsString(u"code"))
                        .arg(set->IsNull(u"memo") ? -1 : set->AsString(u"memo").size());
        EXPECT_EQ(seen, fill.rows);
    }
    // A field added after fills is filled too.
    set->AddField(QStringLiteral("late"), TFieldType::String, 10);
    ASSERT_TRUE(set->FillFromJson(R"([{"late":"here","id":8}])"));
    EXPECT_EQ(set->AsString(u"late"), QStringLiteral("here"));
    EXPECT_EQ(set->AsLargeInt(u"id"), 8);
}

TEST(TRecordSetJson, TheLastOfARepeatedMemberCounts)
{
    auto set = MakeAllTypes();
    // The first row gives code twice, as a and then bb, with another member in between. The second
    // row has to read its own code normally after that.
    ASSERT_TRUE(set->FillFromJson(R"([{"code":"a","id":1,"code":"bb"},{"code":"c"}])"));
    EXPECT_EQ(set->AsString(u"code"), "bb");
    set->Next();
    EXPECT_EQ(set->AsString(u"code"), "c");
}

struct NumberCase {
    const char* name;
    // UTF-16, as the record set's accessors take it; the test converts it to UTF-8 to build the
    // JSON.
    const char16_t* field;
    // The number's literal text, placed in the document without quotes, so the reader sees exactly
    // these digits and exponents.
    const char* json;
    QVariant expected;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class TRecordSetJsonNumbers : public ::testing::TestWithParam<NumberCase> { };

TEST_P(TRecordSetJsonNumbers, ReadsNumbersExactly)
{
    const NumberCase& c = GetParam();
    auto set = MakeAllTypes();
    const QByteArray json = QByteArray("{\"") + QStringView(c.field).toString().toUtf8() + "\":" + c.json + "}";
    ASSERT_TRUE(set->FillFromJson(json)) << set->LastError().toStdString();
    EXPECT_EQ(set->Value(c.field), c.expected);
}

// A price keeps four decimals, and a tie goes to the even last digit: 0.00005 lies halfway between
// 0 and 0.0001 and gives 0, 0.00015 gives 0.0002, and -1.23455 gives -1.2346. The value
// 0.000050000000000001 is just above the tie and must round up, so its last digit counts. A
// fraction or exponent is fine for an integer field when the value is whole, as with 5.0 and 1e2.
// 1e-400 is too small for a double and reads as 0.
INSTANTIATE_TEST_SUITE_P(Cases, TRecordSetJsonNumbers,
    ::testing::Values(NumberCase { "integralFraction", u"n", "5.0", QVariant(5) },
        NumberCase { "integralExponent", u"id", "1e2", QVariant(100LL) },
        NumberCase { "largestLarge", u"id", "9223372036854775807", QVariant(9223372036854775807LL) },
        NumberCase { "smallestLarge", u"id", "-9223372036854775808", QVariant(std::numeric_limits<qlonglong>::min()) },
        NumberCase { "currencyTieToEven", u"price", "0.00005", QVariant(0.0) },
        NumberCase { "currencyTieUp", u"price", "0.00015", QVariant(0.0002) },
        NumberCase { "currencyNegativeTie", u"price", "-1.23455", QVariant(-1.2346) },
        NumberCase { "currencyExponent", u"price", "1E-4", QVariant(0.0001) },
        NumberCase { "currencyAboveTie", u"price", "0.000050000000000001", QVariant(0.0001) },
        NumberCase { "floatTiny", u"qty", "1e-400", QVariant(0.0) },
        NumberCase { "booleanOne", u"flag", "1", QVariant(true) }),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    const char* json;
    const char* inError; // a piece of the message
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class TRecordSetJsonBad : public ::testing::TestWithParam<BadCase> { };

// A refused fill must leave no trace: rows, current record and signals are all compared with the
// state before it.
TEST_P(TRecordSetJsonBad, RefusesWithAClearErrorAndLeavesTheSetAsItWas)
{
    const BadCase& c = GetParam();
    auto set = MakeAllTypes();
    ASSERT_TRUE(set->FillFromJson(R"([{"id":1,"code":"keep"},{"id":2}])"));
    // Moves to the second row, because a cursor wrongly put back to the start could not be told
    // from one left on the first.
    set->Next();
    const QByteArray before = set->ToJsonArray();
    // Created after the first fill, whose own reset would otherwise be counted.
    QSignalSpy reset(set.get(), &TRecordSet::rowsReset);
    QString error;
    EXPECT_FALSE(set->FillFromJson(c.json, &error));
    EXPECT_THAT(error.toStdString(), HasSubstr(c.inError));
    // The message reaches the caller in two ways, through the argument and through LastError, and
    // both must agree.
    EXPECT_EQ(set->LastError(), error);
    EXPECT_EQ(set->ToJsonArray(), before);
    EXPECT_EQ(set->RecNo(), 1);
    EXPECT_EQ(reset.count(), 0);
}

// The last two cases are valid JSON of the wrong shape: rows that are not objects, and a text at
// the top level. The tab and the invalid bytes stand in ordinary literals, since a raw literal
// would keep the backslash and pass on an escape in their place. The member other has no field,
// yet the error inside it still refuses the whole answer.
INSTANTIATE_TEST_SUITE_P(Malformed, TRecordSetJsonBad,
    ::testing::Values(BadCase { "unclosedArray", R"([{"id":1})", "Malformed JSON" },
        BadCase { "trailingComma", R"([{"id":1},])", "Malformed JSON" },
        BadCase { "memberTrailingComma", R"({"id":1,})", "Malformed JSON" },
        BadCase { "singleQuotes", R"({'id':1})", "Malformed JSON" },
        BadCase { "textAfterTheValue", R"([{"id":1}] x)", "after the end" },
        BadCase { "unterminatedString", R"([{"code":"ab}])", "unterminated" },
        BadCase { "unknownEscape", R"([{"code":"\q"}])", "escape" },
        BadCase { "loneSurrogate", R"([{"code":"\ud800"}])", "surrogate" },
        BadCase { "rawControlCharacter", "[{\"code\":\"a\tb\"}]", "control character" },
        BadCase { "invalidUtf8", "[{\"code\":\"\xC3\x28\"}]", "UTF-8" },
        BadCase { "overlongUtf8", "[{\"code\":\"\xC0\xAF\"}]", "UTF-8" },
        BadCase { "leadingZero", R"([{"id":01}])", "Malformed JSON" },
        BadCase { "plusSign", R"([{"id":+1}])", "Malformed JSON" },
        BadCase { "notANumber", R"([{"qty":NaN}])", "Malformed JSON" },
        BadCase { "badLiteral", R"([{"flag":tru}])", "Malformed JSON" },
        BadCase { "malformedInAnUnknownMember", R"([{"other":[1,}])", "Malformed JSON" },
        BadCase { "rowsNotObjects", R"([1,2])", "row 1 is not an object" },
        BadCase { "topLevelText", R"("rows")", "array of objects" }),
    [](const auto& info) { return std::string(info.param.name); });

// Messages count rows from 1. The integer range cases lie one step past the limit: 32768 for
// small, -2147483649 for n, 9223372036854775808 for id. The price 922337203685477.5808 is
// 9223372036854775808 units of a ten-thousandth, one more than 64 signed bits hold. In
// fractionIntoInteger the first row is good and the second is not, so a row already read must not
// get into the set either.
INSTANTIATE_TEST_SUITE_P(WrongMember, TRecordSetJsonBad,
    ::testing::Values(
        BadCase { "textIntoInteger", R"([{"id":"1"}])", "Row 1, member \"id\" (64-bit integer) holds a text" },
        BadCase { "numberIntoText", R"([{"code":12}])", "member \"code\" (text(5)) holds a number" },
        BadCase { "objectIntoDate", R"([{"day":{}}])", "member \"day\" (date) holds an object" },
        BadCase { "booleanIntoFloat", R"([{"qty":true}])", "member \"qty\" (float) holds true or false" },
        BadCase { "twoIntoBoolean", R"([{"flag":2}])", "member \"flag\" (boolean) holds a number" },
        BadCase { "badDate", R"([{"day":"2024-13-01"}])", "holds the text \"2024-13-01\"" },
        BadCase { "badDateTime", R"([{"stamp":"yesterday"}])", "member \"stamp\" (date-time)" },
        BadCase {
            "fractionIntoInteger", R"([{"id":1},{"n":1.5}])", "Row 2, member \"n\" (32-bit integer) holds a fraction" },
        BadCase { "smallOutOfRange", R"([{"small":32768}])", "holds a number out of range (32768)" },
        BadCase { "integerOutOfRange", R"([{"n":-2147483649}])", "out of range" },
        BadCase { "largeOutOfRange", R"([{"id":9223372036854775808}])", "out of range" },
        BadCase { "currencyOutOfRange", R"([{"price":922337203685477.5808}])", "out of range" },
        BadCase { "floatOutOfRange", R"([{"qty":1e400}])", "out of range" },
        BadCase { "textTooLong", R"([{"code":"abcdef"}])", "at most 5 characters; the text has 6" },
        BadCase { "escapedTextTooLong", R"([{"code":"\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"}])", "the text has 6" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TRecordSetJson, TextLimitCountsCharactersNotBytes)
{
    auto set = MakeAllTypes();
    // Five characters, which fill the limit of code exactly. They take 12 bytes in UTF-8 and 6
    // units in a QString, because the emoji needs a pair there, so counting either of those would
    // refuse the text.
    EXPECT_TRUE(set->FillFromJson(R"({"code":"äöüß😀"})")) << set->LastError().toStdString();
    EXPECT_EQ(set->AsString(u"code"), QString::fromUtf8("äöüß😀"));
}

TEST(TRecordSetJson, WritesTheCurrentRowAndAllRows)
{
    LocalStamps local(true);
    auto set = MakeAllTypes();
    set->Append();
    set->SetValue(u"id", 1);
    set->SetValue(u"n", -5);
    set->SetValue(u"code", QStringLiteral("a\"\\\x01"));
    set->SetValue(u"memo", QString::fromUtf8("é\n"));
    set->SetValue(u"qty", 0.1);
    set->SetValue(u"price", QStringLiteral("-1234.5000"));
    set->SetValue(u"day", QDate(2024, 1, 2));
    set->SetValue(u"stamp", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    set->SetValue(u"flag", false);
    // While inserting, the object is the edit buffer.
    const QByteArray row = R"({"id":1,"n":-5,"small":null,"code":"a\"\\\u0001","memo":")"
        + QString::fromUtf8("é").toUtf8()
        + R"(\n","qty":0.1,"price":-1234.5,"day":"2024-01-02","stamp":"2024-01-02T03:04:05","flag":false})";
    EXPECT_EQ(set->ToJsonObject(), row);
    set->Post();
    // Posts a second row with no values at all, which must appear in the array with null members.
    set->Append();
    set->Post();
    const QByteArray all = set->ToJsonArray();
    EXPECT_TRUE(all.startsWith("[" + row + ",{\"id\":null,"));
    // Parsed by Qt as well, so the output is judged by a reader other than the record set's own.
    EXPECT_FALSE(QJsonDocument::fromJson(all).isNull());

    auto empty = MakeAllTypes();
    // With no current row the object is empty, not a row of nulls.
    EXPECT_EQ(empty->ToJsonObject(), "{}");
    EXPECT_EQ(empty->ToJsonArray(), "[]");
}

// Fills one set, writes it, fills a second from that text and compares the two outputs. The first
// row holds extremes, among them the smallest 64-bit integer, a NUL character and the years 1 and
// 9999; the second is null throughout.
TEST(TRecordSetJson, WhatIsWrittenReadsBackTheSame)
{
    LocalStamps local(true);
    auto set = MakeAllTypes();
    const char* json
        = R"([{"id":-9223372036854775808,"n":7,"small":-3,"code":"x","memo":"\u0000\t","qty":-0.000123456789012345,)"
          R"("price":0.0001,"day":"0001-01-01","stamp":"9999-12-31T23:59:59","flag":true},)"
          R"({"id":null,"n":null,"small":null,"code":null,"memo":null,"qty":null,"price":null,"day":null,"stamp":null,"flag":null}])";
    ASSERT_TRUE(set->FillFromJson(json)) << set->LastError().toStdString();
    const QByteArray written = set->ToJsonArray();
    // A fresh set, so that nothing can survive from the first fill and hide a loss in the text.
    auto again = MakeAllTypes();
    ASSERT_TRUE(again->FillFromJson(written)) << again->LastError().toStdString();
    EXPECT_EQ(again->ToJsonArray(), written);
    // Built from single characters, because a C string literal would end at the NUL.
    EXPECT_EQ(again->AsString(u"memo"), QString(QChar(0)) + QChar('\t'));
}

TEST(TRecordSetJson, DateTimesFollowTheTimeStampOption)
{
    const QDateTime local(QDate(2024, 6, 1), QTime(12, 0, 0));
    auto set = MakeAllTypes();
    set->Append();
    set->SetValue(u"stamp", local);
    {
        // With the option off, the stamp is written in UTC with a Z. The expected text is worked
        // out with toUTC, so the test holds in any time zone. The brace below ends the scope and
        // restores the option.
        LocalStamps utc(false);
        EXPECT_THAT(set->ToJsonObject().toStdString(),
            HasSubstr("\"stamp\":\"" + local.toUTC().toString("yyyy-MM-ddTHH:mm:ss").toStdString() + "Z\""));
    }
    {
        // The same stored value now comes out as local time without a zone; the option changes how
        // it is written, not what the set holds.
        LocalStamps on(true);
        EXPECT_THAT(set->ToJsonObject().toStdString(), HasSubstr(R"("stamp":"2024-06-01T12:00:00")"));
    }
    const QByteArray utcText = "{\"stamp\":\"" + local.toUTC().toString("yyyy-MM-ddTHH:mm:ss").toUtf8() + "Z\"}";
    // The row is still being inserted here; the fill drops it, so the stamp checked next comes
    // from the text.
    ASSERT_TRUE(set->FillFromJson(utcText));
    EXPECT_EQ(set->AsDateTime(u"stamp"), local); // a zone is converted to local time
}

// Quantities of goods on the fixed point of money: read as written, summed without the
// drift of doubles, written back as the same decimal; a copy the receiver works out itself
// is filled but never sent.
TEST(TRecordSetJson, QuantitiesAreExactAndAFieldNotSentIsOnlyRead)
{
    TRecordSet set;
    set.AddField(QStringLiteral("qty_received"), TFieldType::Quantity);
    // Not sent means left out of the written JSON; reading and summing work as for any other
    // field.
    set.AddField(QStringLiteral("qty_accepted"), TFieldType::Quantity).SetSent(false);
    set.Open();
    ASSERT_TRUE(set.FillFromJson(R"([{"qty_received":0.1,"qty_accepted":0.1},{"qty_received":0.2},)"
                                 R"({"qty_received":12.00005,"qty_accepted":7}])"))
        << set.LastError().toStdString();
    // The rows hold 1000, 2000 and 120000 units. Added as doubles, 0.1 and 0.2 alone would already
    // give slightly more than 0.3.
    EXPECT_EQ(set.SumCurrency(u"qty_received")->units(), 123000) << "0.1 + 0.2 + 12 (12.00005 ties to even)";
    EXPECT_EQ(set.Sum(u"qty_received"), 12.3);
    set.Last();
    EXPECT_EQ(set.AsCurrency(u"qty_received").units(), 120000);
    EXPECT_EQ(set.Value(u"qty_accepted"), QVariant(7.0));
    // The accepted quantity was read, as the 7 above shows, yet none of the written rows mentions
    // it.
    EXPECT_EQ(set.ToJsonArray(), R"([{"qty_received":0.1},{"qty_received":0.2},{"qty_received":12}])");

    set.Edit();
    // A refused value does not end the edit, so the next SetValue can still succeed on the same
    // row.
    EXPECT_FALSE(set.SetValue(u"qty_received", QStringLiteral("a dozen")));
    EXPECT_THAT(set.LastError().toStdString(), HasSubstr("takes a quantity"));
    ASSERT_TRUE(set.SetValue(u"qty_received", 2.5));
    // The edit has not been posted, so the object shows the edit buffer with 2.5 in place of the
    // stored 12.
    EXPECT_EQ(set.ToJsonObject(), R"({"qty_received":2.5})");
}
