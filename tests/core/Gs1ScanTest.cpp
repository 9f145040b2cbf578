/*
 * Checks how scanner input is turned into GS1 elements and how a label is written back as text.
 * Each row of a table goes through readScan with a fixed date, and the kind, the error and then
 * the parsed elements are compared with the row. Two plain tests cover the check digit and padding
 * of GTINs, and a label whose printed text has to read back as the same elements.
 */
#include "core/Gs1Scan.h"

#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

using namespace core::gs1;

namespace {

// Ends an element of variable length inside a scan. It has to be defined above the table of cases,
// whose rows are built from it at start-up in order of definition.
const QString GS = QString(QChar(kGroupSeparator));
// Fixed so that two-digit years resolve alike on any day: seen from 2026, year 80 is expected as
// 1980 and year 28 as 2028.
const QDate kToday(2026, 6, 15);

// Rows are filled by position and may stop early; the defaults then stand for absent elements. A
// row that writes {} for the error gets the enumerator of value zero, not the default below, so
// None has to be that one.
struct Case {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    QString typed;
    // Checked for faulty scans too: a bare 13-digit number with a wrong check digit is still
    // expected to be a Gtin.
    ScanKind kind;
    ScanError error = ScanError::None;
    // The identifier the fault is reported under. Without a GS, "3712" "10ABC" makes 1210ABC the
    // count, so the error names 37, not 10.
    const char* errorAi = "";
    // Expected in the 14-digit form, so the scanned 4006381333931 becomes 04006381333931.
    const char* gtin = "";
    const char* lot = "";
    // Day 00 means the last day of the month: 260300 is 31 March 2026 and 280200 is 29 February
    // 2028.
    QDate expiry = {};
    double count = -1;
    const char* serial = "";
    // The last digit of the identifier counts the decimals: 3102 with 001250 is 12.5, and 3105
    // with 001235 is 0.01235, rounded to 0.0124.
    double netWeightKg = -1;
};

class Gs1ScanCases : public ::testing::TestWithParam<Case> { };

TEST_P(Gs1ScanCases, ReadsWhatTheScannerTyped)
{
    const Case& c = GetParam();
    const Scan scan = readScan(c.typed, kToday);
    EXPECT_EQ(scan.kind, c.kind);
    EXPECT_EQ(scan.error, c.error);
    EXPECT_EQ(scan.ai, QLatin1String(c.errorAi));
    // After an error the elements read so far are left unchecked, so a row with a fault need not
    // state them.
    if (c.error != ScanError::None)
        return;
    EXPECT_EQ(scan.gtin, QLatin1String(c.gtin));
    EXPECT_EQ(scan.lot, QLatin1String(c.lot));
    EXPECT_EQ(scan.serial, QLatin1String(c.serial));
    EXPECT_EQ(scan.expiry.value_or(QDate()), c.expiry);
    // A missing count is compared as -1, the default of the row, so an unexpected count fails as
    // well as a wrong one.
    EXPECT_EQ(scan.count ? scan.count->toDouble() : -1, c.count);
    EXPECT_EQ(scan.netWeightKg ? scan.netWeightKg->toDouble() : -1, c.netWeightKg);
}

// clang-format off
const Case kCases[] = {
    { "Ean13", "4006381333931", ScanKind::Gtin, {}, "", "04006381333931" },
    { "Ean8", "06141417", ScanKind::Gtin, {}, "", "00000006141417" },
    { "UpcA", "036000291452", ScanKind::Gtin, {}, "", "00036000291452" },
    { "Gtin14", "10614141000019", ScanKind::Gtin, {}, "", "10614141000019" },
    { "EanWithSymbologyPrefix", "]E04006381333931", ScanKind::Gtin, {}, "", "04006381333931" },
    { "BareGtinBadCheckDigit", "4006381333932", ScanKind::Gtin, ScanError::BadCheckDigit },
    { "ItemCode", "STL-0001", ScanKind::Text },
    { "ShortNumberIsText", "12345", ScanKind::Text },
    { "TrailingEnterAndSpaces", "  4006381333931\r\n", ScanKind::Gtin, {}, "", "04006381333931" },
    { "Empty", "  \r\n", ScanKind::Text, ScanError::Empty },
    // GS1 DataMatrix as the GS1 guideline prints it: GTIN, expiry, lot last (no GS needed).
    { "DataMatrix", "]d201034531200000111719112510ABCD1234", ScanKind::ElementString, {}, "",
        "03453120000011", "ABCD1234", QDate(2019, 11, 25) },
    // GS1-128: a lot ended by GS before the serial.
    { "Gs1128LotEndedByGs", QString("]C10109501101020917171905081" "0ABCD1234") + GS + "2110", ScanKind::ElementString, {}, "",
        "09501101020917", "ABCD1234", QDate(2019, 5, 8), -1, "10" },
    { "NoPrefixStillElements", QString("0109506000134352" "10LOT-7") + GS + "3712", ScanKind::ElementString, {}, "",
        "09506000134352", "LOT-7", {}, 12 },
    { "LeadingGsAsFnc1", GS + "0109506000134352" "37" "5", ScanKind::ElementString, {}, "", "09506000134352", "", {}, 5 },
    { "TrailingGs", QString("]C1010950600013435210A1") + GS, ScanKind::ElementString, {}, "", "09506000134352", "A1" },
    { "GsAfterFixedLengthTolerated", QString("]C10109506000134352") + GS + "17260300", ScanKind::ElementString, {}, "",
        "09506000134352", "", QDate(2026, 3, 31) },
    { "DayZeroIsLastOfMonth", "]C10109506000134352" "17280200", ScanKind::ElementString, {}, "", "09506000134352", "",
        QDate(2028, 2, 29) },
    { "CenturyWindowPast", "]C10109506000134352" "17800101", ScanKind::ElementString, {}, "", "09506000134352", "",
        QDate(1980, 1, 1) },
    { "ContentsAndCount", "]C10209506000134352" "3748", ScanKind::ElementString, {}, "", "09506000134352", "", {},
        48 },
    { "NetWeight3102", "]C10109506000134352" "3102001250", ScanKind::ElementString, {}, "", "09506000134352", "", {},
        -1, "", 12.5 },
    { "NetWeight3105RoundsToFourPlaces", "]C1" "3105001235", ScanKind::ElementString, {}, "", "", "", {}, -1, "",
        0.0124 },
    { "SsccIsAcceptedAndIgnored", "]C1" "00376104250021234569", ScanKind::ElementString },
    { "Parentheses", "(01)09506000134352(17)261231(10)AB-12(37)3", ScanKind::ElementString, {}, "",
        "09506000134352", "AB-12", QDate(2026, 12, 31), 3 },
    { "ParenthesesWithSpaces", " (01) 09506000134352 (10) X9 ", ScanKind::ElementString, {}, "", "09506000134352",
        "X9" },
    // The faults a clerk's scanner produces.
    { "ElementBadCheckDigit", "]d20109506000134353" "10A", ScanKind::ElementString, ScanError::BadCheckDigit, "01" },
    { "UnknownAi", "]C10109506000134352" "99XYZ", ScanKind::ElementString, ScanError::UnknownAi, "99XY" },
    { "UnknownAiInParentheses", "(01)09506000134352(98)1", ScanKind::ElementString, ScanError::UnknownAi, "98" },
    { "MissingGsAfterCount", "]C10109506000134352" "3712" "10ABC", ScanKind::ElementString, ScanError::NotNumeric,
        "37" },
    { "MissingGsMakesLotTooLong", "]C1" "10ABCDEFGHIJ1234567890" "17260101", ScanKind::ElementString,
        ScanError::BadLength, "10" },
    { "GtinCutShort", "]C1" "01095060001343", ScanKind::ElementString, ScanError::BadLength, "01" },
    { "MonthThirteen", "]C10109506000134352" "17261301", ScanKind::ElementString, ScanError::BadDate, "17" },
    { "NoSuchDay", "]C10109506000134352" "17260231", ScanKind::ElementString, ScanError::BadDate, "17" },
    { "SpaceInsideValue", "]C1" "10AB CD", ScanKind::ElementString, ScanError::BadCharacter, "10" },
    { "LotTwiceDiffering", "(10)A(10)B", ScanKind::ElementString, ScanError::Repeated, "10" },
    { "EmptyVariableValue", QString("]C1" "10") + GS + "3712", ScanKind::ElementString, ScanError::BadLength, "10" },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Strings, Gs1ScanCases, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Gs1Gtin, ChecksAndPadsEveryLength)
{
    // Weighted 1 and 3 in turn from the left, the first twelve digits add up to 40, so the check
    // digit is 0 and the 1 in the next line fails.
    EXPECT_TRUE(isValidGtin(u"4012345000030"));
    EXPECT_FALSE(isValidGtin(u"4012345000031"));
    EXPECT_FALSE(isValidGtin(u"401234500003")) << "a UPC-A with a wrong check digit";
    // Fourteen digits are a GTIN length too, so the check digit decides: the first thirteen add up
    // to 48, which calls for 2, not 1.
    EXPECT_FALSE(isValidGtin(u"40123450000301")) << "a digit too many";
    EXPECT_FALSE(isValidGtin(u"40123A5000030"));
    EXPECT_EQ(gtin14(u"06141417"), u"00000006141417");
    // Six digits are no GTIN length, and the result is an empty string instead of a padded number.
    EXPECT_EQ(gtin14(u"061414"), QString());
}

TEST(Gs1Label, HumanReadableReadsBackAsTheSameElements)
{
    LabelElements label;
    // Given with 13 digits; the text and the scan read back both carry the padded 14.
    label.gtin = QStringLiteral("4012345000030");
    label.expiry = QDate(2027, 3, 31);
    label.lot = QStringLiteral("L-0425");
    label.count = 12;
    const QString text = humanReadable(label);
    EXPECT_EQ(text, u"(01)04012345000030(17)270331(10)L-0425(37)12");
    const Scan back = readScan(text, kToday);
    // Stops the test on a failed scan, before the count is dereferenced below.
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.gtin, u"04012345000030");
    EXPECT_EQ(back.expiry, QDate(2027, 3, 31));
    EXPECT_EQ(back.lot, u"L-0425");
    EXPECT_EQ(back.count->toDouble(), 12);

    // Elements without a value are left out together with their identifier, so no empty (01) or
    // (17) appears.
    EXPECT_EQ(humanReadable({ QString(), std::nullopt, QStringLiteral("X"), 1 }), u"(10)X(37)1")
        << "an item without a GTIN";
}

} // namespace
