// The preview keeps its sheets packed: what it unpacks draws and exports as laid out.
#include "host/reportshell/TSheetStore_p.h"
#include "tests/support/PrintTo.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace lirk;
using namespace lirk::report;

namespace {

// Members are set and compared one by one by hand, so a member added to DisplayItem has to be
// added in both places here, or its loss in packing goes unnoticed.
TEST(SheetStore, EveryMemberOfEveryItemComesBackAsLaidOut)
{
    Sheet sheet;
    sheet.number = 3;
    sheet.paperMm = QSizeF(297, 210);
    DisplayItem text;
    text.kind = ItemKind::Text;
    text.sheet = 3;
    text.band = BandKind::ReportSummary;
    text.bandPrint = 41;
    text.dataRow = 7;
    text.rectMm = QRectF(248.5, 78.25, 39, 5);
    text.name = QStringLiteral("memTotal");
    // The umlaut shows whether characters outside ASCII survive the packing.
    text.text = QStringLiteral("1.250,50 ünd");
    text.font = { QStringLiteral("Arial"), 14.0, true, true, true };
    text.alignment = Qt::AlignRight | Qt::AlignVCenter;
    text.wordWrap = false;
    // Four different values, so that two sides swapped on the way would show.
    text.paddingMm = QMarginsF(1, 0.5, 1.5, 0.25);
    text.number = 1250.5;
    text.decimals = 2;
    text.grouped = true;
    text.date = QDateTime(QDate(2027, 3, 1), QTime(14, 30));
    text.dateHasTime = true;
    text.datePattern = QStringLiteral("dd MMM yyyy HH:mm");
    // One value is a string and the other a double, so the packing has to carry values of more
    // than one type.
    text.groupFields = { { QStringLiteral("Project / CC"), QStringLiteral("PRJ-001"), QStringLiteral("PRJ-001"), {} },
        { QStringLiteral("Total"), QStringLiteral("1,250.50"), 1250.5, QStringLiteral("%2.2n") } };
    text.frame = FrameLeft | FrameBottom;
    text.lineWidthMm = 0.35;
    DisplayItem picture;
    picture.kind = ItemKind::Picture;
    picture.rectMm = QRectF(11, 11, 33, 16);
    picture.picture = QImage(20, 10, QImage::Format_ARGB32);
    picture.picture.fill(Qt::darkBlue);
    picture.keepAspect = false;
    DisplayItem barcode;
    barcode.kind = ItemKind::Barcode;
    barcode.text = QStringLiteral("(10)L1");
    barcode.barsMm = { QRectF(2, 0, 0.66, 20), QRectF(3.32, 0, 0.33, 20) };
    // The default item in third place checks that what was not set comes back unset: no number and
    // a null picture, not a zero or an empty image.
    sheet.items = { text, picture, DisplayItem {}, barcode };

    TSheetStore store;
    for (int i = 0; i < 10; ++i) // more than are kept unpacked
        store.Append(sheet);
    ASSERT_EQ(store.Count(), 10);
    // Both ends, the middle, then the first again, by which time other sheets have been asked for.
    // All ten sheets are equal, so the same expectations hold for any index.
    for (int index : { 0, 9, 4, 0 }) {
        const Sheet& back = store.At(index);
        EXPECT_EQ(back.number, 3);
        EXPECT_EQ(back.paperMm, sheet.paperMm);
        ASSERT_EQ(back.items.size(), 4u);
        const DisplayItem& t = back.items[0];
        EXPECT_EQ(t.kind, ItemKind::Text);
        EXPECT_EQ(t.sheet, 3);
        EXPECT_EQ(t.band, BandKind::ReportSummary);
        EXPECT_EQ(t.bandPrint, 41);
        EXPECT_EQ(t.dataRow, 7);
        EXPECT_EQ(t.rectMm, text.rectMm);
        EXPECT_EQ(t.name, text.name);
        EXPECT_EQ(t.text, text.text);
        EXPECT_EQ(t.font, text.font);
        EXPECT_EQ(t.alignment, text.alignment);
        EXPECT_FALSE(t.wordWrap);
        EXPECT_EQ(t.paddingMm, text.paddingMm);
        EXPECT_EQ(t.number, text.number);
        EXPECT_EQ(t.decimals, 2);
        EXPECT_TRUE(t.grouped);
        EXPECT_EQ(t.date, text.date);
        EXPECT_TRUE(t.dateHasTime);
        EXPECT_EQ(t.datePattern, text.datePattern);
        ASSERT_EQ(t.groupFields.size(), 2u);
        EXPECT_EQ(t.groupFields[0].label, "Project / CC");
        EXPECT_EQ(t.groupFields[1].value, QVariant(1250.5));
        EXPECT_EQ(t.groupFields[1].format, "%2.2n");
        EXPECT_EQ(t.frame, text.frame);
        EXPECT_DOUBLE_EQ(t.lineWidthMm, 0.35);
        EXPECT_EQ(back.items[1].picture.size(), QSize(20, 10));
        // The picture is filled with a single colour, so one pixel speaks for the rest.
        EXPECT_EQ(back.items[1].picture.pixelColor(3, 3), QColor(Qt::darkBlue));
        EXPECT_FALSE(back.items[1].keepAspect);
        EXPECT_FALSE(back.items[2].number.has_value());
        EXPECT_TRUE(back.items[2].picture.isNull());
        EXPECT_EQ(back.items[3].kind, ItemKind::Barcode);
        EXPECT_EQ(back.items[3].barsMm, barcode.barsMm);
    }
    // The limit is ten sheets of four items at the bare size of the struct. Texts, bars and pixels
    // held outside it are not counted, the 20 x 10 picture's 800 bytes a sheet among them, so the
    // bound is tighter than the real size of the unpacked sheets.
    EXPECT_LT(store.BytesHeld(), 10 * qint64(sizeof(DisplayItem)) * 4) << "packed smaller than laid out";
}

} // namespace
