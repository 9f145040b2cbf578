#include "host/ui/TImageList.h"

#include <QAction>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(TImageList, EveryIndexTheScreensNameHasAPictureAndOthersNone)
{
    const auto& images = lirk::TImageList::Small();
    for (int index : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 22, 24, 26, 27, 28 })
        EXPECT_FALSE(images.Icon(index).isNull()) << index;
    for (int index : { -1, 14, images.Count(), 1000 })
        EXPECT_TRUE(images.Icon(index).isNull()) << index;
}

TEST(TImageList, SetImageIndexGivesPictureAndKeepsTheIndex)
{
    QAction action;
    lirk::SetImageIndex(&action, 8);
    EXPECT_EQ(action.property("imageIndex").toInt(), 8);
    EXPECT_FALSE(action.icon().isNull());
    QPushButton button;
    lirk::SetImageIndex(&button, 14);
    EXPECT_EQ(button.property("imageIndex").toInt(), 14);
    EXPECT_TRUE(button.icon().isNull());
}
