// The screen's action list: every action's caption, picture and tag, and the toolbar
// buttons and menus that carry them.
#include "host/ui/TImageList.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace grn::test {
namespace {

struct ActionCase {
    const char* name;
    const char* caption;
    int image;
    int tag; // 0: none
};

class GrnActions : public GrnScreenFixture, public ::testing::WithParamInterface<ActionCase> { };

TEST_P(GrnActions, CarryTheirCaptionPictureAndTag)
{
    CreateScreen();
    const ActionCase& expected = GetParam();
    auto* action = Find<QAction>(expected.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(expected.caption));
    EXPECT_EQ(action->property("imageIndex").toInt(), expected.image);
    EXPECT_FALSE(action->icon().isNull()) << "image " << expected.image << " has no picture";
    if (expected.tag == 0)
        EXPECT_FALSE(action->property("tag").isValid());
    else
        EXPECT_EQ(action->property("tag").toInt(), expected.tag);
}

// Captions before any language change: the design texts of the action list.
INSTANTIATE_TEST_SUITE_P(ActionList, GrnActions,
    ::testing::Values(ActionCase { "actEdit", "Edit", 2, 0 }, ActionCase { "actDetail", "Detail", 10, 0 },
        ActionCase { "actBack", "Back", 7, 0 }, ActionCase { "actAddNewItem", "Add Item", 1, 0 },
        ActionCase { "actDeleteItem", "Delete Item", 3, 0 }, ActionCase { "actAction", "Action", 12, 0 },
        ActionCase { "actViewLogs", "View Logs", 17, 0 }, ActionCase { "actOpen", "Open", 26, 1 },
        ActionCase { "actRelease", "Release", 22, 2 }, ActionCase { "actInspection", "Create Inspection", 24, 3 },
        ActionCase { "actComplete", "Inspection Complete", 11, 4 }, ActionCase { "actReview", "Review", 27, 5 },
        ActionCase { "actApprove", "Approve", 13, 6 }, ActionCase { "actReject", "Reject", 9, 7 },
        ActionCase { "actTrackStatus", "Track Status", 18, 0 }, ActionCase { "actPrint", "Print", 28, 0 },
        ActionCase { "actTrans", "Transaction", 28, 0 }, ActionCase { "actMaterial", "actMaterial", 28, 0 }),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

TEST_F(GrnScreenFixture, ToolbarButtonsCarryTheirActionsAndPageButtonsTheirPictures)
{
    CreateScreen();
    const std::pair<const char*, const char*> carried[]
        = { { "btnBack", "actBack" }, { "btnAdd", "actAdd" }, { "btnEdit", "actEdit" }, { "btnDelete", "actDelete" },
              { "btnInspect", "actInspection" }, { "btnComplete", "actComplete" }, { "btnAction", "actAction" },
              { "btnSave", "actSave" }, { "btnCancel", "actCancel" }, { "btnPrint", "actPrint" } };
    for (const auto& [buttonName, actionName] : carried) {
        auto* button = Find<QToolButton>(buttonName);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->defaultAction(), Find<QAction>(actionName)) << buttonName;
        EXPECT_FALSE(button->icon().isNull()) << buttonName;
    }
    // Their captions follow the language; their pictures stay.
    const std::pair<const char*, int> crud[]
        = { { "actAdd", 1 }, { "actDelete", 3 }, { "actSave", 8 }, { "actCancel", 9 } };
    for (const auto& [name, image] : crud)
        EXPECT_EQ(Find<QAction>(name)->property("imageIndex").toInt(), image) << name;
    EXPECT_EQ(Find<QToolButton>("btnAction")->menu(), Find<QMenu>("popAction"));
    EXPECT_EQ(Find<QToolButton>("btnPrint")->menu(), Find<QMenu>("popPrint"));
    const std::pair<const char*, int> pageButtons[]
        = { { "btnFirst", 4 }, { "btnPrev", 7 }, { "btnNext", 6 }, { "btnLast", 5 } };
    for (const auto& [name, image] : pageButtons) {
        auto* button = Find<QToolButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->property("imageIndex").toInt(), image) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
    }
}

} // namespace
} // namespace grn::test
