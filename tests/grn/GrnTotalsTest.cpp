// Quantities and totals of a note: each line's accepted quantity and total, their stored
// copies, and the header's subtotal, tax and grand total, in currency arithmetic.
#include "host/data/TRecordSet.h"
#include "tests/grn/GrnScreenFixture.h"

#include <optional>
#include <vector>

using namespace lirk;

namespace grn::test {
namespace {

using Number = std::optional<double>;

// An empty optional leaves the field null, which the cases keep apart from an entered zero: a null
// rejected quantity and a rejected quantity of 0 are both tried.
struct Line {
    Number received;
    Number rejected;
    Number price;
};

// One note with its expected figures. Only the first line's own quantity and total are compared,
// so further lines show up through the header sums alone. The money amounts are text because they
// are compared exactly, down to the fourth decimal, where the doubles would need a tolerance.
struct TotalsCase {
    const char* name;
    Number rate;
    Number taxPercent;
    std::vector<Line> lines;
    // Of the first line (when there is one): accepted quantity and line total.
    double accepted;
    const char* lineTotal;
    const char* subTotal;
    const char* tax;
    const char* grandTotal;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const TotalsCase& c, std::ostream* os)
{
    *os << c.name;
}

// The assertion returns from this helper only. A failed set marks the test as failed, but the
// calling test goes on with its next statement.
void SetOrNull(TRecordSet& set, QStringView field, Number value)
{
    ASSERT_TRUE(value ? set.SetValue(field, *value) : set.SetNull(field)) << set.LastError().toStdString();
}

QString Money(const TRecordSet& set, QStringView field)
{
    // The text carries no padding zeros, so expected values are written as "13.2" or "120", not
    // "13.2000".
    return set.AsCurrency(field).toString();
}

class GrnTotals : public GrnScreenFixture, public ::testing::WithParamInterface<TotalsCase> { };

TEST_P(GrnTotals, LinesAndHeaderFollowEveryPostedLine)
{
    const TotalsCase& c = GetParam();
    OpenScreen();
    StartNewNote();
    TRecordSet& header = *Find<TRecordSet>("tblData");
    TRecordSet& lines = *Find<TRecordSet>("tblDet");
    // Rate and tax go in before any line, because posting a line works out the header and must
    // already find both values there.
    SetOrNull(header, u"ex_rate", c.rate);
    SetOrNull(header, u"vat_perc", c.taxPercent);

    for (const Line& line : c.lines) {
        ASSERT_TRUE(lines.Append());
        SetOrNull(lines, u"qty_received", line.received);
        SetOrNull(lines, u"qty_rejected", line.rejected);
        SetOrNull(lines, u"unit_price", line.price);
        // Posting is what brings the header up to date. With lines present, the test never calls
        // CalculateData itself.
        ASSERT_TRUE(lines.Post()) << lines.LastError().toStdString();
    }
    if (c.lines.empty())
        screen->CalculateData(); // no line was posted to do it

    if (!c.lines.empty()) {
        // After the loop the cursor stands on the line posted last. Without moving back, the case
        // with two lines would compare 0.0001 with the expected 120.
        lines.First();
        // The fields ending in _c are the calculated ones. The same two figures are then read from
        // the stored fields, which must agree with them.
        EXPECT_DOUBLE_EQ(lines.AsFloat(u"qty_accepted_c"), c.accepted);
        EXPECT_EQ(Money(lines, u"total_c"), QLatin1String(c.lineTotal));
        EXPECT_DOUBLE_EQ(lines.AsFloat(u"qty_accepted"), c.accepted) << "the stored copy, shown and printed";
        EXPECT_EQ(Money(lines, u"total"), QLatin1String(c.lineTotal));
    }
    EXPECT_EQ(Money(header, u"sub_total"), QLatin1String(c.subTotal));
    EXPECT_EQ(Money(header, u"vat_value"), QLatin1String(c.tax));
    EXPECT_EQ(Money(header, u"grand_total"), QLatin1String(c.grandTotal));
    EXPECT_EQ(header.State(), TDataSetState::Insert) << "the new header stays in insert state";
}

INSTANTIATE_TEST_SUITE_P(Cases, GrnTotals,
    ::testing::Values(TotalsCase { "OneLine", 1.0, 11.0, { { 10, 2, 15 } }, 8, "120", "120", "13.2", "133.2" },
        TotalsCase { "NoLines", 1.0, 11.0, {}, 0, "", "0", "0", "0" },
        TotalsCase {
            "TaxTieGoesToEvenZero", 1.0, 50.0, { { 1, std::nullopt, 0.0001 } }, 1, "0.0001", "0.0001", "0", "0.0001" },
        TotalsCase {
            "TaxTieGoesToEvenTwo", 1.0, 50.0, { { 3, 0, 0.0001 } }, 3, "0.0003", "0.0003", "0.0002", "0.0005" },
        TotalsCase { "NullRateMakesLinesZero", std::nullopt, 11.0, { { 10, 2, 15 } }, 8, "0", "0", "0", "0" },
        TotalsCase { "NullTaxGivesNoTax", 1.0, std::nullopt, { { 10, 2, 15 } }, 8, "120", "120", "0", "120" },
        TotalsCase { "MoreRejectedThanReceived", 1.0, 10.0, { { 2, 5, 10 } }, -3, "-30", "-30", "-3", "-33" },
        TotalsCase { "NullRejectedAcceptsAll", 1.0, 0.0, { { 7, std::nullopt, 2 } }, 7, "14", "14", "0", "14" },
        TotalsCase {
            "NoQuantitiesAcceptNothing", 1.0, 11.0, { { std::nullopt, std::nullopt, 15 } }, 0, "0", "0", "0", "0" },
        TotalsCase { "RateConvertsEveryLine", 15500.5, 11.0, { { 2, 0, 1.25 } }, 2, "38751.25", "38751.25", "4262.6375",
            "43013.8875" },
        TotalsCase {
            "LinesAddUp", 1.0, 11.0, { { 10, 2, 15 }, { 1, 0, 0.0001 } }, 8, "120", "120.0001", "13.2", "133.2001" }),
    [](const ::testing::TestParamInfo<TotalsCase>& info) { return std::string(info.param.name); });

// Holds the sequences a table row cannot express: an edit after a post, and a post that is
// refused.
class GrnLineTotals : public GrnScreenFixture { };

TEST_F(GrnLineTotals, AChangedRejectionShowsAtOnceAndTheHeaderFollowsWhenTheLineIsPosted)
{
    OpenScreen();
    StartNewNote();
    TRecordSet& header = *Find<TRecordSet>("tblData");
    TRecordSet& lines = *Find<TRecordSet>("tblDet");
    header.SetValue(u"ex_rate", 1.0);
    ASSERT_TRUE(lines.Append());
    lines.SetValue(u"qty_received", 10.0);
    lines.SetValue(u"unit_price", 15.0);
    ASSERT_TRUE(lines.Post());
    // No rejection was entered, so all 10 pieces count: 10 * 15 = 150.
    ASSERT_EQ(Money(header, u"sub_total"), QStringLiteral("150"));

    ASSERT_TRUE(lines.Edit());
    lines.SetValue(u"qty_rejected", 4.0);
    // Nothing is posted yet. Setting the rejection alone must recalculate the line: 10 - 4 = 6
    // accepted, 6 * 15 = 90.
    EXPECT_DOUBLE_EQ(lines.AsFloat(u"qty_accepted_c"), 6);
    EXPECT_EQ(Money(lines, u"total_c"), QStringLiteral("90"));
    EXPECT_EQ(Money(header, u"sub_total"), QStringLiteral("150")) << "the header waits for the post";

    ASSERT_TRUE(lines.Post());
    EXPECT_EQ(Money(header, u"sub_total"), QStringLiteral("90"));
    // The test never sets vat_perc, so a new note has to start with 11 percent for this to hold:
    // 90 + 9.9 = 99.9.
    EXPECT_EQ(Money(header, u"grand_total"), QStringLiteral("99.9"));
}

TEST_F(GrnLineTotals, ALineThatWouldPushTheNotePastTheMoneyRangeIsRefusedAndNoTotalIsShownAsZero)
{
    OpenScreen();
    StartNewNote();
    TRecordSet& header = *Find<TRecordSet>("tblData");
    TRecordSet& lines = *Find<TRecordSet>("tblDet");
    header.SetValue(u"ex_rate", 1.0);
    header.SetValue(u"vat_perc", 11.0);
    // The loop has no Post. The second Append has to post the first line by itself, which is why
    // the subtotal checked after the cancel already holds one line. The second line is still
    // pending when the loop ends.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(lines.Append());
        lines.SetValue(u"item_name", QStringLiteral("Crane"));
        lines.SetValue(u"qty_received", 1.0);
        lines.SetValue(u"unit_price", 500000000000000.0);
    }
    // One line of 500000000000000 fits, and so does its total with tax, 555000000000000. Two lines
    // would make 1000000000000000, which does not.
    EXPECT_FALSE(lines.Post()) << "the second line would take the subtotal past the money range";
    // The message must name the item so that the clerk can tell which line was refused. That is
    // why item_name is filled in above.
    EXPECT_TRUE(lines.LastError().contains(QStringLiteral("Crane"))) << lines.LastError().toStdString();
    // A refused post keeps the line open in insert state with its values. Cancel then drops it,
    // and the header must still show the first line alone.
    EXPECT_EQ(lines.State(), TDataSetState::Insert);
    lines.Cancel();
    EXPECT_EQ(Money(header, u"sub_total"), QStringLiteral("500000000000000"));
    EXPECT_EQ(Money(header, u"grand_total"), QStringLiteral("555000000000000"));

    // A tax rate raised after the lines were posted can still overflow: no figure then.
    header.SetValue(u"vat_perc", 200.0);
    // The test changes only the header here and posts no line, so it asks for the calculation
    // itself.
    screen->CalculateData();
    // At 200 percent the tax would be 1000000000000000. The subtotal would still fit on its own,
    // yet all three fields go null together, so that the header never shows a partial sum or a
    // false zero.
    for (const char16_t* field : { u"sub_total", u"vat_value", u"grand_total" })
        EXPECT_TRUE(header.IsNull(field)) << QString::fromUtf16(field).toStdString();
}

} // namespace
} // namespace grn::test
