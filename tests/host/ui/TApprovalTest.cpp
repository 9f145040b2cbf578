// The approval component against the scripted transport and a scripted prompt: what the
// user is asked, what is sent when, and how a refusal is told.
#include "host/ui/TApproval.h"

#include "host/lang/Langresu.h"
#include "host/ui/TApprovalDlg.h"
#include "tests/host/rest/RestFixture.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace lirk {
namespace {

using namespace Langresu;

// The path expected on the wire: the step's address with {tr_ref_id} replaced by 12, the id from
// the fixture.
constexpr const char* kStepPath = "/vek/v1/trans/grn/12/status";

// The fixture holds a complete step for one document, which the tests alter as needed, and copies
// of what the prompt showed.
class ApprovalTest : public test::RestFixture {
protected:
    void SetUp() override
    {
        RestFixture::SetUp();
        // The language is fixed because the expected titles below are English.
        SetLanguage(QStringLiteral("en"));
        step.Url = QStringLiteral("/vek/v1/trans/grn/{tr_ref_id}/status");
        step.TrCode = QStringLiteral("GRN");
        step.TrRefId = 12;
        step.TrNo = QStringLiteral("GRN-2025-00012");
        step.FromStatus = 3;
    }

    /// The prompt is answered with this comment and OK; what it showed is kept.
    void AnswerOk(const QString& comment)
    {
        // The function runs later, when Approve or Reject opens the prompt. The comment is
        // therefore captured by value, as the parameter is gone by then.
        boxes->AnswerApproval([this, comment](TApprovalDlg& dialog) {
            // What the prompt shows is copied into members, so a test can check it after the
            // prompt has closed.
            seenTitle = dialog.windowTitle();
            seenReference = dialog.Reference();
            seenName = dialog.objectName();
            seenCommentBox = dialog.findChild<QPlainTextEdit*>(QStringLiteral("edtApprovalComment")) != nullptr;
            dialog.SetComment(comment);
            // Accept gives false when the prompt refuses the comment, and the answer then counts
            // as a rejection of the dialog.
            return dialog.Accept() ? dialog.result() : int(QDialog::Rejected);
        });
    }

    // Lets one test body run either decision, chosen by its case.
    bool Take(bool approve) { return approve ? step.Approve() : step.Reject(); }

    TApproval step;
    QString seenTitle;
    QString seenReference;
    QString seenName;
    bool seenCommentBox = false;
};

// One decision with what is typed and what must come out; the body is compared byte for byte, so
// the order of its fields counts too.
struct StepCase {
    const char* name;
    bool approve;
    const char* approvalName;
    const char* comment;
    const char* title;
    const char* body;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second Test base
// beside the one ApprovalTest already has.
class ApprovalSteps : public ApprovalTest, public ::testing::WithParamInterface<StepCase> { };

TEST_P(ApprovalSteps, OkSendsOneRequestWithTheStepAndGivesTrue)
{
    const StepCase& c = GetParam();
    step.ApprovalName = QString::fromUtf8(c.approvalName);
    AnswerOk(QString::fromUtf8(c.comment));
    net->Expect("PATCH", kStepPath, TScriptedAnswer::Json(200, R"({"master":{}})"));

    EXPECT_TRUE(Take(c.approve));

    ASSERT_EQ(net->Requests().size(), 1);
    // The comment is trimmed and escaped on its way into the body: two leading blanks and a
    // closing newline around looks "fine" are gone, and the quotes carry backslashes.
    EXPECT_EQ(net->LastRequest().Body, QByteArray(c.body));
    EXPECT_EQ(seenTitle, QString::fromUtf8(c.title));
    EXPECT_EQ(seenName, QStringLiteral("dlgApproval"));
    EXPECT_TRUE(seenCommentBox);
    EXPECT_TRUE(seenReference.contains(QStringLiteral("GRN-2025-00012"))) << seenReference.toStdString();
    EXPECT_TRUE(boxes->Boxes().isEmpty()) << "success is the caller's to announce";
}

// In the second case the name "Review" changes the title, while the body still says "approve";
// with no name the title is the decision itself. The function at the end names the cases, so these
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, ApprovalSteps,
    ::testing::Values(StepCase { "Approve", true, "", "", "Approve",
                          R"({"approval":"approve","auth_comment":"","tr_code":"GRN","from_status":3})" },
        StepCase { "NamedStep", true, "Review", "  looks \"fine\"\n", "Review",
            R"({"approval":"approve","auth_comment":"looks \"fine\"","tr_code":"GRN","from_status":3})" },
        StepCase { "Reject", false, "", "Two crates wet", "Reject",
            R"({"approval":"reject","auth_comment":"Two crates wet","tr_code":"GRN","from_status":3})" }),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(ApprovalTest, CancelSendsNothingAndGivesFalse)
{
    for (const bool approve : { true, false }) {
        boxes->AnswerApproval([](TApprovalDlg& dialog) {
            // A comment is entered before cancelling, so the test also shows that typed text alone
            // sends nothing.
            dialog.SetComment(QStringLiteral("changed my mind"));
            dialog.Cancel();
            return dialog.result();
        });
        EXPECT_FALSE(Take(approve)) << (approve ? "approve" : "reject");
    }
    EXPECT_EQ(net->Requests().size(), 0);
    // Two prompts were really shown, so the missing requests come from the cancelling and not from
    // a step that never asked.
    EXPECT_EQ(boxes->ApprovalDialogsShown(), 2);
}

TEST_F(ApprovalTest, ARejectionNeedsAReasonBeforeOkIsOffered)
{
    boxes->AnswerApproval([](TApprovalDlg& dialog) {
        EXPECT_TRUE(dialog.RequiresComment());
        EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "empty";
        // Blanks, newline and tab count as no reason, in line with the trimming of the comment
        // that is sent.
        dialog.SetComment(QStringLiteral(" \n\t "));
        EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "blanks only";
        // Accept checks the reason by itself, so calling it directly does not get past the
        // disabled button.
        EXPECT_FALSE(dialog.Accept());
        EXPECT_TRUE(dialog.CancelButton()->isEnabled());
        dialog.SetComment(QStringLiteral("Seal broken"));
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        dialog.SetComment(QString());
        EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "cleared again";
        // Pressing OK while it is disabled does nothing; the prompt gives up.
        dialog.OkButton()->click();
        // The prompt is still not accepted, and the Rejected returned below makes Reject give
        // false with no request sent.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(step.Reject());
    EXPECT_EQ(net->Requests().size(), 0);

    // An approval may go without a comment.
    boxes->AnswerApproval([](TApprovalDlg& dialog) {
        // The same dialog class serves both decisions; for an approval OK is offered from the
        // start, with the comment still empty.
        EXPECT_FALSE(dialog.RequiresComment());
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        dialog.Cancel();
        return dialog.result();
    });
    EXPECT_FALSE(step.Approve());
}

// A refused request by HTTP status, with the sentence the user should read first.
struct RefusalCase {
    const char* name;
    int status;
    Langresu::TTextId text; // TextIdCount: the REST error's own wording
};

class ApprovalRefusals : public ApprovalTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(ApprovalRefusals, AreToldInPlainWordsAndGiveFalse)
{
    const RefusalCase& c = GetParam();
    AnswerOk(QStringLiteral("ok"));
    // The server's message is the same in all cases, so only the status can decide the opening
    // sentence.
    net->Expect("PATCH", kStepPath,
        TScriptedAnswer::Json(c.status, R"({"error":{"code":"x","message":"The note GRN-2025-00012 is Reviewed."}})"));
    boxes->Answer(TMsgKind::Error, mrOk);

    EXPECT_FALSE(step.Approve());

    // One request: a refusal is not tried again, not even after a 500.
    EXPECT_EQ(net->Requests().size(), 1);
    ASSERT_EQ(boxes->Boxes().size(), 1);
    const QString shown = boxes->Boxes().constFirst().Text;
    // 403 and 409 have an opening sentence of their own; for the 500 the id is just a marker and
    // there is no such sentence to compare. The server's message must appear in all three.
    if (c.text != TextIdCount) {
        EXPECT_TRUE(shown.startsWith(Text(c.text))) << shown.toStdString();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("The note GRN-2025-00012 is Reviewed."))) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Refusals, ApprovalRefusals,
    ::testing::Values(RefusalCase { "NotThisUsersStep", 403, _sMsgStepNotYours },
        RefusalCase { "MovedOnMeanwhile", 409, _sMsgStepMovedOn }, RefusalCase { "ServerFault", 500, TextIdCount }),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(ApprovalTest, AStepWithoutAKnownStatusOrNumberSaysSoOrLeavesItOut)
{
    // Status 0 means it is not known, and from_status is then left out of the body, not sent as 0.
    step.FromStatus = 0;
    step.TrNo.clear();
    // The method can be set per step; the other tests leave it alone and get PATCH.
    step.Method = QStringLiteral("POST");
    AnswerOk(QString());
    net->Expect("POST", kStepPath, TScriptedAnswer::Json(200, "{}"));
    EXPECT_TRUE(step.Approve());
    EXPECT_EQ(net->LastRequest().Body, QByteArray(R"({"approval":"approve","auth_comment":"","tr_code":"GRN"})"));
    // Without a number the reference falls back to the code and the id, "GRN" and 12.
    EXPECT_TRUE(seenReference.contains(QStringLiteral("GRN 12"))) << seenReference.toStdString();
}

} // namespace
} // namespace lirk
