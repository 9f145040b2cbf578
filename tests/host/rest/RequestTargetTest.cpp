// The parameter bag on the wire: order, URL-encoding of path and query values, the
// written forms of each data type, and the requests that must never be made.
#include "host/data/JsonTimeStamps.h"
#include "host/rest/TRequestTarget.h"
#include "tests/support/PrintTo.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

namespace lirk {
namespace {

// A row fills either target or errorContains, and the test body reads an empty errorContains as
// "this request must be built". path may hold placeholders in braces, queryText is query text
// handed over beside the bag, and params enter the bag in list order.
struct TargetCase {
    const char* name;
    QString path;
    QString queryText;
    QList<THttpParam> params;
    QByteArray target; // expected encoded target, when the request is made
    QString errorContains; // expected error, when it is not
};

// GoogleTest finds this overload through the argument's namespace and uses it in failure output,
// so a failing row shows its name instead of a dump of bytes.
void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

// The type defaults to pdtString whatever the QVariant holds, so a row that wants number or date
// rules has to name the type, as Q("cc_prj_id", 0, pdtInteger) does.
THttpParam Q(const char* name, QVariant value, TParamDataType type = pdtString)
{
    return THttpParam { QString::fromUtf8(name), std::move(value), type, ptQuery };
}

// The path counterpart of Q. To fill a placeholder, the name must equal the text between the
// braces: P("code", "a/b") belongs to "/x/{code}".
THttpParam P(const char* name, QVariant value, TParamDataType type = pdtString)
{
    return THttpParam { QString::fromUtf8(name), std::move(value), type, ptPath };
}

class RequestTargetTest : public ::testing::TestWithParam<TargetCase> { };

TEST_P(RequestTargetTest, EncodesOrRefuses)
{
    const TargetCase& c = GetParam();
    THttpParams bag;
    // Adding in list order matters, because QueryKeepsOrder compares the encoded query with the
    // order written in the row.
    for (const THttpParam& p : c.params)
        bag.AddParam(p.Name, p.Value, p.DataType, p.ParamType);
    QString error;
    const std::optional<TRequestTarget> target = TRequestTarget::Build(c.path, c.queryText, &bag, error);
    if (c.errorContains.isEmpty()) {
        // ASSERT rather than EXPECT: the next check dereferences target, which is empty when Build
        // refuses.
        ASSERT_TRUE(target.has_value()) << error.toStdString();
        EXPECT_EQ(target->Encoded(), c.target);
    } else {
        // The streamed text is evaluated only when the check fails, that is when target does hold
        // a value, so the dereference never touches an empty optional.
        EXPECT_FALSE(target.has_value()) << target->Encoded().toStdString();
        EXPECT_TRUE(error.contains(c.errorContains)) << error.toStdString();
        // Each refusal must also tell the clerk that no request left the program, whatever the
        // specific reason.
        EXPECT_TRUE(error.contains(QStringLiteral("Nothing was sent"))) << error.toStdString();
    }
}

// Both limits are kept as qint64 so that k32Max + 1 and k32Min - 1 in the table are worked out in
// 64 bits, giving 2147483648 and -2147483649 instead of overflowing.
const qint64 k32Max = std::numeric_limits<qint32>::max();
const qint64 k32Min = std::numeric_limits<qint32>::min();

// A blank becomes %20 and a literal plus %2B, so the two stay distinct. In "?a=1&b" the leading
// question mark is dropped, and b, having no value, goes out as "b=". 4294967296 is 2 to the power
// 32 and would shrink to 0 if cut to 32 bits, so the row proves the range is checked before any
// narrowing. MissingPlaceholderValue supplies grn_id as a query parameter, which must not fill the
// path. An empty value or ".." is refused because it would change which path is addressed.
INSTANTIATE_TEST_SUITE_P(Cases, RequestTargetTest,
    ::testing::Values(TargetCase { "QueryKeepsOrder", "/l", {},
                          { Q("mode", "list"), Q("q", ""), Q("cc_prj_id", 0, pdtInteger), Q("page", "1") },
                          "/l?mode=list&q=&cc_prj_id=0&page=1", {} },
        TargetCase { "QueryBlank", "/l", {}, { Q("q", "a b") }, "/l?q=a%20b", {} },
        TargetCase { "QueryAmpersandAndEquals", "/l", {}, { Q("q", "a&b=c") }, "/l?q=a%26b%3Dc", {} },
        TargetCase { "QuerySlashPercentPlus", "/l", {}, { Q("q", "50%/x+y") }, "/l?q=50%25%2Fx%2By", {} },
        TargetCase { "QueryHashAndQuestion", "/l", {}, { Q("q", "#1?") }, "/l?q=%231%3F", {} },
        TargetCase {
            "QueryUnicode", "/l", {}, { Q("q", QStringLiteral("Müller €")) }, "/l?q=M%C3%BCller%20%E2%82%AC", {} },
        TargetCase { "QueryNameEncoded", "/l", {}, { Q("a b&c", "1") }, "/l?a%20b%26c=1", {} },
        TargetCase { "PathValueSlashStaysInSegment", "/x/{code}", {}, { P("code", "a/b") }, "/x/a%2Fb", {} },
        TargetCase { "PathValueBlankUnicodeQuestion", "/x/{code}/y", {}, { P("code", QStringLiteral("ä b?")) },
            "/x/%C3%A4%20b%3F/y", {} },
        TargetCase { "PathAndQueryTogether", "/vek/v1/trans/grn/{grn_id}", {},
            { Q("a", "1"), P("grn_id", 42, pdtInteger), Q("b", "2") }, "/vek/v1/trans/grn/42?a=1&b=2", {} },
        TargetCase { "PathWithoutLeadingSlashAndQueryText", "dru/v1/master/locations", "mode=lookup", {},
            "/dru/v1/master/locations?mode=lookup", {} },
        TargetCase { "QueryTextGoesBeforeBag", "x", "?a=1&b", { Q("c", "3") }, "/x?a=1&b=&c=3", {} },
        TargetCase { "IntegerLimitsFit", "/l", {}, { Q("lo", k32Min, pdtInteger), Q("hi", k32Max, pdtInteger) },
            "/l?lo=-2147483648&hi=2147483647", {} },
        TargetCase {
            "BooleanAsZeroOne", "/l", {}, { Q("t", true, pdtInteger), Q("f", false, pdtInteger) }, "/l?t=1&f=0", {} },
        TargetCase { "IntegerFromWholeDoubleAndDigits", "/l", {}, { Q("a", 7.0, pdtInteger), Q("b", "12", pdtInteger) },
            "/l?a=7&b=12", {} },
        TargetCase { "IdAboveThirtyTwoBits", "/x/{id}", {}, { P("id", k32Max + 1, pdtInteger) }, {}, "2147483648" },
        TargetCase { "IdBelowThirtyTwoBits", "/l", {}, { Q("id", k32Min - 1, pdtInteger) }, {},
            "-2147483649 given for \"id\" does not fit in a record number (-2147483648 to 2147483647)" },
        TargetCase { "UnsignedIdTooLarge", "/x/{id}", {}, { P("id", QVariant::fromValue(4294967296ULL), pdtInteger) },
            {}, "4294967296" },
        TargetCase { "IdTextTooLarge", "/x/{id}", {}, { P("id", "5000000000", pdtInteger) }, {}, "5000000000" },
        TargetCase { "IdDoubleTooLarge", "/l", {}, { Q("id", 3e9, pdtInteger) }, {}, "does not fit" },
        TargetCase { "IntegerNotWhole", "/l", {}, { Q("qty", 2.5, pdtInteger) }, {}, "not a whole number" },
        TargetCase { "IntegerText", "/l", {}, { Q("qty", "12a", pdtInteger) }, {}, "not a whole number" },
        TargetCase { "IntegerNull", "/l", {}, { Q("id", QVariant(), pdtInteger) }, {}, "No number" },
        TargetCase { "Date", "/l", {}, { Q("d", QDate(2025, 3, 15), pdtDate), Q("e", "2025-12-01", pdtDate) },
            "/l?d=2025-03-15&e=2025-12-01", {} },
        TargetCase { "DateInvalid", "/l", {}, { Q("d", QDate(), pdtDate) }, {}, "not a valid date" },
        TargetCase { "DateText", "/l", {}, { Q("d", "15.03.2025", pdtDate) }, {}, "not a valid date" },
        TargetCase { "MissingPlaceholderValue", "/vek/v1/trans/grn/{grn_id}", {}, { Q("grn_id", 5, pdtInteger) }, {},
            "needs a value for \"grn_id\"" },
        TargetCase { "PathParamWithoutPlaceholder", "/vek/v1/trans/grn", {}, { P("po_id", 5, pdtInteger) }, {},
            "no place for \"po_id\"" },
        TargetCase {
            "PathParamTwice", "/x/{id}", {}, { P("id", 1, pdtInteger), P("id", 2, pdtInteger) }, {}, "2 times" },
        TargetCase { "PathValueEmpty", "/x/{id}", {}, { P("id", "") }, {}, "cannot stand for" },
        TargetCase { "PathValueDotDot", "/x/{id}/status", {}, { P("id", "..") }, {}, "cannot stand for" },
        TargetCase { "UnclosedBrace", "/x/{id", {}, { P("id", 1, pdtInteger) }, {}, "without \"}\"" }),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// The shortcuts take no type argument, so the type has to come from the QVariant: int gives
// pdtInteger, QDate pdtDate, QDateTime pdtDateTime and QString pdtString.
TEST(HttpParamsTest, PathAndQueryShortcutsTakeTheTypeOfTheValue)
{
    THttpParams bag;
    bag.AddPathParam(QStringLiteral("grn_id"), 7);
    bag.AddQueryStringParam(QStringLiteral("from"), QDate(2025, 1, 2));
    bag.AddQueryStringParam(QStringLiteral("at"), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    bag.AddQueryStringParam(QStringLiteral("q"), QStringLiteral("x"));
    const QList<THttpParam>& p = bag.Params();
    // Stops here on a wrong count, since the checks below index up to p[3].
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].DataType, pdtInteger);
    EXPECT_EQ(p[0].ParamType, ptPath);
    EXPECT_EQ(p[1].DataType, pdtDate);
    EXPECT_EQ(p[2].DataType, pdtDateTime);
    EXPECT_EQ(p[3].DataType, pdtString);
    EXPECT_EQ(p[3].ParamType, ptQuery);
}

// One bag, filled once, is built twice under different settings. The text therefore has to be
// formed in Build from the option in force at that moment, not when the parameter is added.
TEST(HttpParamsTest, DateTimesFollowTheTimeStampOption)
{
    // The fixed offset of 3600 seconds is UTC+1, so 08:30:00 must become 07:30:00Z on any machine,
    // whatever its own time zone.
    const QDateTime stamp(QDate(2025, 3, 15), QTime(8, 30, 0), QTimeZone(3600));
    THttpParams bag;
    bag.AddParam(QStringLiteral("at"), stamp, pdtDateTime, ptQuery);
    QString error;

    SetLocalTimeStamps(false);
    std::optional<TRequestTarget> utc = TRequestTarget::Build(QStringLiteral("/l"), {}, &bag, error);
    ASSERT_TRUE(utc) << error.toStdString();
    EXPECT_EQ(utc->Query().at(0).Value, QStringLiteral("2025-03-15T07:30:00Z"));

    SetLocalTimeStamps(true);
    std::optional<TRequestTarget> local = TRequestTarget::Build(QStringLiteral("/l"), {}, &bag, error);
    ASSERT_TRUE(local) << error.toStdString();
    // The expected text is computed rather than written out because it depends on the time zone of
    // the machine running the test.
    EXPECT_EQ(local->Query().at(0).Value, stamp.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    // On a machine set to UTC the digits equal those of the UTC form, and the missing Z is then
    // the one difference left to check.
    EXPECT_FALSE(local->Query().at(0).Value.endsWith(QLatin1Char('Z')));
}

} // namespace
} // namespace lirk
