// Create Inspection on the screen: the question, the request, the note reopened for
// editing with the received quantities locked, and what a refusal leaves; the Inspect page
// as designed and the authorization grid fitted to its width.
#include "grn/TEditGridView.h"
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TGridView.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

// The id of the note travels in the path, which is why the tests below find just the order in the
// body.
QByteArray InspectionPath(qint64 grnId)
{
    return NotePath(grnId) + "/inspection";
}

class GrnInspection : public GrnScreenFixture {
protected:
    // Opens a note in status 2, the starting point for Create Inspection; the backend's reloaded
    // note then comes in status 3.
    void OpenReleased()
    {
        OpenScreen();
        OpenNote(NoteDocument(2));
    }
    TRecordSet& Header() const { return *Find<TRecordSet>("tblData"); }
};

TEST_F(GrnInspection, NoToTheQuestionSendsNothing)
{
    OpenReleased();
    boxes->Answer(TMsgKind::Confirm, mrNo);
    Click("btnInspect");
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_EQ(boxes->Boxes().at(0).Text, Text(_sMsgInspectConfirm));
    // A plain question with two buttons, unlike the one about unsaved changes further down, which
    // also offers Cancel.
    EXPECT_EQ(boxes->Boxes().at(0).Buttons, TMsgButtons(mbYes | mbNo));
    EXPECT_EQ(RequestCount(), 0);
    EXPECT_EQ(screen->DataMode(), dmDetail);
}

TEST_F(GrnInspection, TheRequestCarriesTheIdInThePathAndTheNoteReopensForEditingWithQuantitiesLocked)
{
    OpenReleased();
    boxes->Answer(TMsgKind::Confirm, mrYes);
    net->Expect("PATCH", InspectionPath(11), TScriptedAnswer::Json(200, "{}"));
    // The first answer is an empty object, so status 3 can reach the screen only through this
    // reload. The queue order matters: the request comes first, then the note is read again.
    net->Expect("GET", NotePath(11), TScriptedAnswer::Json(200, NoteDocument(3)));

    Click("btnInspect");

    ASSERT_EQ(RequestCount(), 2);
    const TRestRequest& inspection = net->Requests().at(0);
    // The body can be compared byte by byte because QJsonObject keeps its keys sorted, so po_id
    // always comes before po_no.
    EXPECT_EQ(inspection.Body, QByteArray(R"({"po_id":501,"po_no":"PO-501"})"));
    EXPECT_TRUE(inspection.Query.isEmpty());
    EXPECT_EQ(boxes->Boxes().constLast().Text, Text(_sMsgInspect));

    EXPECT_EQ(screen->DataMode(), dmEdit);
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentIndex(), 1);
    EXPECT_FALSE(Find<QToolButton>("btnAddItem")->isVisible()) << "the inspected lines are the note's own";
    EXPECT_FALSE(Find<QWidget>("edtPoNo")->isEnabled()) << "nor can the order be picked again";
    EXPECT_TRUE(Find<QToolButton>("btnSave")->isEnabled());
    EXPECT_FALSE(Header().ReadOnly());
    EXPECT_EQ(Header().State(), TDataSetState::Edit);
    EXPECT_EQ(Find<QLabel>("lblHeader")->text(), Text(_sHeaderGRN) + QStringLiteral("/") + Text(_sLabelEdit));
    auto* grid = Find<TEditGridView>("tvDet");
    EXPECT_FALSE(grid->ColumnEditable(Find<TGridColumn>("tvDetqty"))) << "even in the edit mode";
    // The lock is on single columns and not on the grid: what was received is fixed, while the
    // rejected part is what the inspection has to record.
    EXPECT_TRUE(grid->ColumnEditable(Find<TGridColumn>("tvDetqty_rejected")));
    auto* pages = Find<QTabWidget>("pcDetail");
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(Find<QWidget>("tabInspect"))));

    // The inspection note is required, and blanks are no note.
    ForgetTraffic();
    QTest::keyClicks(Find<QPlainTextEdit>("edtInspect"), QStringLiteral("   "));
    Click("btnSave");
    EXPECT_EQ(RequestCount(), 0);
    EXPECT_EQ(ErrorBoxCount(), 1);
    EXPECT_EQ(LastErrorBoxText(),
        screen->ErrorHandler()->GetErrMessage(QStringLiteral("inspect_notes"), QStringLiteral("err_empty")));
    EXPECT_EQ(pages->currentWidget(), Find<QWidget>("tabInspect"));
}

class GrnInspectionWork : public GrnInspection {
protected:
    /// Create Inspection answered, the note reopened for editing in status 3.
    void StartInspection()
    {
        OpenReleased();
        boxes->Answer(TMsgKind::Confirm, mrYes);
        net->Expect("PATCH", InspectionPath(11), TScriptedAnswer::Json(200, "{}"));
        net->Expect("GET", NotePath(11), TScriptedAnswer::Json(200, NoteDocument(3)));
        Click("btnInspect");
        // A failed ASSERT ends only this helper, and the test that called it goes on.
        ASSERT_EQ(screen->DataMode(), dmEdit);
        // The boxes and requests of opening the inspection are dropped, so the tests count their
        // own from zero.
        ForgetTraffic();
    }
    // Leaves the line open in its edit, without a Post, so the unsaved work sits in two places: a
    // header editor and a row still being edited. A step has to notice it, and a save has to take
    // both along.
    void TypeInspection()
    {
        QTest::keyClicks(Find<QPlainTextEdit>("edtInspect"), QStringLiteral("One coil kinked."));
        auto& lines = *Find<TRecordSet>("tblDet");
        lines.Edit();
        lines.SetValue(u"qty_rejected", 1.0);
        lines.SetValue(u"item_status", QStringLiteral("Hold"));
    }
    // Returns null when the question was not asked, so a test has to check for that before it
    // reads the box.
    const TScriptedDialogs::TRecordedBox* SaveFirstBox() const
    {
        for (const auto& box : boxes->Boxes())
            if (box.Text == Text(_sMsgSaveChangesFirst))
                return &box;
        return nullptr;
    }
};

// The note is already in status 3 here, yet neither step button is shown while the edit is open.
// The tests that follow therefore trigger the steps through their actions.
TEST_F(GrnInspectionWork, InspectionCompleteStaysHiddenUntilTheInspectionIsSaved)
{
    StartInspection();
    EXPECT_FALSE(Find<QToolButton>("btnComplete")->isVisible());
    EXPECT_FALSE(Find<QToolButton>("btnInspect")->isVisible());
    EXPECT_TRUE(Find<QToolButton>("btnSave")->isVisible());
}

TEST_F(GrnInspectionWork, AStepWithUnsavedEditsAsksAndCancelKeepsEverythingTyped)
{
    StartInspection();
    TypeInspection();
    boxes->Answer(TMsgKind::Confirm, mrCancel);
    Find<QAction>("actComplete")->trigger();

    const auto* box = SaveFirstBox();
    ASSERT_NE(box, nullptr) << "asked";
    // The box was found by its resource text; the literals here pin down the English wording
    // itself, including the renamed Yes and No buttons.
    EXPECT_EQ(box->Text, QStringLiteral("Save changes first?"));
    EXPECT_EQ(box->Buttons, TMsgButtons(mbYes | mbNo | mbCancel));
    EXPECT_EQ(box->YesText, QStringLiteral("Save"));
    EXPECT_EQ(box->NoText, QStringLiteral("Discard"));
    EXPECT_EQ(RequestCount(), 0);
    EXPECT_EQ(boxes->ApprovalDialogsShown(), 0);
    EXPECT_EQ(screen->DataMode(), dmEdit);
    EXPECT_EQ(Find<QPlainTextEdit>("edtInspect")->toPlainText(), QStringLiteral("One coil kinked."));
    // The row was not posted or thrown away by the question; its rejected quantity still reads 1.
    EXPECT_EQ(Find<TRecordSet>("tblDet")->AsFloat(u"qty_rejected"), 1.0);
}

TEST_F(GrnInspectionWork, SaveFirstSendsTheInspectionThenTakesTheStep)
{
    StartInspection();
    TypeInspection();
    boxes->Answer(TMsgKind::Confirm, mrYes);
    net->Expect("PATCH", NotePath(11), TScriptedAnswer::Json(200, NoteDocument(3)));
    ExpectList();
    // Completing asks for an approval, so its answer is scripted between the save and the step.
    // The four requests are then the save at 0, the list at 1, the status at 2 and the list again
    // at 3.
    lirk::test::AnswerApprovalOk(*boxes, QStringLiteral("checked"));
    net->Expect("PATCH", NotePath(11) + "/status", TScriptedAnswer::Json(200, "{}"));
    ExpectList();

    Find<QAction>("actComplete")->trigger();

    ASSERT_EQ(RequestCount(), 4);
    const TRestRequest& save = net->Requests().at(0);
    EXPECT_EQ(save.Path, NotePath(11));
    const QJsonObject saved = QJsonDocument::fromJson(save.Body).object();
    EXPECT_EQ(saved[QStringLiteral("master")][QStringLiteral("inspect_notes")].toString(),
        QStringLiteral("One coil kinked."));
    const QJsonObject line = saved[QStringLiteral("details")][0].toObject();
    EXPECT_EQ(line[QStringLiteral("qty_rejected")].toDouble(), 1.0);
    EXPECT_EQ(line[QStringLiteral("item_status")].toString(), QStringLiteral("Hold"));
    EXPECT_EQ(net->Requests().at(2).Path, NotePath(11) + "/status") << "the step after the save";
    EXPECT_EQ(screen->DataMode(), dmBrowse);
}

TEST_F(GrnInspectionWork, AFailedSaveTakesNoStep)
{
    StartInspection();
    TypeInspection();
    boxes->Answer(TMsgKind::Confirm, mrYes);
    net->Expect("PATCH", NotePath(11),
        TScriptedAnswer::Json(503, R"({"error":{"code":"database_busy","message":"try again"}})"));
    // No answer for the approval is scripted: after the failed save the step must stop before that
    // dialog is even shown.
    Find<QAction>("actComplete")->trigger();
    EXPECT_EQ(RequestCount(), 1) << "no step sent";
    EXPECT_EQ(boxes->ApprovalDialogsShown(), 0);
    EXPECT_EQ(screen->DataMode(), dmEdit);
    EXPECT_EQ(Find<QPlainTextEdit>("edtInspect")->toPlainText(), QStringLiteral("One coil kinked."));
}

TEST_F(GrnInspectionWork, DiscardLeavesTheEditsAndTakesTheStepOnTheStoredNote)
{
    StartInspection();
    TypeInspection();
    boxes->Answer(TMsgKind::Confirm, mrNo);
    // Discarding leaves the edit, and that loads the list before the step is sent. The requests
    // are thus the list, the status and the list again, with no PATCH of the note itself.
    ExpectList();
    net->Expect("PATCH", NotePath(11) + "/status", TScriptedAnswer::Json(200, "{}"));
    ExpectList();
    Find<QAction>("actRelease")->trigger();
    ASSERT_EQ(RequestCount(), 3);
    EXPECT_EQ(net->Requests().at(1).Path, NotePath(11) + "/status") << "nothing saved";
    EXPECT_EQ(screen->DataMode(), dmBrowse);
}

TEST_F(GrnInspectionWork, WithNothingTypedTheStepIsTakenWithoutAsking)
{
    StartInspection();
    // Two requests and not three: with nothing to discard, the list is not loaded before the step.
    net->Expect("PATCH", NotePath(11) + "/status", TScriptedAnswer::Json(200, "{}"));
    ExpectList();
    Find<QAction>("actRelease")->trigger();
    EXPECT_EQ(SaveFirstBox(), nullptr);
    EXPECT_EQ(RequestCount(), 2);
}

TEST_F(GrnInspection, ARefusedRequestLeavesTheReadOnlyViewAndReloadsNothing)
{
    OpenReleased();
    boxes->Answer(TMsgKind::Confirm, mrYes);
    net->Expect("PATCH", InspectionPath(11),
        TScriptedAnswer::Json(409, R"({"error":{"code":"illegal_transition","message":"The note GRN-11 is Open."}})"));
    Click("btnInspect");
    EXPECT_EQ(RequestCount(), 1) << "nothing reloaded";
    EXPECT_EQ(ErrorBoxCount(), 1);
    // The message of a started inspection must not appear next to the error.
    for (const auto& box : boxes->Boxes())
        EXPECT_NE(box.Text, Text(_sMsgInspect));
    EXPECT_EQ(screen->DataMode(), dmDetail);
    EXPECT_TRUE(Header().ReadOnly());
    EXPECT_EQ(Header().AsInteger(u"data_status"), 2);
}

TEST_F(GrnInspection, AReloadThatFailsAfterTheRequestLeavesTheReadOnlyView)
{
    OpenReleased();
    boxes->Answer(TMsgKind::Confirm, mrYes);
    net->Expect("PATCH", InspectionPath(11), TScriptedAnswer::Json(200, "{}"));
    // The inspection request itself went through, and just the reading of the note fails. The
    // screen still holds the note as it was before, so it must not be opened for editing.
    net->Expect(
        "GET", NotePath(11), TScriptedAnswer::Json(503, R"({"error":{"code":"database_busy","message":"try again"}})"));
    Click("btnInspect");
    EXPECT_EQ(RequestCount(), 2);
    EXPECT_EQ(ErrorBoxCount(), 1);
    EXPECT_EQ(screen->DataMode(), dmDetail) << "not opened for editing without the reloaded note";
    EXPECT_TRUE(Header().ReadOnly());
    EXPECT_FALSE(Find<QToolButton>("btnSave")->isVisible());
}

TEST_F(GrnInspection, AnOrderIdThatDoesNotFitIsNeverSent)
{
    OpenScreen();
    QByteArray document = NoteDocument(2);
    // 4294967797 is 4294967296 plus 501, so cut down to 32 bits it would become 501 again, the id
    // of another order. The screen has to stop with an error that names the field.
    document.replace(R"("po_id":501)", R"("po_id":4294967797)");
    OpenNote(document);
    boxes->Answer(TMsgKind::Confirm, mrYes);
    Click("btnInspect");
    EXPECT_EQ(RequestCount(), 0);
    EXPECT_EQ(ErrorBoxCount(), 1);
    EXPECT_TRUE(LastErrorBoxText().contains(QStringLiteral("po_id"))) << LastErrorBoxText().toStdString();
}

TEST_F(GrnInspection, TheInspectPageAndTheAuthorizationGridAreLaidOutAsDesigned)
{
    OpenScreen();
    // The sizes below belong to this window size, so it is set before they are measured.
    screen->resize(1071, 555);
    OpenNote(NoteDocument(6));
    auto* pages = Find<QTabWidget>("pcDetail");
    const int inspect = pages->indexOf(Find<QWidget>("tabInspect"));
    EXPECT_EQ(Find<QWidget>("tabInspect")->property("imageIndex").toInt(), 2);
    EXPECT_FALSE(pages->tabIcon(inspect).isNull());
    EXPECT_EQ(Find<QLineEdit>("edtInpectNo")->width(), 171);
    EXPECT_EQ(Find<QDateTimeEdit>("cxDBDateEdit1")->width(), 154);
    EXPECT_EQ(Find<QPlainTextEdit>("edtInspect")->size(), QSize(692, 230));

    pages->setCurrentWidget(Find<QWidget>("tabAuthorization"));
    auto* grid = Find<TGridView>("tvAuth");
    // Lets the page that was just shown finish its layout; the column widths are read right after
    // it.
    QCoreApplication::processEvents();
    QHeaderView* header = grid->horizontalHeader();
    // With a stretched last section the columns would fill the grid whatever their own widths
    // were, and the sum below would prove nothing about how the room is shared.
    EXPECT_FALSE(header->stretchLastSection());
    int shown = 0;
    for (int section = 0; section < header->count(); ++section)
        shown += header->isSectionHidden(section) ? 0 : header->sectionSize(section);
    const int available = grid->viewport()->width();
    // Widths are whole pixels and need not add up exactly, so a difference of up to 8 is accepted.
    EXPECT_NEAR(shown, available, 8) << "the shown columns share the width";
    // Fixes which columns stand at 0 and 6, since the two sizes below are read by position.
    ASSERT_EQ(grid->Column(0), Find<TGridColumn>("tvAuthauth_type_name"));
    ASSERT_EQ(grid->Column(6), Find<TGridColumn>("tvAuthauth_comment"));
    const int first = header->sectionSize(0);
    const int comment = header->sectionSize(6);
    EXPECT_GT(comment, first) << "in proportion to their designed widths";
}

} // namespace
} // namespace grn::test
