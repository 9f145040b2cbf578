// Access registrations: which control is shown or enabled in which data mode, applied by
// setting the base screen's data mode.
#include "host/ui/TBaseChildFrm.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TLayoutItem.h"
#include "tests/support/PrintTo.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace lirk {
namespace {

// A screen registering controls the way the goods-receipt screen does: buttons shown per
// mode, an editor enabled per mode and a layout group with items of its own.
class AccessScreen : public TBaseChildFrm {
public:
    // The controls are created before FormCreate runs, because that method registers their
    // pointers. Called from this constructor, the virtual call reaches the version in this class.
    AccessScreen()
    {
        back = new QToolButton(this);
        save = new QToolButton(this);
        editor = new QLineEdit(this);
        logs = new TLayoutGroup(QStringLiteral("lytDetLogs"), Qt::Horizontal, this);
        // The item is not registered anywhere itself, so whatever happens to its visibility has to
        // come through the group.
        logItem = new TLayoutItem(QStringLiteral("itmLog"), QStringLiteral("Log"), new QLineEdit);
        logs->AddItem(logItem);
        FormCreate();
    }

    QToolButton* back;
    QToolButton* save;
    QLineEdit* editor;
    TLayoutGroup* logs;
    TLayoutItem* logItem;

protected:
    // The six actions stand for browse, add, edit, detail, custom 1 and custom 2, in that order.
    // Swapping two of them compiles without a word and shows up only in the mode tests. Delete has
    // no column.
    void FormCreate() override
    {
        TBaseChildFrm::FormCreate();
        AccessDetails().AddControl("Buttons", back, caHidden, caHidden, caHidden, caVisible, caVisible, caHidden);
        AccessDetails().AddControl("Buttons", save, caHidden, caVisible, caVisible, caHidden, caHidden, caHidden);
        // Enable and disable actions touch the enabled state alone, so the editor stays visible in
        // all modes.
        AccessDetails().AddControl(
            "Editors", editor, caEnabled, caDisabled, caEnabled, caDisabled, caEnabled, caDisabled);
        AccessDetails().AddControl("None", logs, caHidden, caHidden, caHidden, caVisible, caHidden, caHidden);
    }
};

// One mode with the state expected of the four registered controls after it is set.
struct ModeCase {
    TDataMode mode;
    bool backShown;
    bool saveShown;
    bool editorEnabled;
    bool logsShown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase; otherwise a failing case would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << "mode " << int(c.mode);
}

class AccessPerMode : public ::testing::TestWithParam<ModeCase> { };

TEST_P(AccessPerMode, SettingTheModeAppliesItsColumn)
{
    const ModeCase c = GetParam();
    AccessScreen screen;
    // The screen has to be shown first: isVisible is false for a child of a hidden window,
    // whatever the child's own setting.
    screen.show();
    // Start from the opposite of every expectation, so each one must be set by the mode.
    screen.back->setVisible(!c.backShown);
    // For dmDetail, for example, back and logs start hidden while save is shown and the editor
    // enabled, and the mode has to turn all four round.
    screen.save->setVisible(!c.saveShown);
    screen.editor->setEnabled(!c.editorEnabled);
    screen.logs->setVisible(!c.logsShown);

    screen.SetDataMode(c.mode);

    EXPECT_EQ(screen.DataMode(), c.mode);
    EXPECT_EQ(screen.back->isVisible(), c.backShown);
    EXPECT_EQ(screen.save->isVisible(), c.saveShown);
    EXPECT_EQ(screen.editor->isEnabled(), c.editorEnabled);
    EXPECT_TRUE(screen.editor->isVisible()) << "an enable action leaves visibility alone";
    EXPECT_EQ(screen.logs->isVisible(), c.logsShown);
    // The test does not set the item itself, neither before nor after the mode change.
    EXPECT_EQ(screen.logItem->isVisible(), c.logsShown) << "a group's items follow the group";
}

// Each row is one column of the registrations: dmCustom1 takes the fifth actions, so back is
// visible, save hidden, the editor enabled and logs hidden. A change to a registration above needs
// the same change here.
INSTANTIATE_TEST_SUITE_P(Modes, AccessPerMode,
    ::testing::Values(ModeCase { dmBrowse, false, false, true, false }, ModeCase { dmAdd, false, true, false, false },
        ModeCase { dmEdit, false, true, true, false }, ModeCase { dmDetail, true, false, false, true },
        ModeCase { dmCustom1, true, false, true, false }, ModeCase { dmCustom2, false, false, false, false }));

TEST(AccessDetails, DeleteModeChangesNothing)
{
    AccessScreen screen;
    screen.show();
    // Detail mode comes first to give a known mix of shown, hidden and disabled controls. Delete
    // then has to leave that mix alone while DataMode itself still moves on.
    screen.SetDataMode(dmDetail);
    screen.SetDataMode(dmDelete);
    EXPECT_EQ(screen.DataMode(), dmDelete);
    EXPECT_TRUE(screen.back->isVisible());
    EXPECT_FALSE(screen.save->isVisible());
    EXPECT_FALSE(screen.editor->isEnabled());
    EXPECT_TRUE(screen.logs->isVisible());
}

TEST(AccessDetails, RegistrationsAreKeptInOrderWithTheirOverload)
{
    AccessScreen screen;
    const TAccessDetails& access = screen.AccessDetails();
    ASSERT_EQ(access.count(), 4);
    // Entries keep the order of the AddControl calls, so the indexes here follow FormCreate.
    EXPECT_EQ(access.entry(0).Object, screen.back);
    EXPECT_EQ(access.entry(0).Group, QStringLiteral("Buttons"));
    EXPECT_FALSE(access.entry(0).IsLayoutGroup);
    EXPECT_EQ(access.entry(3).Object, screen.logs);
    EXPECT_EQ(access.entry(3).Group, QStringLiteral("None"));
    // The layout group went through its own overload of AddControl, which this flag records; for a
    // plain widget it is false.
    EXPECT_TRUE(access.entry(3).IsLayoutGroup);
    EXPECT_EQ(*access.entry(1).ActionFor(dmAdd), caVisible);
    EXPECT_EQ(*access.entry(1).ActionFor(dmCustom2), caHidden);
    // A mode without a column gives a null pointer, not a default action, so a caller has to check
    // before dereferencing.
    EXPECT_EQ(access.entry(1).ActionFor(dmDelete), nullptr);
}

TEST(AccessDetails, LaterRegistrationOfTheSameControlWins)
{
    QWidget parent;
    auto* button = new QToolButton(&parent);
    parent.show();
    TAccessDetails access;
    // Both entries are kept and applied in turn: in browse mode the first shows the button and the
    // second hides it, so it ends hidden. The order of registration therefore matters.
    access.AddControl("A", button, caVisible, caVisible, caVisible, caVisible, caVisible, caVisible);
    access.AddControl("B", button, caHidden, caVisible, caVisible, caVisible, caVisible, caVisible);
    access.Apply(dmBrowse);
    EXPECT_FALSE(button->isVisible());
}

// The registrations do not own their controls, so one may be destroyed while its entry is still in
// the list.
TEST(AccessDetails, ADestroyedControlIsSkipped)
{
    QWidget parent;
    auto* gone = new QToolButton(&parent);
    auto* kept = new QToolButton(&parent);
    parent.show();
    TAccessDetails access;
    access.AddControl("Buttons", gone, caHidden, caHidden, caHidden, caHidden, caHidden, caHidden);
    // The surviving button is registered after the one to be deleted, so it is hidden only if
    // Apply goes on past the dead entry.
    access.AddControl("Buttons", kept, caHidden, caHidden, caHidden, caHidden, caHidden, caHidden);
    // Deleting a child widget also takes it off its parent's list, so the parent does not delete
    // it a second time.
    delete gone;
    access.Apply(dmBrowse);
    EXPECT_FALSE(kept->isVisible());
}

} // namespace
} // namespace lirk
