// The host's message boxes go through the dialog seam with their kind, buttons and canned
// texts, and give the screens the numbers they test (7 is No).
#include "host/ui/Messages.h"

#include "host/ui/TScriptedDialogs.h"
#include "tests/support/PrintTo.h"
#include "tests/support/ScriptedSeams.h"

#include <QSet>
#include <gtest/gtest.h>

namespace lirk {
namespace {

// The fixture collects the scripted dialogs' problems in a list in place of their usual handling,
// and TearDown fails a test that leaves any there.
class MessagesTest : public ::testing::Test {
protected:
    // Unscripted boxes are what some of these tests look at: their problems are collected.
    void SetUp() override
    {
        boxes->OnProblem = [this](const QString& p) { problems << p; };
    }
    // A test that provokes a problem on purpose has to check it and then clear the list, or it
    // fails here.
    void TearDown() override { EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString(); }
    test::ScriptedSeams seams;
    TScriptedDialogs* boxes = seams.Boxes();
    QStringList problems;
};

TEST_F(MessagesTest, BoxesCarryKindButtonsAndTextAndGiveTheAnswer)
{
    // Answers are used up in the order they are queued, one per box, so the third one, No, goes to
    // MsgConfirm(1).
    boxes->Answer(mrOk).Answer(mrOk).Answer(mrNo).Answer(mrYes).Answer(mrCancel);
    EXPECT_EQ(MsgInfo(QStringLiteral("Inspection created.")), mrOk);
    EXPECT_EQ(MsgErr(QStringLiteral("PO No. must not be empty")), mrOk);
    // A number picks a canned question, here the one about deleting, while a string is shown as
    // given.
    EXPECT_EQ(MsgConfirm(1), mrNo);
    EXPECT_EQ(MsgConfirm(QStringLiteral("Create the inspection?")), mrYes);
    // Buttons passed in replace the Yes and No a question otherwise has.
    EXPECT_EQ(MsgConfirm(QStringLiteral("Leave?"), mbOK | mbCancel), mrCancel);

    const auto& b = boxes->Boxes();
    ASSERT_EQ(b.size(), 5);
    EXPECT_EQ(b[0].Kind, TMsgKind::Info);
    EXPECT_EQ(b[0].Buttons, TMsgButtons(mbOK));
    EXPECT_EQ(b[1].Kind, TMsgKind::Error);
    EXPECT_EQ(b[1].Text, QStringLiteral("PO No. must not be empty"));
    EXPECT_EQ(b[2].Kind, TMsgKind::Confirm);
    EXPECT_EQ(b[2].Text, QStringLiteral("Are you sure you want to delete this data?"));
    EXPECT_EQ(b[2].Buttons, mbYes | mbNo);
    EXPECT_EQ(b[4].Buttons, mbOK | mbCancel);
}

TEST_F(MessagesTest, CannedTextsByNumberAreDistinctAndNeverEmpty)
{
    QSet<QString> seen;
    // The loop needs the numbers to run without gaps, and the size check after it holds only if
    // they start at 0 and no two texts are the same.
    for (int i = miDataSaved; i <= miNoDataFound; ++i) {
        // One answer per pass, because every MsgInfo call below uses one up.
        boxes->Answer(TMsgKind::Info, mrOk);
        MsgInfo(i);
        const QString text = boxes->Boxes().constLast().Text;
        EXPECT_FALSE(text.isEmpty()) << i;
        EXPECT_EQ(text, MsgInfoText(static_cast<TMsgInfoType>(i)));
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), miNoDataFound + 1);
    EXPECT_EQ(MsgInfoText(miDataSaved), QStringLiteral("Data has been saved successfully."));
    EXPECT_EQ(MsgInfoText(miNoDataFound), QStringLiteral("No data found."));
    // The set is emptied so that the confirm texts are counted by themselves; they are read
    // straight from MsgConfirmText, which opens no box and needs no answer.
    seen.clear();
    for (int i = mcSaveData; i <= mcProcessData; ++i)
        seen.insert(MsgConfirmText(static_cast<TMsgConfirmType>(i)));
    EXPECT_EQ(seen.size(), mcProcessData + 1);
}

TEST_F(MessagesTest, AnUnknownNumberStillShowsABox)
{
    boxes->Answer(mrOk).Answer(mrNo);
    // One number lies above the canned texts and one below. Both still open a box, with some text
    // for the information and Yes and No for the question.
    EXPECT_EQ(MsgInfo(42), mrOk);
    EXPECT_EQ(MsgConfirm(-1), mrNo);
    ASSERT_EQ(boxes->Boxes().size(), 2);
    EXPECT_FALSE(boxes->Boxes()[0].Text.isEmpty());
    EXPECT_EQ(boxes->Boxes()[1].Buttons, mbYes | mbNo);
}

TEST_F(MessagesTest, AnUnscriptedBoxIsAProblemAndGetsTheSafestAnswer)
{
    // With nothing queued the box reports a problem and takes the answer that declines: No among
    // Yes and No, Cancel among OK and Cancel.
    EXPECT_EQ(MsgConfirm(1), mrNo);
    EXPECT_EQ(MsgConfirm(QStringLiteral("Quit?"), mbOK | mbCancel), mrCancel);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("delete this data"))) << problems[0].toStdString();
    problems.clear();

    // An answer queued for a kind is not given to a box of another kind: the error box gets OK by
    // default and reports one problem, though a Yes is waiting.
    boxes->Answer(TMsgKind::Confirm, mrYes);
    EXPECT_EQ(MsgErr(QStringLiteral("x")), mrOk);
    EXPECT_EQ(problems.size(), 1);
    problems.clear();
}

TEST_F(MessagesTest, AutoAcknowledgeAnswersInformationButNotQuestions)
{
    boxes->SetAutoAcknowledge(true);
    // The Yes is queued before the information box, which must leave it alone, so that it is still
    // there for the first question.
    boxes->Answer(TMsgKind::Confirm, mrYes);
    EXPECT_EQ(MsgInfo(miDataSaved), mrOk);
    EXPECT_EQ(MsgConfirm(mcDeleteData), mrYes);
    EXPECT_EQ(MsgErr(QStringLiteral("x")), mrOk);
    EXPECT_TRUE(problems.isEmpty());
    // The queued Yes is used up by now, so the same question falls back to No and counts as a
    // problem, auto-acknowledge or not.
    EXPECT_EQ(MsgConfirm(mcDeleteData), mrNo);
    EXPECT_EQ(problems.size(), 1);
    problems.clear();
}

} // namespace
} // namespace lirk
