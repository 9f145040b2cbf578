// The road of a note on the screen: the action menu, which workflow action is offered in
// which status, the direct status change (Open, Release) and the approval hand-over
// (Inspection Complete, Review, Approve, Reject), against the scripted transport and
// scripted boxes and approval prompts.
#include "core/NoteSteps.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"
#include "host/ui/TApprovalDlg.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

using lirk::test::AnswerApprovalOk;

// In the order of core::note::kSteps.
const char* const kWorkflowActions[]
    = { "actOpen", "actRelease", "actInspection", "actComplete", "actReview", "actApprove", "actReject" };
// AllowedActions pairs the two arrays by index, so a step added to kSteps without an action name
// here stops the build. Only the lengths are compared: two names swapped in kWorkflowActions would
// still compile and show up as failing tests.
static_assert(std::size(kWorkflowActions) == std::size(core::note::kSteps));

QByteArray StatusPath(qint64 grnId)
{
    return NotePath(grnId) + "/status";
}

// Base of the parametrised fixtures below, which add nothing but their parameter type. The tests
// tell "on the note" from "back at the list" by the screen's DataMode: dmDetail against dmBrowse.
class GrnWorkflow : public GrnScreenFixture {
protected:
    /// The list, then the note in this status opened read-only.
    void OpenInStatus(int status)
    {
        // The list has to be up before the note is opened. Request counts in the tests start after
        // this helper: right after it RequestCount() is expected to be 0.
        OpenScreen();
        OpenNote(NoteDocument(status));
    }

    // The names come out in the order of kWorkflowActions, the same order AllowedActions uses, so
    // the two lists can be compared with == and a failure prints which action differs.
    QStringList EnabledWorkflowActions() const
    {
        QStringList enabled;
        for (const char* name : kWorkflowActions)
            if (Find<QAction>(name)->isEnabled())
                enabled << QLatin1String(name);
        return enabled;
    }

    // Leaves out error and confirmation boxes, so a test can state that no success message was
    // shown even when an error box was.
    QList<TScriptedDialogs::TRecordedBox> InfoBoxes() const
    {
        QList<TScriptedDialogs::TRecordedBox> info;
        for (const auto& box : boxes->Boxes())
            if (box.Kind == TMsgKind::Info)
                info << box;
        return info;
    }
};

/// The actions the steps table allows in a status (kWorkflowActions is in the table's order).
QStringList AllowedActions(int status)
{
    QStringList allowed;
    // Index i stands for the same step in both arrays: i = 2 asks the table about kSteps[2] and
    // reports it as actInspection. The expectation is thus taken from the steps table itself; the
    // tests using it check that the screen agrees with the table, not that the table's contents
    // are right.
    for (std::size_t i = 0; i < std::size(kWorkflowActions); ++i)
        if (core::note::stepAllowed(status, core::note::kSteps[i]))
            allowed << QLatin1String(kWorkflowActions[i]);
    return allowed;
}

class GrnActionRole : public GrnWorkflow, public ::testing::WithParamInterface<int> { };

TEST_P(GrnActionRole, TheNotesStatusDecidesWhichStepsAreOfferedOnLoadAndOnEitherMenu)
{
    const int status = GetParam();
    const QStringList allowed = AllowedActions(status);
    OpenInStatus(status);
    EXPECT_EQ(EnabledWorkflowActions(), allowed) << "as soon as the note is loaded";

    for (const char* menuName : { "popAction", "popPrint" }) {
        // Loading the note has already set the actions correctly, so they are all forced on first.
        // Without this, the check after the menu opens would pass even if opening it recomputed
        // nothing.
        for (const char* name : kWorkflowActions)
            Find<QAction>(name)->setEnabled(true);
        // Emitting the signal runs the menu's handlers without popping the menu up.
        emit Find<QMenu>(menuName)->aboutToShow();
        EXPECT_EQ(EnabledWorkflowActions(), allowed) << "opening " << menuName;
    }
    // The two toolbar buttons are held to the same table as the actions of their steps.
    EXPECT_EQ(Find<QToolButton>("btnInspect")->isEnabled(), allowed.contains(QStringLiteral("actInspection")));
    EXPECT_EQ(Find<QToolButton>("btnComplete")->isEnabled(), allowed.contains(QStringLiteral("actComplete")));
    // Offering steps is decided from the note already loaded; opening a menu asks the backend
    // nothing.
    EXPECT_EQ(RequestCount(), 0);
}

// Every status of a note, and some no note has.
INSTANTIATE_TEST_SUITE_P(Statuses, GrnActionRole, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 0, 9, -1));

TEST_F(GrnWorkflow, WithoutANoteNoStepIsOfferedAndBeforeAnyNoteAllAre)
{
    // Created but not yet opened, the screen has evaluated no status, so all seven actions still
    // have the enabled state they start with.
    CreateScreen();
    EXPECT_EQ(EnabledWorkflowActions().size(), std::size(kWorkflowActions)) << "enabled until first set";
    OpenScreen();
    // With the list on screen and no note loaded, opening the menu is what turns every step off.
    emit Find<QMenu>("popAction")->aboutToShow();
    EXPECT_TRUE(EnabledWorkflowActions().isEmpty());
}

TEST_F(GrnWorkflow, TheToolbarFollowsTheNoteOnScreenNotTheLastMenuOpened)
{
    // Status 2 does not offer Complete, which leaves its action disabled when the screen goes back
    // to the list.
    OpenInStatus(2);
    emit Find<QMenu>("popAction")->aboutToShow();
    ASSERT_FALSE(Find<QAction>("actComplete")->isEnabled());
    // Going back reloads the list, so its answer must be scripted before the click.
    ExpectList();
    Click("btnBack");
    ForgetTraffic();
    // Status 3 does offer Complete. No menu is opened for this second note, so the button can be
    // enabled only if loading the note recomputes the state left by the first one.
    OpenNote(NoteDocument(3));
    EXPECT_TRUE(Find<QToolButton>("btnComplete")->isVisible());
    EXPECT_TRUE(Find<QToolButton>("btnComplete")->isEnabled());
}

TEST_F(GrnWorkflow, TheActionMenuListsItsItemsInOrderEachBoundToItsAction)
{
    CreateScreen();
    auto* menu = Find<QMenu>("popAction");
    EXPECT_EQ(Find<QToolButton>("btnAction")->menu(), menu);
    // Each pair is the item's object name and the name of the action it stands for; a null pair is
    // a separator. The item names are matched letter for letter, so a renamed menu item has to be
    // renamed here too.
    const std::pair<const char*, const char*> expected[] = { { "miOpen", "actOpen" }, { "miRelease", "actRelease" },
        { nullptr, nullptr }, { "miInspection", "actInspection" }, { "miColseInspect", "actComplete" },
        { nullptr, nullptr }, { "imRevise", "actReview" }, { "imApprove", "actApprove" }, { nullptr, nullptr },
        { "miReject", "actReject" }, { nullptr, nullptr }, { "actCopyToNew", "actCopyToNew" } };
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto& [itemName, actionName] = expected[i];
        // Separators are dealt with before any lookup by name, because their names are null.
        if (!itemName) {
            EXPECT_TRUE(items[i]->isSeparator()) << "item " << i;
            continue;
        }
        QAction* item = items[i];
        QAction* action = Find<QAction>(actionName);
        EXPECT_EQ(item->objectName(), QLatin1String(itemName));
        EXPECT_EQ(item->text(), action->text()) << itemName;
        EXPECT_EQ(item->property("tag"), action->property("tag")) << itemName;
        EXPECT_EQ(item->property("imageIndex"), action->property("imageIndex")) << itemName;
        // Switched off and on again, since an item that merely started out enabled would pass a
        // single check. The action ends enabled, as the next row expects nothing to be left
        // behind.
        action->setEnabled(false);
        EXPECT_FALSE(item->isEnabled()) << itemName << " follows its action";
        action->setEnabled(true);
        EXPECT_TRUE(item->isEnabled()) << itemName;
    }
}

TEST_F(GrnWorkflow, ChoosingAMenuItemRunsItsActionAndActionItselfDoesNothing)
{
    OpenInStatus(1);
    // actAction only carries the menu: triggering it must neither send a request nor show a box.
    Find<QAction>("actAction")->trigger();
    EXPECT_EQ(RequestCount(), 0);
    EXPECT_TRUE(boxes->Boxes().isEmpty());

    net->Expect("PATCH", StatusPath(11), TScriptedAnswer::Json(200, "{}"));
    ExpectList();
    // The menu item is triggered here, not actRelease itself, so the PATCH goes out only if the
    // item passes the choice on to its action.
    Find<QAction>("miRelease")->trigger();
    // Nothing pending means both scripted answers were used, the status change and the list reload
    // after it.
    EXPECT_EQ(net->PendingAnswers(), 0);
}

// One direct change: the status the note starts in, the action, the exact request body and the
// message shown on success. The body is compared byte for byte, so the order of its fields counts
// as well as their values.
struct DirectCase {
    const char* name;
    int status;
    const char* action;
    const char* body;
    TMsgInfoType message;
};

class GrnDirectChange : public GrnWorkflow, public ::testing::WithParamInterface<DirectCase> { };

TEST_P(GrnDirectChange, SendsTheNewStatusWithoutAskingThenTellsItAndReturnsToTheReloadedList)
{
    const DirectCase& c = GetParam();
    OpenInStatus(c.status);
    // Both answers are queued before the action is triggered, in the order the screen asks for
    // them: the change first, then the list.
    net->Expect("PATCH", StatusPath(11), TScriptedAnswer::Json(200, "{}"));
    ExpectList();

    Find<QAction>(c.action)->trigger();

    ASSERT_EQ(RequestCount(), 2);
    // The first request is the change and the second the reload. For Release in status 1 the body
    // carries auth_action 2 and from_status 1; Open in status 2 carries auth_action 1 and
    // from_status 2.
    const TRestRequest& change = net->Requests().at(0);
    EXPECT_EQ(change.Body, QByteArray(c.body));
    EXPECT_TRUE(change.Query.isEmpty()) << "the id goes in the path only";
    EXPECT_EQ(net->Requests().at(1).Path, QByteArray(kListPath));
    // All boxes are counted, not just the informational ones, so a confirmation question would
    // fail here as well.
    ASSERT_EQ(boxes->Boxes().size(), 1) << "no confirmation, one message";
    EXPECT_EQ(boxes->Boxes().at(0).Text, MsgInfoText(c.message));
    EXPECT_EQ(screen->DataMode(), dmBrowse);
}

// Release appears twice because it is offered in status 1 and in status 3; only from_status
// differs between the two bodies. The lambda turns the name field into the test's name, so names
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, GrnDirectChange,
    ::testing::Values(DirectCase { "Release", 1, "actRelease", R"({"auth_action":2,"auth_comment":"","from_status":1})",
                          miDataReleased },
        DirectCase {
            "ReleaseAgain", 3, "actRelease", R"({"auth_action":2,"auth_comment":"","from_status":3})", miDataReleased },
        DirectCase { "Open", 2, "actOpen", R"({"auth_action":1,"auth_comment":"","from_status":2})", miDataOpened }),
    [](const ::testing::TestParamInfo<DirectCase>& info) { return std::string(info.param.name); });

TEST_F(GrnWorkflow, ARefusedStatusChangeIsToldAndTheScreenStaysOnTheNote)
{
    OpenInStatus(1);
    // Only the PATCH is scripted. After a refusal the screen must not go on to reload the list,
    // which is why the count below stays at 1.
    net->Expect("PATCH", StatusPath(11),
        TScriptedAnswer::Json(
            409, R"({"error":{"code":"illegal_transition","message":"The note GRN-11 is Released."}})"));
    Find<QAction>("actRelease")->trigger();
    EXPECT_EQ(RequestCount(), 1) << "no reload";
    EXPECT_EQ(ErrorBoxCount(), 1);
    // The backend's own sentence has to reach the user inside the error box, since it says why the
    // change was refused.
    EXPECT_TRUE(LastErrorBoxText().contains(QStringLiteral("The note GRN-11 is Released.")));
    EXPECT_TRUE(InfoBoxes().isEmpty());
    EXPECT_EQ(screen->DataMode(), dmDetail);
}

// One step taken through the approval dialog. approval is the word sent to the backend, title the
// caption the dialog must show, and message the text told on success; an empty message means the
// step ends silently.
struct HandOverCase {
    const char* name;
    int status;
    const char* action;
    const char* approval;
    TTextId title;
    std::optional<TTextId> message;
};

class GrnHandOver : public GrnWorkflow, public ::testing::WithParamInterface<HandOverCase> { };

TEST_P(GrnHandOver, TheApprovalComponentTakesTheStepThenTheListIsReloaded)
{
    const HandOverCase& c = GetParam();
    OpenInStatus(c.status);
    // Filled in while the dialog is being answered, that is during trigger() further down, so it
    // has to live in this scope until then.
    QString title;
    AnswerApprovalOk(*boxes, QStringLiteral("checked"), &title);
    net->Expect("PATCH", StatusPath(11), TScriptedAnswer::Json(200, "{}"));
    ExpectList();

    Find<QAction>(c.action)->trigger();

    EXPECT_EQ(title, Text(c.title)) << "the review names its step; the others take the component's default";
    ASSERT_EQ(RequestCount(), 2);
    // %1 becomes the approval word and %2 the status. Review in 4 gives approval "approve",
    // auth_comment "checked", tr_code "GRN" and from_status 4. Complete, Review and Approve all
    // send "approve", so from_status is what tells them apart in the request.
    EXPECT_EQ(net->Requests().at(0).Body,
        QStringLiteral(R"({"approval":"%1","auth_comment":"checked","tr_code":"GRN","from_status":%2})")
            .arg(QLatin1String(c.approval))
            .arg(c.status)
            .toUtf8());
    const auto info = InfoBoxes();
    if (c.message) {
        ASSERT_EQ(info.size(), 1);
        EXPECT_EQ(info.at(0).Text, Text(*c.message));
    } else {
        EXPECT_TRUE(info.isEmpty()) << "a rejection returns without a message";
    }
    EXPECT_EQ(screen->DataMode(), dmBrowse);
}

// Complete and Approve expect the same dialog title and the same approval word; their starting
// status and their success message are what separate the two cases.
INSTANTIATE_TEST_SUITE_P(Steps, GrnHandOver,
    ::testing::Values(HandOverCase { "Complete", 3, "actComplete", "approve", _sLabelApprove, _sMsgCompleted },
        HandOverCase { "Review", 4, "actReview", "approve", _sLabelReview, _sMsgReviewed },
        HandOverCase { "Approve", 5, "actApprove", "approve", _sLabelApprove, _sMsgApproved },
        HandOverCase { "Reject", 6, "actReject", "reject", _sLabelReject, std::nullopt }),
    [](const ::testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

TEST_F(GrnWorkflow, ACancelledOrRefusedStepLeavesTheScreenOnTheNote)
{
    OpenInStatus(4);
    // Runs in place of the user while the dialog is up. Cancel() ends the dialog and its result is
    // handed back as the answer, so the screen sees an ordinary cancellation.
    boxes->AnswerApproval([](TApprovalDlg& dialog) {
        dialog.Cancel();
        return dialog.result();
    });
    Find<QAction>("actReview")->trigger();
    EXPECT_EQ(RequestCount(), 0);
    EXPECT_TRUE(boxes->Boxes().isEmpty());
    EXPECT_EQ(screen->DataMode(), dmDetail);

    // The same step is tried again on the same open note, so the cancelled attempt must have left
    // the action usable. Since cancelling sent nothing, the count of 1 below belongs to this
    // attempt alone.
    AnswerApprovalOk(*boxes, QStringLiteral("ok"));
    net->Expect("PATCH", StatusPath(11),
        TScriptedAnswer::Json(403, R"({"error":{"code":"forbidden","message":"The review is for Citra."}})"));
    Find<QAction>("actReview")->trigger();
    EXPECT_EQ(RequestCount(), 1) << "no reload";
    ASSERT_EQ(ErrorBoxCount(), 1);
    // Only the start is fixed: the screen's own explanation comes first, whatever follows it.
    EXPECT_TRUE(LastErrorBoxText().startsWith(Text(_sMsgStepNotYours)));
    EXPECT_TRUE(InfoBoxes().isEmpty());
    EXPECT_EQ(screen->DataMode(), dmDetail);
}

/// The document with the backend's word on what the user may do now.
QByteArray WithAllowedSteps(const QByteArray& document, const QStringList& steps)
{
    // Input that is not a JSON object parses to an empty one, and the result would then hold
    // nothing but allowed_steps.
    QJsonObject object = QJsonDocument::fromJson(document).object();
    // Replaces the key if the document already has it. An empty list is still written as [], which
    // is not the same as leaving the key out: without it the status alone decides.
    object.insert(QStringLiteral("allowed_steps"), QJsonArray::fromStringList(steps));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Of the steps the status offers (review and reject in 4) only those the backend allows are
// enabled; a step offered but not allowed names in its tooltip who may take it: the chain's
// people of that step and an administrator.
TEST_F(GrnWorkflow, OnlyTheStepsTheBackendAllowsAreEnabledAndADisabledOneNamesItsTakers)
{
    // OpenInStatus is not used because the document needs its allowed_steps added before it is
    // opened.
    OpenScreen();
    OpenNote(WithAllowedSteps(NoteDocument(4), { QStringLiteral("reject") }));
    EXPECT_EQ(EnabledWorkflowActions(), QStringList { QStringLiteral("actReject") });
    EXPECT_EQ(Find<QAction>("actReview")->toolTip(),
        Text(_sHintStepTakers).arg(QStringLiteral("Dewi") + Text(_sHintOr) + Text(_sHintAdministrator)));
    // A step that may be taken does not list its takers.
    EXPECT_FALSE(Find<QAction>("actReject")->toolTip().contains(QStringLiteral("Dewi")));
    EXPECT_FALSE(Find<QAction>("actRelease")->toolTip().contains(Text(_sHintAdministrator)))
        << "a step the status does not offer keeps its own tooltip";

    // Nothing tells the screen about the new language here; opening the menu must rebuild the
    // tooltip by itself. The expected text is therefore fetched for "id" by name.
    SetLanguage(QStringLiteral("id"));
    emit Find<QMenu>("popAction")->aboutToShow();
    EXPECT_EQ(Find<QAction>("actReview")->toolTip(),
        TextIn(_sHintStepTakers, QStringLiteral("id"))
            .arg(QStringLiteral("Dewi") + TextIn(_sHintOr, QStringLiteral("id"))
                + TextIn(_sHintAdministrator, QStringLiteral("id"))));
    // The language is global and would carry over into later tests. The checks above are EXPECTs,
    // which do not end the test, so this line is reached even when they fail.
    SetLanguage(QStringLiteral("en"));
}

TEST_F(GrnWorkflow, EditAndDeleteShowOnlyWhereTheBackendWouldAllowThem)
{
    struct Case {
        QStringList allowed;
        bool edit;
        bool remove;
    };
    // Edit and delete are independent of each other: the third case shows the edit button while
    // delete stays hidden. All three use status 1, so the differences come from the allowed list
    // alone.
    const Case cases[] = {
        { { QStringLiteral("release") }, false, false },
        { { QStringLiteral("edit"), QStringLiteral("delete"), QStringLiteral("release") }, true, true },
        { { QStringLiteral("edit") }, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed.join(u' ').toStdString());
        OpenScreen();
        OpenNote(WithAllowedSteps(NoteDocument(1), c.allowed));
        // isHidden() looks only at the button's own flag, whereas isVisible() would also depend on
        // whether its parents are shown.
        EXPECT_EQ(!Find<QToolButton>("btnEdit")->isHidden(), c.edit);
        EXPECT_EQ(!Find<QToolButton>("btnDelete")->isHidden(), c.remove);
        EXPECT_EQ(Find<QAction>("actRelease")->isEnabled(), c.allowed.contains(QStringLiteral("release")));
        // Each case starts from a new screen, so a button hidden by one cannot influence the next.
        delete screen.data();
    }
    OpenScreen();
    OpenNote(NoteDocument(1));
    EXPECT_FALSE(Find<QToolButton>("btnEdit")->isHidden()) << "a backend that does not say leaves them to the status";
}

// A step or delete whose answer was lost may have been taken: pressed again it goes under
// the same Idempotency-Key, so the backend answers with what the first did; once an answer
// came, the next press is a new request with a key of its own.
struct RetryCase {
    const char* name;
    int status;
    const char* action;
    const char* method;
    // Held as a QByteArray, not a pointer like the other fields, because the path is built at run
    // time and a pointer into that temporary would dangle.
    QByteArray path;
};

class GrnStepRetry : public GrnWorkflow, public ::testing::WithParamInterface<RetryCase> { };

TEST_P(GrnStepRetry, AStepWhoseAnswerWasLostIsSentAgainUnderItsKeyUntilAnAnswerComes)
{
    const RetryCase& c = GetParam();
    OpenInStatus(c.status);
    // One press from start to end: scripts whatever dialogs the step opens, scripts the answer,
    // triggers the action and returns the key the request went out with. The key is read from the
    // request, so it shows what was decided before this press's answer arrived.
    const auto press = [&](TScriptedAnswer answer) {
        // Status 4 is the review case, the only one here that goes through the approval dialog;
        // the delete asks for a plain confirmation instead.
        if (c.status == 4)
            AnswerApprovalOk(*boxes, QStringLiteral("checked"));
        if (QByteArray(c.method) == "DELETE")
            boxes->Answer(TMsgKind::Confirm, mrYes);
        net->Expect(c.method, c.path, std::move(answer));
        Find<QAction>(c.action)->trigger();
        return net->LastRequest().Header("Idempotency-Key");
    };
    const QByteArray key = press(TScriptedAnswer::Failure(TTransportFailure::Timeout));
    EXPECT_GE(key.size(), 32);
    EXPECT_EQ(press(TScriptedAnswer::Json(502, "")), key) << "a gateway's 502 is no answer of the backend";
    // This request still goes out under the old key, because the two before it got no answer from
    // the backend. The 409 is such an answer, even though it refuses the step, and so it ends the
    // key's use.
    EXPECT_EQ(press(TScriptedAnswer::Json(409, R"({"error":{"code":"illegal_transition","message":"moved"}})")), key)
        << "the same step again";
    const QByteArray next = press(TScriptedAnswer::Failure(TTransportFailure::Timeout));
    EXPECT_FALSE(next.isEmpty());
    EXPECT_NE(next, key) << "after an answer, a press is a new request";
    // Four presses, four requests: none succeeded, so the list was never reloaded and the screen
    // is still on the note.
    EXPECT_EQ(RequestCount(), 4);
    EXPECT_EQ(screen->DataMode(), dmDetail);
}

// Covers the three ways a change is sent: directly, through the approval dialog, and as a DELETE
// on the note's own path after a confirmation.
INSTANTIATE_TEST_SUITE_P(Steps, GrnStepRetry,
    ::testing::Values(RetryCase { "Release", 1, "actRelease", "PATCH", StatusPath(11) },
        RetryCase { "Review", 4, "actReview", "PATCH", StatusPath(11) },
        RetryCase { "Delete", 1, "actDelete", "DELETE", NotePath(11) }),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace grn::test
