// The moves of a note between its statuses, who may take the approval steps, and the
// inspection request.
#include "core/NoteSteps.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

namespace {

// Approve stands for three different steps of the core table, told apart by the status the note is
// in; the other four moves map to one step each.
enum class Move { Open, Release, Inspect, Approve, Reject };

// One row of a test table: a move tried by a user on a note that stands in the status from. Rows
// are filled by position, so the order of the fields matters.
struct Transition {
    int from;
    Move move;
    const char* user;
    /// The status reached, or 0 when the move is refused.
    int to;
};

std::string moveName(Move move)
{
    switch (move) {
    case Move::Open:
        return "Open";
    case Move::Release:
        return "Release";
    case Move::Inspect:
        return "Inspect";
    case Move::Approve:
        return "Approve";
    case Move::Reject:
        return "Reject";
    }
    return {};
}

/// The step of the table a move stands for; approving takes the one due in the status.
std::optional<core::note::Step> stepOf(Move move, int from)
{
    switch (move) {
    case Move::Open:
        return core::note::Step::Open;
    case Move::Release:
        return core::note::Step::Release;
    case Move::Inspect:
        return core::note::Step::Inspection;
    case Move::Approve:
        // Status 3 gives Complete, 4 gives Review and 5 gives Approve. Elsewhere the result is
        // empty, which the caller turns into a refused move.
        return core::note::approvalStepIn(from);
    case Move::Reject:
        return core::note::Step::Reject;
    }
    return std::nullopt;
}

/// Whom the demo chain names for a move from this status.
const char* userFor(Move move, int from)
{
    // Settled before the status is looked at, because a release from In Inspection (3) is still
    // the clerk's and would otherwise come out as the inspector's.
    if (move == Move::Open || move == Move::Release)
        return "clerk";
    switch (from) {
    case core::note::Released:
    case core::note::InInspection:
        return "inspector";
    case core::note::Inspected:
        return "reviewer";
    // Among the allowed moves this serves 5 and 6: the approver approves from Reviewed and may
    // still reject from Approved.
    default:
        return "approver";
    }
}

} // namespace

class TransitionTest : public BackendTest {
protected:
    // Sends a move through the fixture call that fits it, so a table of mixed moves can run in one
    // loop. Open and Release name their target status, 1 or 2; Approve and Reject are verdicts on
    // whichever step is due.
    ApiResponse take(qint64 id, const Transition& transition)
    {
        switch (transition.move) {
        case Move::Open:
            return setStatus(id, 1, transition.user);
        case Move::Release:
            return setStatus(id, 2, transition.user);
        case Move::Inspect:
            return inspect(id, transition.user);
        case Move::Approve:
            return decide(id, "approve", transition.user);
        case Move::Reject:
            return decide(id, "reject", transition.user);
        }
        return {};
    }
};

TEST_P(TransitionTest, EachMoveGoesWhereTheWorkflowSaysOrIsRefusedNamingTheStatus)
{
    // Every move from every status, expected by the steps table the screen offers its
    // actions by: an allowed one taken by someone whose step it is, a refused one by an
    // administrator, whom nothing but the status stops.
    std::vector<Transition> table;
    // The statuses run without gaps from 1 to 7, so five moves give 35 rows. By the steps table 11
    // of them are allowed and 24 refused.
    for (int from = core::note::Open; from <= core::note::Rejected; ++from) {
        for (const Move move : { Move::Open, Move::Release, Move::Inspect, Move::Approve, Move::Reject }) {
            const std::optional<core::note::Step> step = stepOf(move, from);
            // A move without a step, such as Approve from Open, counts as refused without a
            // lookup, since stepTarget needs a step.
            const std::optional<core::note::Status> to
                = step ? core::note::stepTarget(from, *step) : std::optional<core::note::Status>();
            // Release from 3 becomes { 3, Release, "clerk", 2 }, and Inspect from 3 becomes { 3,
            // Inspect, "admin", 0 }.
            table.push_back(
                Transition { from, move, to ? userFor(move, from) : "admin", to.value_or(core::note::Status(0)) });
        }
    }
    for (const Transition& transition : table) {
        SCOPED_TRACE(moveName(transition.move) + " from " + std::to_string(transition.from) + " by " + transition.user);
        // Each row gets its own note, because an allowed move changes it and the next row needs a
        // note in exactly its starting status.
        const QJsonObject before = noteInStatus(transition.from);
        const ApiResponse response = take(idOf(before), transition);
        if (transition.to != 0) {
            EXPECT_EQ(response.status, 200) << response.body;
            EXPECT_EQ(statusOf(response.json), transition.to);
            // The note is read again, since the response alone could show a status that was not
            // stored.
            EXPECT_EQ(statusOf(note(idOf(before))), transition.to);
            continue;
        }
        EXPECT_EQ(response.status, 409) << response.body;
        EXPECT_EQ(response.errorCode(), QStringLiteral("illegal_transition"));
        const QString status = before[QStringLiteral("master")][QStringLiteral("data_status_name")].toString();
        EXPECT_TRUE(response.json[QStringLiteral("error")][QStringLiteral("message")].toString().contains(status))
            << response.body;
        // The whole note is compared, not just its status, so a refused move that touched an
        // authorization row or a date would fail here too.
        EXPECT_EQ(note(idOf(before)), before);
    }
}

TEST_P(TransitionTest, AnApprovalStepIsTakenOnlyByTheAuthorizerTheChainNames)
{
    // Each of these moves is legal in its status, so the refusal can only come from who asks. The
    // reviewer, for one, has a step in the chain, but status 3 waits for the inspector. The last
    // field is not read in this test.
    static const Transition table[] = {
        { 3, Move::Approve, "reviewer", 0 },
        { 3, Move::Approve, "clerk", 0 },
        { 4, Move::Approve, "inspector", 0 },
        { 4, Move::Reject, "approver", 0 },
        { 5, Move::Approve, "reviewer", 0 },
        { 6, Move::Reject, "clerk", 0 },
    };
    for (const Transition& transition : table) {
        SCOPED_TRACE(moveName(transition.move) + " from " + std::to_string(transition.from) + " by " + transition.user);
        const QJsonObject before = noteInStatus(transition.from);
        const ApiResponse response = take(idOf(before), transition);
        EXPECT_EQ(response.status, 403) << response.body;
        EXPECT_EQ(response.errorCode(), QStringLiteral("forbidden"));
        EXPECT_EQ(note(idOf(before)), before);
    }
}

TEST_P(TransitionTest, TheStepIsRecordedOnTheAuthorizationRowWithItsComment)
{
    // In status 5 the inspection and the review are already approved, so the rejection has to land
    // on the third row and leave the first two as they were.
    const QJsonObject reviewed = noteInStatus(5);
    const ApiResponse rejected
        = decide(idOf(reviewed), "reject", "approver", QStringLiteral("Prices differ from the quote."));
    ASSERT_EQ(rejected.status, 200) << rejected.body;
    const QJsonArray chain = rejected.json[QStringLiteral("auth")].toArray();
    // Asserted rather than expected, because the rows are read by index below.
    ASSERT_EQ(chain.size(), 3);
    EXPECT_EQ(chain[0][QStringLiteral("auth_status_name")].toString(), QStringLiteral("Approved"));
    EXPECT_EQ(chain[0][QStringLiteral("auth_by_name")].toString(), QStringLiteral("Budi Santoso"));
    EXPECT_EQ(chain[1][QStringLiteral("auth_status_name")].toString(), QStringLiteral("Approved"));
    const QJsonObject approval = chain[2].toObject();
    EXPECT_EQ(approval[QStringLiteral("auth_status")].toInt(), 2);
    EXPECT_EQ(approval[QStringLiteral("auth_status_name")].toString(), QStringLiteral("Rejected"));
    EXPECT_EQ(approval[QStringLiteral("auth_comment")].toString(), QStringLiteral("Prices differ from the quote."));
    EXPECT_EQ(approval[QStringLiteral("auth_by_name")].toString(), QStringLiteral("Dimas Wirawan"));
    // The moment differs from run to run, so only the length is checked: a date and time to the
    // second, such as 2026-06-15 10:20:30, has 19 characters.
    EXPECT_EQ(approval[QStringLiteral("auth_date")].toString().size(), 19);
}

TEST_P(TransitionTest, AnAdministratorMayTakeAnyStepAndIsRecordedAsTheOneWhoDid)
{
    const QJsonObject inInspection = noteInStatus(3);
    const ApiResponse approved = decide(idOf(inInspection), "approve", "admin");
    ASSERT_EQ(approved.status, 200) << approved.body;
    EXPECT_EQ(statusOf(approved.json), 4);
    const QJsonObject step = approved.json[QStringLiteral("auth")].toArray()[0].toObject();
    // The row keeps the person the chain assigned in emp_name, while auth_by_name tells who
    // decided. An administrator stepping in must not overwrite the first.
    EXPECT_EQ(step[QStringLiteral("emp_name")].toString(), QStringLiteral("Budi Santoso"));
    EXPECT_EQ(step[QStringLiteral("auth_by_name")].toString(), QStringLiteral("Gita Maharani"));
}

TEST_P(TransitionTest, ANoteWithoutAChainIsApprovedByAnAdministratorOnly)
{
    // The note of this order starts with an empty chain, so no step has an assigned person. The
    // clerk can still release it, as that move does not depend on the chain.
    const QJsonObject created = createNote(QStringLiteral("PO-ADM-001"), { 0.5 });
    const qint64 id = idOf(created);
    EXPECT_TRUE(created[QStringLiteral("auth")].toArray().isEmpty());
    ASSERT_EQ(setStatus(id, 2, "clerk").status, 200);
    EXPECT_EQ(inspect(id, "inspector").status, 403) << "no chain names an inspector";
    ASSERT_EQ(inspect(id, "admin").status, 200);
    EXPECT_EQ(decide(id, "approve", "inspector").status, 403);
    const ApiResponse approved = decide(id, "approve", "admin", QStringLiteral("No chain for this cost centre."));
    ASSERT_EQ(approved.status, 200) << approved.body;
    const QJsonArray chain = approved.json[QStringLiteral("auth")].toArray();
    // The chain was empty before, so this row came into being with the decision. It is of the
    // inspection type because the step due in status 3 was the one taken.
    ASSERT_EQ(chain.size(), 1);
    EXPECT_EQ(chain[0][QStringLiteral("auth_type_name")].toString(), QStringLiteral("Inspection"));
    EXPECT_EQ(chain[0][QStringLiteral("auth_comment")].toString(), QStringLiteral("No chain for this cost centre."));
}

TEST_P(TransitionTest, TheInspectionRequestNumbersTheInspectionOfTheNotesOwnOrder)
{
    const QJsonObject released = noteInStatus(2);
    const QJsonObject master = released[QStringLiteral("master")].toObject();
    // The order number is right and only the id is one too high, so the error has to be reported
    // on po_id.
    const ApiResponse wrongOrder = api().patch(notePath(idOf(released)) + "/inspection",
        toJson({ { QStringLiteral("po_id"), master[QStringLiteral("po_id")].toInt() + 1 },
            { QStringLiteral("po_no"), master[QStringLiteral("po_no")] } }),
        token("inspector"));
    EXPECT_EQ(wrongOrder.status, 400);
    EXPECT_TRUE(wrongOrder.errorFields().contains(QStringLiteral("po_id")));
    EXPECT_EQ(statusOf(note(idOf(released))), 2);

    const ApiResponse started = inspect(idOf(released), "inspector");
    ASSERT_EQ(started.status, 200) << started.body;
    const QJsonObject inspected = started.json[QStringLiteral("master")].toObject();
    // The number itself is not known beforehand, so only its shape is checked; INS-2026-00042
    // would fit.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^INS-\\d{4}-\\d{5}$"))
                    .match(inspected[QStringLiteral("inspect_no")].toString())
                    .hasMatch());
    EXPECT_EQ(
        inspected[QStringLiteral("inspect_date")].toString().left(10), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(inspected[QStringLiteral("data_status_name")].toString(), QStringLiteral("In Inspection"));
}

TEST_P(TransitionTest, InspectionCompleteIsRefusedUntilTheInspectionNoteIsSaved)
{
    const QJsonObject released = noteInStatus(2);
    const QJsonObject master = released[QStringLiteral("master")].toObject();
    // Sent directly instead of through inspect(): tests that call the helper go on to approve with
    // success, while here the approval has to fail for want of the inspection note.
    const ApiResponse started = api().patch(notePath(idOf(released)) + "/inspection",
        toJson({ { QStringLiteral("po_id"), master[QStringLiteral("po_id")] } }), token("inspector"));
    ASSERT_EQ(started.status, 200) << started.body;

    // The administrator is refused like the inspector, since the rule concerns the note and not
    // the person. The 3 names the true status, so the conflict is not about an outdated one.
    for (const char* user : { "inspector", "admin" }) {
        const ApiResponse early = decide(idOf(released), "approve", user, QString(), 3);
        EXPECT_EQ(early.status, 409) << user << early.body;
        EXPECT_EQ(early.errorCode(), QStringLiteral("inspection_incomplete"));
        EXPECT_TRUE(early.json[QStringLiteral("error")][QStringLiteral("message")].toString().contains(
            QStringLiteral("inspection note")))
            << early.body;
    }
    EXPECT_EQ(note(idOf(released))[QStringLiteral("master")], started.json[QStringLiteral("master")])
        << "nothing was written";
    EXPECT_EQ(decide(idOf(released), "reject", "inspector").status, 200) << "a rejection needs no inspection note";

    const QJsonObject other = noteInStatus(3); // saved with its inspection note
    const ApiResponse completed = decide(idOf(other), "approve", "inspector", QString(), 3);
    ASSERT_EQ(completed.status, 200) << completed.body;
    EXPECT_EQ(statusOf(completed.json), 4);
}

TEST_P(TransitionTest, AStatusBodyMustNameExactlyOneMove)
{
    // A clerk may release an Open note, so each 400 is owed to the body alone. The last two bodies
    // do name one valid move, but add an unknown key or a comment that is a number. One note
    // serves them all because none may change it.
    const QJsonObject open = noteInStatus(1);
    for (const char* body : { "{}", "{\"auth_action\":3}", "{\"auth_action\":\"2\"}", "{\"approval\":\"maybe\"}",
             "{\"auth_action\":2,\"approval\":\"approve\"}", "{\"auth_action\":2,\"tr_code\":\"PO\"}",
             "{\"auth_action\":2,\"auth_comment\":7}" }) {
        const ApiResponse response = api().patch(notePath(idOf(open)) + "/status", body, token("clerk"));
        EXPECT_EQ(response.status, 400) << body;
    }
    EXPECT_EQ(note(idOf(open)), open);
}

TEST_P(TransitionTest, AStepNamingAStatusTheNoteHasLeftIsRefusedBeforeWhoIsAsked)
{
    // The field fromStatus is what the request claims, not where the note stands, and expected is
    // the HTTP status of the answer.
    struct Case {
        int fromStatus;
        const char* user;
        int expected;
    };
    // The note is Inspected (4); the review is the reviewer's.
    const Case cases[] = {
        { 3, "inspector", 409 }, // the inspector's step sent again
        { 3, "clerk", 409 }, // the wrong person, but the status is told first
        { 5, "reviewer", 409 }, // a status the note has not reached
        { 4, "clerk", 403 },
        { 4, "reviewer", 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " for status " + std::to_string(c.fromStatus));
        // A new note for each case, since the accepted review moves it on to 5.
        const QJsonObject before = noteInStatus(4);
        const ApiResponse response = decide(idOf(before), "approve", c.user, QString(), c.fromStatus);
        EXPECT_EQ(response.status, c.expected) << response.body;
        if (c.expected == 409) {
            EXPECT_EQ(response.errorCode(), QStringLiteral("illegal_transition"));
            EXPECT_TRUE(response.json[QStringLiteral("error")][QStringLiteral("message")].toString().contains(
                QStringLiteral("Inspected")))
                << response.body;
        }
        if (c.expected != 200) {
            EXPECT_EQ(note(idOf(before)), before);
        }
    }

    const QJsonObject released = noteInStatus(2);
    // Going from Released back to Open is legal for a clerk, so only the outdated from_status of 1
    // can cause the refusal.
    const ApiResponse stale = api().patch(
        notePath(idOf(released)) + "/status", R"({"auth_action":1,"auth_comment":"","from_status":1})", token("clerk"));
    EXPECT_EQ(stale.status, 409) << "a direct change may name its status too";
    // The values 0 and 8 lie just outside the statuses 1 to 7, and the third body gives the right
    // number as a string. No approval is due in status 2, so a 400 instead of a 409 shows that the
    // body is judged before the status.
    for (const char* body : { R"({"approval":"approve","from_status":0})", R"({"approval":"approve","from_status":8})",
             R"({"approval":"approve","from_status":"2"})" }) {
        EXPECT_EQ(api().patch(notePath(idOf(released)) + "/status", body, token("admin")).status, 400) << body;
    }
    EXPECT_EQ(note(idOf(released)), released);
}

TEST_P(TransitionTest, OpenAndReleaseAreForReceivingClerksAndAdministrators)
{
    // Two notes per user: a release from 1 is legal by status, so the role decides and gives 403,
    // while a release from 4 is illegal for everyone and gives 409 even to a user without the
    // right.
    for (const char* user : { "inspector", "reviewer", "approver" }) {
        SCOPED_TRACE(user);
        const QJsonObject open = noteInStatus(1);
        const ApiResponse refused = setStatus(idOf(open), 2, user);
        EXPECT_EQ(refused.status, 403) << refused.body;
        EXPECT_EQ(refused.errorCode(), QStringLiteral("forbidden"));
        EXPECT_EQ(note(idOf(open)), open);
        EXPECT_EQ(setStatus(idOf(noteInStatus(4)), 2, user).status, 409) << "the status is told first";
    }
    const qint64 id = idOf(noteInStatus(1));
    EXPECT_EQ(setStatus(id, 2, "admin").status, 200);
    EXPECT_EQ(setStatus(id, 1, "clerk").status, 200);
}

TEST_P(TransitionTest, AnAdministratorCannotApproveANoteOfHisOwnUnlessTheChainNamesHim)
{
    // Posted with the administrator's own token, which makes him the creator of the note.
    const ApiResponse created = api().post(
        "/vek/v1/trans/grn", toJson(noteBody(order(QStringLiteral("PO-2503-001")), { 1 })), token("admin"));
    ASSERT_EQ(created.status, 201) << created.body;
    const qint64 id = idOf(created.json);
    ASSERT_EQ(setStatus(id, 2, "admin").status, 200);
    // Brings the note to status 3, where a step is due, so that the refusals below cannot stem
    // from the status.
    ASSERT_EQ(inspect(id, "inspector").status, 200);
    const QJsonObject before = note(id);
    for (const char* verdict : { "approve", "reject" }) {
        const ApiResponse own = decide(id, verdict, "admin", QStringLiteral("mine"));
        EXPECT_EQ(own.status, 403) << own.body;
        EXPECT_EQ(note(id), before);
    }
    // The same step succeeds for the inspector, so the refusals were about the person and did not
    // use the step up.
    EXPECT_EQ(decide(id, "approve", "inspector").status, 200);
}

TEST_P(TransitionTest, ARejectedNoteTakesNoFurtherStepEditOrDelete)
{
    const QJsonObject rejected = noteInStatus(7);
    // The calls below share one note, as each must leave it untouched, and each of them has to
    // fail on the status whoever sends it.
    const qint64 id = idOf(rejected);
    EXPECT_EQ(decide(id, "approve", "admin").status, 409);
    EXPECT_EQ(decide(id, "reject", "approver").status, 409);
    EXPECT_EQ(setStatus(id, 2, "clerk").status, 409);
    EXPECT_EQ(setStatus(id, 1, "clerk").status, 409);
    EXPECT_EQ(inspect(id, "inspector").status, 409);
    EXPECT_EQ(api().remove(notePath(id), token("clerk")).status, 409);
    EXPECT_EQ(note(id), rejected);
}

// Every test of the suite runs once per database, so an expectation written above has to hold on
// both. The last argument supplies the names of the runs.
INSTANTIATE_TEST_SUITE_P(Databases, TransitionTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
