// What the clerk can press and see on the screen: the steps the action menu lets the clerk
// choose in each status and what choosing one sends, the drop-down buttons opening their
// menus, Inspection Complete from the toolbar, and a caption and a picture of its own on
// everything pressable.
#include "host/lang/Langresu.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

QByteArray StatusPath(qint64 grnId)
{
    return NotePath(grnId) + "/status";
}

QByteArray InspectionPath(qint64 grnId)
{
    return NotePath(grnId) + "/inspection";
}

const QByteArray kRefusal = R"({"error":{"code":"illegal_transition","message":"Not now."}})";

/// The picture as drawn at the size of the toolbar.
QImage Picture(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool Drawn(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                return true;
    return false;
}

class GrnActions : public GrnScreenFixture {
protected:
    void OpenInStatus(int status)
    {
        OpenScreen();
        OpenNote(NoteDocument(status));
    }

    /// Presses the drop-down button as the clerk does; the menu that pops up, closed again.
    QWidget* PopupOpenedBy(const char* buttonName)
    {
        QPointer<QWidget> opened;
        QTimer::singleShot(0, [&opened] {
            opened = QApplication::activePopupWidget();
            if (opened)
                opened->close();
        });
        QTest::mouseClick(Find<QToolButton>(buttonName), Qt::LeftButton);
        return opened;
    }

    /// Opens popAction and clicks its item as the clerk does; a disabled item does nothing.
    void ChooseFromActionMenu(QAction* item)
    {
        auto* menu = Find<QMenu>("popAction");
        menu->popup(screen->mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        menu->close();
    }

    /// The step the request asks for: "status <auth_action>", "inspection" or
    /// "<approval> from <status>".
    static QString StepSent(const TRestRequest& request)
    {
        if (request.Path == InspectionPath(11))
            return QStringLiteral("inspection");
        const QJsonObject body = QJsonDocument::fromJson(request.Body).object();
        if (body.contains(QStringLiteral("auth_action")))
            return QStringLiteral("status %1").arg(body.value(QStringLiteral("auth_action")).toInt());
        return QStringLiteral("%1 from %2")
            .arg(body.value(QStringLiteral("approval")).toString())
            .arg(body.value(QStringLiteral("from_status")).toInt());
    }
};

// How a step is taken: straight away, after a question, or through the approval prompt.
enum class Way { Direct, Asked, Approval };

// The step each item of the action menu starts, as the backend receives it.
struct MenuItem {
    const char* name;
    const char* step; // StepSent of its request, %1 the note's status
    Way way;
};

const MenuItem kMenu[] = {
    { "miOpen", "status 1", Way::Direct },
    { "miRelease", "status 2", Way::Direct },
    { "miInspection", "inspection", Way::Asked },
    { "miColseInspect", "approve from %1", Way::Approval },
    { "imRevise", "approve from %1", Way::Approval },
    { "imApprove", "approve from %1", Way::Approval },
    { "miReject", "reject from %1", Way::Approval },
};

struct StatusCase {
    int status;
    QStringList chosen; // the items that start their step; the others do nothing
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << "status " << c.status;
}

class GrnMenuSteps : public GrnActions, public ::testing::WithParamInterface<StatusCase> { };

// Each item is clicked in turn; a step that starts is refused by the backend, so the
// note stays on screen for the next item. A question or prompt not scripted here fails
// the test where it appears.
TEST_P(GrnMenuSteps, OnlyTheStepsOfTheNotesStatusStartAndEachSendsItsOwnStep)
{
    const StatusCase& c = GetParam();
    OpenInStatus(c.status);
    for (const MenuItem& item : kMenu) {
        SCOPED_TRACE(item.name);
        const bool starts = c.chosen.contains(QLatin1String(item.name));
        ForgetTraffic();
        if (starts) {
            if (item.way == Way::Asked)
                boxes->Answer(TMsgKind::Confirm, mrYes);
            if (item.way == Way::Approval)
                lirk::test::AnswerApprovalOk(*boxes, QStringLiteral("ok"));
            net->Expect("PATCH", item.way == Way::Asked ? InspectionPath(11) : StatusPath(11),
                TScriptedAnswer::Json(409, kRefusal));
        }
        auto* menuItem = Find<QAction>(item.name);
        ChooseFromActionMenu(menuItem);
        EXPECT_EQ(menuItem->isEnabled(), starts) << "greyed exactly when it does nothing";
        if (!starts) {
            EXPECT_EQ(RequestCount(), 0) << "an item not offered does nothing";
            EXPECT_TRUE(boxes->Boxes().isEmpty());
            continue;
        }
        ASSERT_EQ(RequestCount(), 1);
        EXPECT_EQ(StepSent(net->Requests().at(0)), QString::fromLatin1(item.step).arg(c.status));
        EXPECT_EQ(ErrorBoxCount(), 1) << "the refusal is told";
        EXPECT_EQ(screen->DataMode(), dmDetail);
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, GrnMenuSteps,
    ::testing::Values(StatusCase { 1, { "miRelease" } }, StatusCase { 2, { "miOpen", "miInspection" } },
        StatusCase { 3, { "miRelease", "miColseInspect", "miReject" } }, StatusCase { 4, { "imRevise", "miReject" } },
        StatusCase { 5, { "imApprove", "miReject" } }, StatusCase { 6, { "miReject" } }, StatusCase { 7, {} }));

TEST_F(GrnActions, TheDropDownButtonsOpenTheirMenus)
{
    OpenInStatus(2);
    EXPECT_EQ(PopupOpenedBy("btnAction"), Find<QMenu>("popAction"));
    EXPECT_EQ(PopupOpenedBy("btnPrint"), Find<QMenu>("popPrint"));
    EXPECT_EQ(RequestCount(), 0) << "opening a menu sends nothing";
}

TEST_F(GrnActions, InspectionCompleteOnTheToolbarTakesTheStepAndReturnsToTheList)
{
    OpenInStatus(3);
    lirk::test::AnswerApprovalOk(*boxes, QStringLiteral("all checked"));
    net->Expect("PATCH", StatusPath(11), TScriptedAnswer::Json(200, "{}"));
    ExpectList();
    Click("btnComplete");
    ASSERT_EQ(RequestCount(), 2);
    EXPECT_EQ(StepSent(net->Requests().at(0)), QStringLiteral("approve from 3"));
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_EQ(boxes->Boxes().constLast().Text, Text(_sMsgCompleted));
}

struct Pressable {
    QString name;
    QString caption;
    QIcon picture;
};

// A row of things the clerk tells apart at a glance: each has a caption and a picture,
// and no two look alike.
void ExpectCaptionsAndPicturesOfTheirOwn(const QList<Pressable>& row)
{
    QList<QImage> seen;
    for (const Pressable& p : row) {
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_FALSE(p.caption.trimmed().isEmpty()) << "no caption";
        const QImage picture = Picture(p.picture);
        EXPECT_TRUE(Drawn(picture)) << "no picture";
        EXPECT_FALSE(seen.contains(picture)) << "looks like another of its row";
        seen << picture;
    }
}

TEST_F(GrnActions, EverythingTheClerkCanPressShowsACaptionAndAPictureOfItsOwn)
{
    const auto shown = [this](std::initializer_list<const char*> names) {
        QList<Pressable> row;
        for (const char* name : names)
            if (auto* button = Find<QToolButton>(name); button->isVisible())
                row << Pressable { QLatin1String(name), button->text(), button->icon() };
        return row;
    };
    const auto toolbar = { "btnBack", "btnAdd", "btnEdit", "btnDelete", "btnInspect", "btnComplete", "btnAction",
        "btnSave", "btnCancel", "btnPrint" };

    OpenScreen();
    ExpectCaptionsAndPicturesOfTheirOwn(shown(toolbar));
    ExpectCaptionsAndPicturesOfTheirOwn(shown({ "btnTrackStatus" }));
    QList<QImage> pageBar;
    for (const char* name : { "btnFirst", "btnPrev", "btnNext", "btnLast" }) {
        auto* button = Find<QToolButton>(name);
        ASSERT_TRUE(button->isVisible()) << name;
        const QImage picture = Picture(button->icon());
        EXPECT_TRUE(Drawn(picture)) << name;
        EXPECT_FALSE(pageBar.contains(picture)) << name << " looks like another button of the page bar";
        pageBar << picture;
    }

    for (int status : { 2, 3 }) {
        SCOPED_TRACE(status);
        OpenNote(NoteDocument(status));
        const QList<Pressable> row = shown(toolbar);
        EXPECT_GE(row.size(), 6) << "the detail view's toolbar";
        ExpectCaptionsAndPicturesOfTheirOwn(row);
        ExpectList();
        Click("btnBack");
    }
    QList<Pressable> menu;
    for (QAction* item : Find<QMenu>("popAction")->actions())
        if (!item->isSeparator())
            menu << Pressable { item->objectName(), item->text(), item->icon() };
    ExpectCaptionsAndPicturesOfTheirOwn(menu);

    StartNewNote();
    ExpectCaptionsAndPicturesOfTheirOwn(shown(toolbar));
    ExpectCaptionsAndPicturesOfTheirOwn(shown({ "btnAddItem", "btnDelItem" }));
}

} // namespace
} // namespace grn::test
