/*
 * Checks the text form of dates and time stamps in both directions, and that malformed text comes
 * back as an invalid Qt value the caller can test for.
 */
#include "core/WireFormat.h"

#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

namespace wire = core::wire;

TEST(WireFormat, DatesRoundTripAndRejectOtherShapes)
{
    EXPECT_EQ(wire::parseDate(u"2026-12-18"), QDate(2026, 12, 18));
    EXPECT_EQ(wire::formatDate(QDate(2026, 1, 2)), QStringLiteral("2026-01-02"));
    // The shape is strict: a one-digit month or a time after the date is refused, just like month
    // 13.
    for (const auto* bad : { u"2026-13-01", u"2026-2-01", u"18.12.2026", u"", u"2026-12-18T00:00:00" })
        EXPECT_FALSE(wire::parseDate(QStringView(bad)).isValid()) << QString::fromUtf16(bad).toStdString();
}

TEST(WireFormat, LocalTimeStampsCarryNoZone)
{
    const QDateTime stamp(QDate(2026, 12, 18), QTime(9, 30, 5), Qt::LocalTime);
    EXPECT_EQ(wire::formatLocalDateTime(stamp), QStringLiteral("2026-12-18T09:30:05"));
    EXPECT_EQ(wire::parseDateTime(u"2026-12-18T09:30:05"), stamp);
    // Reading is more lenient than writing: a space may replace the T, and fractions of a second
    // are kept.
    EXPECT_EQ(wire::parseDateTime(u"2026-12-18 09:30:05.250"), stamp.addMSecs(250));
    // QDateTime compares instants, so the UTC text must lead back to the same moment whatever the
    // machine's time zone.
    EXPECT_EQ(wire::parseDateTime(wire::formatUtcDateTime(stamp)), stamp);
    for (const auto* bad :
        { u"2026-12-18T25:00:00", u"2026-12-18T09:30", u"2026-12-18X09:30:05", u"2026-12-18T09:30:05+1" })
        EXPECT_FALSE(wire::parseDateTime(QStringView(bad)).isValid()) << QString::fromUtf16(bad).toStdString();
}
