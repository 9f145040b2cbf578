// The small image list as a clerk sees it: every picture is drawn at the toolbar's size and
// no two look alike; an index without a picture leaves the button to its text.
#include "host/ui/TImageList.h"

#include <QAction>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Renders an icon at 16 by 16 and puts the result in one fixed pixel format, so two pictures
// compare by their pixels. The tests walk the shared small list through it, then check indexes
// without a picture and the index that SetImageIndex leaves on an action or button.
QImage Drawing(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels that are at least partly opaque; a fully transparent drawing gives 0.
int VisiblePixels(const QImage& image)
{
    int visible = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            visible += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
    return visible;
}

TEST(TImageList, EveryPictureIsDrawnAndNoTwoLookAlike)
{
    const auto& images = lirk::TImageList::Small();
    QList<QPair<int, QImage>> drawn;
    for (int index = 0; index < images.Count(); ++index) {
        // An index inside the list may still have no picture. Such gaps are skipped, which is why
        // at least one drawing is demanded after the loop.
        const QIcon icon = images.Icon(index);
        if (icon.isNull())
            continue;
        const QImage picture = Drawing(icon);
        EXPECT_GE(VisiblePixels(picture), 16) << "picture " << index << " is (nearly) blank";
        // Comparing only with earlier pictures meets each pair once.
        for (const auto& [other, seen] : drawn)
            EXPECT_NE(picture, seen) << "pictures " << other << " and " << index << " look alike";
        drawn << qMakePair(index, picture);
    }
    EXPECT_FALSE(drawn.isEmpty());
}

TEST(TImageList, AnIndexOutsideTheListGivesAnEmptyIcon)
{
    const auto& images = lirk::TImageList::Small();
    // Count() is the first index past the end.
    for (int index : { -1, images.Count(), 1000 })
        EXPECT_TRUE(images.Icon(index).isNull()) << index;
}

TEST(TImageList, SetImageIndexGivesPictureAndKeepsTheIndex)
{
    const auto& images = lirk::TImageList::Small();
    QAction action;
    lirk::SetImageIndex(&action, 8);
    EXPECT_EQ(action.property("imageIndex").toInt(), 8);
    ASSERT_FALSE(action.icon().isNull());
    EXPECT_EQ(Drawing(action.icon()), Drawing(images.Icon(8)));
    QPushButton button(QStringLiteral("Save"));
    // No picture exists at this index, yet the property must still hold it.
    lirk::SetImageIndex(&button, images.Count());
    EXPECT_EQ(button.property("imageIndex").toInt(), images.Count());
    EXPECT_TRUE(button.icon().isNull()) << "the button shows its text alone";
}

} // namespace
