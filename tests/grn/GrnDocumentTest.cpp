// One note between the screen and the backend: what Save sends for a new and a changed
// note, the pre-save check, a save refused because the note changed meanwhile, Delete and
// its confirmation, and the employee picker of the header.
#include "grn/TEditGridView.h"
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TErrorHandler.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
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

// Asked for once per opening of the picker, so a test that opens it twice scripts this path twice.
constexpr const char* kEmployeesPath = "/pon/v1/master/employees";

/// What the purchase-order picker copies into a new note, and one order line.
void FillFromOrder(TRecordSet& header, TRecordSet& lines)
{
    // Values go straight into the datasets, without the picker, so nothing the picker does besides
    // copying fields happens here. The approval rows already on the screen, for one, stay as they
    // were.
    header.SetValue(u"po_no", QStringLiteral("PO-501"));
    header.SetValue(u"po_id", 501);
    header.SetValue(u"vendor_name", QStringLiteral("Harbour Steel"));
    header.SetValue(u"cc_prj_id", 7);
    header.SetValue(u"cc_prj_no", QStringLiteral("P-001"));
    header.SetValue(u"delv_loc_id", 1);
    header.SetValue(u"curr_id", 1);
    header.SetValue(u"ex_rate", 1.0);
    // An ASSERT in a helper returns only from the helper. The calling test runs on, so a failure
    // here is usually followed by others further down.
    ASSERT_TRUE(lines.Append());
    lines.SetValue(u"po_det_id", 9001);
    lines.SetValue(u"item_id", 55);
    lines.SetValue(u"item_code", QStringLiteral("SP-10"));
    lines.SetValue(u"item_name", QStringLiteral("Steel plate 10 mm"));
    // The quantities and the price feed the totals the tests expect: 10 received at 15 gives a sub
    // total of 150.
    lines.SetValue(u"qty_received", 10.0);
    lines.SetValue(u"qty_rejected", 0.0);
    lines.SetValue(u"qty_accepted", 10.0);
    lines.SetValue(u"uom_id", 2);
    lines.SetValue(u"uom_name", QStringLiteral("pcs"));
    lines.SetValue(u"unit_price", 15.0);
    ASSERT_TRUE(lines.Post()) << lines.LastError().toStdString();
}

// Comparing the full key list catches a section sent by mistake as well as a missing one.
QStringList Keys(const QJsonObject& object)
{
    // Sorted so that the expected lists can be written in alphabetical order.
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// The accessors look the datasets up by object name at each call and dereference the result
// unchecked, so they belong after OpenScreen(). GrnSaveCheck below builds on the same helpers.
class GrnDocument : public GrnScreenFixture {
protected:
    TRecordSet& Header() const { return *Find<TRecordSet>("tblData"); }
    TRecordSet& Lines() const { return *Find<TRecordSet>("tblDet"); }
    QString EmptyMessage(const char* field) const
    {
        // The expected text comes from the screen's own error handler, so a change of wording does
        // not break the tests; only the field and the kind of error are pinned.
        return screen->ErrorHandler()->GetErrMessage(QLatin1String(field), QStringLiteral("err_empty"));
    }
    int InfoBoxes() const
    {
        // Counts over all recorded boxes, since confirmations and errors land in the same list.
        int count = 0;
        for (const auto& box : boxes->Boxes())
            count += box.Kind == TMsgKind::Info ? 1 : 0;
        return count;
    }
};

// Covers the whole round trip of a create: the body of the POST, the one message to the clerk, and
// the return to browse mode with a fresh list.
TEST_F(GrnDocument, SavingANewNoteSendsHeaderLinesAndChainThenReturnsToTheList)
{
    OpenScreen();
    OpenNote(); // its chain stays on the new note until an order is picked
    StartNewNote();
    FillFromOrder(Header(), Lines());

    // Answers are scripted before the click, because the save and the reload both run inside it.
    // No pending answers afterwards proves that both requests were really made.
    net->Expect("POST", kListPath, TScriptedAnswer::Json(201, R"({"grn_id":12,"grn_no":"GRN-12"})"));
    ExpectList();
    Click("btnSave");
    ASSERT_EQ(net->PendingAnswers(), 0);
    // Index 0 is the save only because the helpers that open the screen and the note leave an
    // empty request log behind.
    const TRestRequest& post = net->Requests().at(0);
    EXPECT_EQ(post.Method, QByteArray("POST"));
    EXPECT_EQ(post.Path, QByteArray(kListPath));
    const QJsonObject body = QJsonDocument::fromJson(post.Body).object();
    EXPECT_EQ(Keys(body), (QStringList { "auth", "details", "master" }));
    const QJsonObject master = body.value("master").toObject();
    EXPECT_EQ(master.value("data_status").toInt(), 1);
    // FillFromOrder sets no date, so this one must have come with the new note itself.
    EXPECT_EQ(master.value("grn_date").toString(), QStringLiteral("2025-03-20"));
    EXPECT_EQ(master.value("po_id").toInt(), 501);
    // 10 x 15 = 150; the tax of 16.5 is 11 % of that, and together they make 166.5. None of the
    // three is set by the test, so the screen has to work them out from the line.
    EXPECT_DOUBLE_EQ(master.value("sub_total").toDouble(), 150);
    EXPECT_DOUBLE_EQ(master.value("vat_value").toDouble(), 16.5);
    EXPECT_DOUBLE_EQ(master.value("grand_total").toDouble(), 166.5);
    // isNull() is false for a key that is absent, because QJsonValue is then undefined rather than
    // null. The check therefore demands that the key is sent, with null as its value.
    EXPECT_TRUE(master.value("grn_id").isNull()) << "the backend numbers the note";
    EXPECT_TRUE(master.value("delv_note_no").isNull()) << "optional fields travel as null";
    const QJsonArray details = body.value("details").toArray();
    ASSERT_EQ(details.size(), 1);
    EXPECT_DOUBLE_EQ(details[0].toObject().value("qty_received").toDouble(), 10);
    // FillFromOrder did store 10 in qty_accepted, so its absence here shows that the field is left
    // out of the body on purpose and not merely for being empty.
    for (const char* figure : { "total_c", "qty_accepted_c", "qty_accepted", "total" })
        EXPECT_FALSE(details[0].toObject().contains(QLatin1String(figure)))
            << figure << ": worked out by the backend, not sent";
    // These are the approval rows of the note opened before, still on the screen because no order
    // was picked.
    EXPECT_EQ(body.value("auth").toArray().size(), 2);

    EXPECT_EQ(InfoBoxes(), 1);
    EXPECT_EQ(boxes->Boxes().constLast().Text, MsgInfoText(miDataSaved));
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_EQ(net->LastRequest().Path, QByteArray(kListPath)) << "then the list is reloaded";
}

TEST_F(GrnDocument, AnUpdateSendsHeaderAndLinesWithTheLastSeenStampButNeverTheChain)
{
    OpenScreen();
    EditNote();
    TRecordSet& chain = *Find<TRecordSet>("tblAuth");
    // The chain is changed and posted first, so that its absence from the PATCH cannot be put down
    // to there being nothing new in it.
    ASSERT_TRUE(chain.Edit());
    chain.SetValue(u"auth_comment", QStringLiteral("changed here"));
    ASSERT_TRUE(chain.Post());
    // Typed into the editor and not posted by the test: the save itself has to collect the text,
    // turning DN-1 into DN-1-A.
    QTest::keyClicks(Find<QLineEdit>("edtDelvNo"), QStringLiteral("-A"));

    net->Expect("PATCH", NotePath(11), TScriptedAnswer::Json(200, R"({"grn_id":11})"));
    ExpectList();
    Click("btnSave");
    ASSERT_EQ(net->PendingAnswers(), 0);
    const TRestRequest& patch = net->Requests().at(0);
    EXPECT_EQ(patch.Method, QByteArray("PATCH"));
    const QJsonObject body = QJsonDocument::fromJson(patch.Body).object();
    EXPECT_EQ(Keys(body), (QStringList { "details", "master" }));
    const QJsonObject master = body.value("master").toObject();
    // The stamp goes back exactly as it was loaded, which lets the backend notice that someone
    // else has saved since.
    EXPECT_EQ(master.value("date_upd").toString(), QStringLiteral("2025-03-14T09:30:00"));
    EXPECT_EQ(master.value("delv_note_no").toString(), QStringLiteral("DN-1-A"));
    EXPECT_EQ(body.value("details").toArray().size(), 1);
    EXPECT_EQ(boxes->Boxes().constLast().Text, MsgInfoText(miDataSaved));
    EXPECT_EQ(screen->DataMode(), dmBrowse);
}

// The refusal must cost the clerk nothing: mode, caption, typed text and write access are all
// checked after it.
TEST_F(GrnDocument, ANoteChangedMeanwhileIsToldPlainlyAndTheEditStaysOpenWithTheClerksChanges)
{
    OpenScreen();
    EditNote();
    QTest::keyClicks(Find<QLineEdit>("edtDelvNo"), QStringLiteral("-A"));
    // The two raw strings join into one JSON text, so the blank that ends the first one separates
    // "by" from the name. No list is scripted, as none may be asked for.
    net->Expect("PATCH", NotePath(11),
        TScriptedAnswer::Json(409,
            R"({"error":{"code":"stale","message":"The note GRN-11 was changed by )"
            R"(Ana at 2025-03-20 09:58:00 after you opened it; nothing was saved."}})"));
    Click("btnSave");
    EXPECT_EQ(RequestCount(), 1) << "no reload: the edit stays";
    ASSERT_EQ(ErrorBoxCount(), 1);
    // The box opens with the screen's own wording and still carries the server's message, which
    // names who made the change.
    EXPECT_TRUE(LastErrorBoxText().startsWith(Text(_sMsgChangedMeanwhile))) << LastErrorBoxText().toStdString();
    EXPECT_TRUE(LastErrorBoxText().contains(QStringLiteral("Ana")));
    // Showing a special text must not bypass the error handler's record, where the code stays
    // available to whoever asks for the last request error.
    const std::optional<TRestError>& kept = screen->ErrorHandler()->LastRequestError();
    ASSERT_TRUE(kept.has_value()) << "the refusal told in plain words is the last error all the same";
    EXPECT_EQ(kept->Code(), QStringLiteral("stale"));
    EXPECT_EQ(screen->DataMode(), dmEdit);
    EXPECT_EQ(Find<QLabel>("lblHeader")->text(), Text(_sHeaderGRN) + "/" + Text(_sLabelEdit));
    EXPECT_EQ(Header().AsString(u"delv_note_no"), QStringLiteral("DN-1-A"));
    EXPECT_EQ(Find<QLineEdit>("edtDelvNo")->text(), QStringLiteral("DN-1-A"));
    EXPECT_FALSE(Header().ReadOnly());
}

// A server error creates nothing, so the header must still be an unfinished insert and the line
// must still be there for the second attempt.
TEST_F(GrnDocument, AFailedSaveKeepsTheModeAndTheNote)
{
    OpenScreen();
    StartNewNote();
    FillFromOrder(Header(), Lines());
    net->Expect("POST", kListPath, TScriptedAnswer::Json(500, R"({"error":{"code":"db","message":"down"}})"));
    Click("btnSave");
    EXPECT_EQ(RequestCount(), 1);
    EXPECT_EQ(ErrorBoxCount(), 1);
    EXPECT_EQ(InfoBoxes(), 0);
    EXPECT_EQ(screen->DataMode(), dmAdd);
    EXPECT_EQ(Header().State(), TDataSetState::Insert);
    EXPECT_EQ(Header().AsString(u"po_no"), QStringLiteral("PO-501"));
    EXPECT_EQ(Lines().RecordCount(), 1);

    // Emptied so that the second attempt is scripted and recorded from a clean start. The note is
    // deliberately not filled again: the save has to work with what survived the failure.
    ForgetTraffic();
    net->Expect("POST", kListPath, TScriptedAnswer::Json(201, R"({"grn_id":12})"));
    ExpectList();
    Click("btnSave");
    EXPECT_EQ(screen->DataMode(), dmBrowse) << "the clerk saves again once the server is back";
}

// A create whose answer is lost (a timeout, a dropped connection) is sent again with the
// same Idempotency-Key, so the backend answers with the note it already made; the next new
// note gets a key of its own.
TEST_F(GrnDocument, SaveAfterALostAnswerSendsTheSameKeyAndIsToldOfTheReplay)
{
    OpenScreen();
    StartNewNote();
    FillFromOrder(Header(), Lines());
    // A transport failure, not a status code: the screen cannot know whether the note was created,
    // which is why the message speaks of saving again.
    net->Expect("POST", kListPath, TScriptedAnswer::Failure(TTransportFailure::Timeout));
    Click("btnSave");
    ASSERT_EQ(RequestCount(), 1);
    const QByteArray key = net->LastRequest().Header("Idempotency-Key");
    // Only a minimum length is asked for, leaving the format of the key open.
    EXPECT_GE(key.size(), 32);
    EXPECT_EQ(ErrorBoxCount(), 1);
    EXPECT_TRUE(LastErrorBoxText().contains(Text(_sMsgSaveAgainIsSafe))) << LastErrorBoxText().toStdString();
    EXPECT_EQ(screen->DataMode(), dmAdd);

    // The key outlives a refusal that created nothing, too.
    net->Expect("POST", kListPath,
        TScriptedAnswer::Json(409, R"({"error":{"code":"request_in_progress","message":"still running"}})"));
    Click("btnSave");
    EXPECT_EQ(net->LastRequest().Header("Idempotency-Key"), key);
    EXPECT_TRUE(LastErrorBoxText().contains(Text(_sMsgSaveStillRunning))) << LastErrorBoxText().toStdString();

    // The body looks like that of an ordinary create. The added header alone tells the screen that
    // the note stems from an earlier attempt and that another message is due.
    TScriptedAnswer replayed = TScriptedAnswer::Json(201, R"({"master":{"grn_id":12}})");
    replayed.Reply.Headers.append(qMakePair(QByteArray("Idempotent-Replayed"), QByteArray("true")));
    net->Expect("POST", kListPath, replayed);
    ExpectList();
    Click("btnSave");
    // The log was not emptied between the attempts: 0 is the timeout, 1 the refusal, 2 the replay,
    // and the list reload comes after them.
    EXPECT_EQ(net->Requests().at(2).Header("Idempotency-Key"), key);
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    ASSERT_FALSE(boxes->Boxes().isEmpty());
    EXPECT_EQ(boxes->Boxes().constLast().Text, Text(_sMsgSavedByEarlierAttempt));

    // With the log emptied, the save of the next note is at index 0 again.
    ForgetTraffic();
    StartNewNote();
    FillFromOrder(Header(), Lines());
    net->Expect("POST", kListPath, TScriptedAnswer::Json(201, R"({"master":{"grn_id":13}})"));
    ExpectList();
    Click("btnSave");
    const QByteArray next = net->Requests().at(0).Header("Idempotency-Key");
    EXPECT_FALSE(next.isEmpty());
    EXPECT_NE(next, key) << "a new note is a new create";
}

// The status reports success but the body cannot be read, so the screen may neither claim a save
// nor drop the edit. Create and edit go through the same steps, differing in method, path, status
// and mode.
TEST_F(GrnDocument, AnUnreadableAnswerToASaveKeepsEverythingTypedAndSaveAgainSendsTheSameKey)
{
    struct Case {
        const char* name;
        bool adding;
    };
    // Opened once for both rounds; the first ends in browse mode, from which the second can start
    // its edit.
    OpenScreen();
    for (const Case c : { Case { "create", true }, Case { "edit", false } }) {
        SCOPED_TRACE(c.name);
        if (c.adding) {
            StartNewNote();
            FillFromOrder(Header(), Lines());
        } else {
            EditNote();
        }
        QTest::keyClicks(Find<QLineEdit>("edtDelvNo"), QStringLiteral("-B"));
        // Read back instead of spelled out, because the start differs: the edited note already
        // holds DN-1 and so gives DN-1-B.
        const QString typed = Find<QLineEdit>("edtDelvNo")->text();
        const char* method = c.adding ? "POST" : "PATCH";
        const QByteArray path = c.adding ? QByteArray(kListPath) : NotePath(11);
        // The JSON breaks off right after "grn_id": and cannot be parsed, although the status is
        // 201 or 200.
        net->Expect(method, path, TScriptedAnswer::Json(c.adding ? 201 : 200, R"({"master":{"grn_id":)"));
        Click("btnSave");
        ASSERT_EQ(RequestCount(), 1) << "the list is not reloaded";
        const QByteArray key = net->LastRequest().Header("Idempotency-Key");
        EXPECT_FALSE(key.isEmpty());
        ASSERT_EQ(ErrorBoxCount(), 1);
        EXPECT_EQ(LastErrorBoxText(), Text(_sMsgSaveAnswerUnreadable));
        // Looks at all boxes, not just the last, so a success message shown before the error would
        // be caught too.
        for (const auto& box : boxes->Boxes())
            EXPECT_NE(box.Text, MsgInfoText(miDataSaved)) << "not told it was saved";
        EXPECT_EQ(screen->DataMode(), c.adding ? dmAdd : dmEdit);
        EXPECT_EQ(Find<QLineEdit>("edtDelvNo")->text(), typed);

        net->Expect(method, path, TScriptedAnswer::Json(c.adding ? 201 : 200, R"({"master":{"grn_id":11}})"));
        ExpectList();
        Click("btnSave");
        // Index 1 is the second save, since the unreadable answer led to no list reload in
        // between.
        EXPECT_EQ(net->Requests().at(1).Header("Idempotency-Key"), key) << "Save again is the same save";
        EXPECT_EQ(screen->DataMode(), dmBrowse);
        // Needed for the second round, whose counts of one request and one error box start from
        // zero.
        ForgetTraffic();
    }
}

// The earlier attempt did create the note, and the clerk changed it before saving again:
// the backend refuses the changed body under the old key, and the clerk learns why.
TEST_F(GrnDocument, AKeyReusedForAChangedNoteIsExplained)
{
    OpenScreen();
    StartNewNote();
    FillFromOrder(Header(), Lines());
    // The refusal is scripted for the very first save. The explanation hangs on the error code
    // alone, so no earlier attempt has to be played through.
    net->Expect("POST", kListPath,
        TScriptedAnswer::Json(422, R"({"error":{"code":"idempotency_key_reused","message":"used"}})"));
    Click("btnSave");
    EXPECT_TRUE(LastErrorBoxText().contains(Text(_sMsgSavedBeforeChanges))) << LastErrorBoxText().toStdString();
    EXPECT_EQ(screen->DataMode(), dmAdd);
}

// An edit carries its key too: a lost answer, then a changed Save, is told the same way.
TEST_F(GrnDocument, AnEditsLostAnswerAndItsReusedKeyAreExplained)
{
    OpenScreen();
    EditNote();
    net->Expect("PATCH", NotePath(11), TScriptedAnswer::Failure(TTransportFailure::Timeout));
    Click("btnSave");
    EXPECT_TRUE(LastErrorBoxText().contains(Text(_sMsgSaveAgainIsSafe))) << LastErrorBoxText().toStdString();
    net->Expect("PATCH", NotePath(11),
        TScriptedAnswer::Json(422, R"({"error":{"code":"idempotency_key_reused","message":"used"}})"));
    Click("btnSave");
    EXPECT_TRUE(LastErrorBoxText().contains(Text(_sMsgSavedBeforeChanges))) << LastErrorBoxText().toStdString();
    // Both entries are saves, as neither failure reloads the list. Equal keys show that a lost
    // answer does not make the next attempt a new save.
    EXPECT_EQ(net->Requests().at(0).Header("Idempotency-Key"), net->Requests().at(1).Header("Idempotency-Key"));
    EXPECT_EQ(screen->DataMode(), dmEdit);
}

// The header holds two ids, 11 for the note and 501 for its order. Because they differ, a mix-up
// would show in the path of the DELETE.
TEST_F(GrnDocument, DeleteAsksThenSendsTheNotesOwnIdNotTheOrders)
{
    OpenScreen();
    OpenNote();
    ASSERT_EQ(Header().AsLargeInt(u"po_id"), 501);
    // The answer is queued before the click, which runs through the question, the request and the
    // reload in one go.
    boxes->Answer(TMsgKind::Confirm, mrYes);
    net->Expect("DELETE", NotePath(11), TScriptedAnswer::Json(200, "{}"));
    ExpectList();
    Click("btnDelete");
    ASSERT_EQ(net->PendingAnswers(), 0);
    EXPECT_EQ(net->Requests().at(0).Path, NotePath(11));
    // The order of the boxes matters: the question comes first, and the message of success follows
    // the answer from the backend.
    ASSERT_GE(boxes->Boxes().size(), 2);
    EXPECT_EQ(boxes->Boxes()[0].Text, MsgConfirmText(mcDeleteData));
    EXPECT_EQ(boxes->Boxes()[1].Text, MsgInfoText(miDataDeleted));
    EXPECT_EQ(screen->DataMode(), dmBrowse);
}

TEST_F(GrnDocument, DecliningTheConfirmationOrHavingNoNoteDeletesNothing)
{
    OpenScreen();
    // Called directly and not through the button, so it is the handler's own check for a header
    // row that is tested.
    screen->actDeleteExecute();
    EXPECT_TRUE(boxes->Boxes().isEmpty()) << "no header row: nothing is asked";

    OpenNote();
    boxes->Answer(TMsgKind::Confirm, mrNo);
    Click("btnDelete");
    // After a No the note stays open in detail mode, with neither a DELETE nor a list reload sent.
    EXPECT_EQ(RequestCount(), 0);
    EXPECT_EQ(screen->DataMode(), dmDetail);
    EXPECT_EQ(Header().AsLargeInt(u"grn_id"), 11);
}

// An empty message list marks a case that passes the check; focus and subPage are then not read.
struct SaveCheckCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    bool editInInspection; // else a new note whose order number was typed by hand
    bool projectFilled;
    bool inspectionNoteFilled;
    QStringList messages; // field keys, in the order shown
    // Object names, looked up with Find: the editor that must get the focus and the tab page that
    // must be in front.
    const char* focus;
    const char* subPage;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it, a failing case would be shown as raw bytes.
void PrintTo(const SaveCheckCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds the parameter to the existing fixture. Deriving from GrnDocument brings
// its helpers, but does not run its tests a second time.
class GrnSaveCheck : public GrnDocument, public ::testing::WithParamInterface<SaveCheckCase> { };

TEST_P(GrnSaveCheck, TheCheckStopsTheSaveShowsOneBoxAndFocusesTheFailingEditor)
{
    const SaveCheckCase& c = GetParam();
    OpenScreen();
    if (c.editInInspection) {
        // The JSON is altered before the note is opened. QByteArray::replace does nothing when the
        // text is not found, so the search strings must match the fixture's document to the
        // letter.
        QByteArray document = NoteDocument(3);
        if (!c.projectFilled)
            document.replace(R"("cc_prj_no":"P-001")", R"("cc_prj_no":null)");
        if (c.inspectionNoteFilled)
            document.replace(R"("inspect_notes":null)", R"("inspect_notes":"Two plates bent")");
        EditNote(document);
    } else {
        StartNewNote();
        // Typing fills po_no but picks no order. The check still reports the field under its
        // "empty" message, so text alone does not count as an order.
        QTest::keyClicks(Find<TButtonEdit>("edtPoNo"), QStringLiteral("PO-777"));
        ASSERT_EQ(Header().AsString(u"po_no"), QStringLiteral("PO-777"));
    }
    const bool passes = c.messages.isEmpty();
    // Answers are scripted only for a case that passes; for the others the check must stop before
    // a request is made.
    if (passes) {
        net->Expect("PATCH", NotePath(11), TScriptedAnswer::Json(200, "{}"));
        ExpectList();
    }
    Click("btnSave");
    if (passes) {
        EXPECT_EQ(ErrorBoxCount(), 0);
        EXPECT_EQ(screen->DataMode(), dmBrowse);
        // What follows applies to refused saves only.
        return;
    }
    EXPECT_EQ(RequestCount(), 0) << "a failed check sends nothing";
    ASSERT_EQ(ErrorBoxCount(), 1);
    // All messages share one box, one per line in the order of the case, so the comparison covers
    // order and number too.
    QStringList expected;
    for (const QString& field : c.messages)
        expected << EmptyMessage(field.toLatin1().constData());
    EXPECT_EQ(LastErrorBoxText(), expected.join(QLatin1Char('\n')));
    // Asks the screen, not the application: QWidget::focusWidget() gives the child that last took
    // the focus, even if the window is not active.
    EXPECT_EQ(screen->focusWidget(), Find<QWidget>(c.focus));
    // The failing editor may sit on a page that is not in front; edtInspect, for example, needs
    // tabInspect to be shown.
    EXPECT_EQ(Find<QTabWidget>("pcDetail")->currentWidget(), Find<QWidget>(c.subPage));
    EXPECT_TRUE(screen->ErrorHandler()->ValidationErrors().isEmpty()) << "the collected errors are cleared again";
}

// The lambda names the tests after their cases, which yields names ending in, say,
// /OrderTypedByHand instead of /0.
INSTANTIATE_TEST_SUITE_P(Cases, GrnSaveCheck,
    ::testing::Values(
        SaveCheckCase { "OrderTypedByHand", false, false, false, { "po_no" }, "edtPoNo", "tabItemDetail" },
        SaveCheckCase { "InspectionNoteMissing", true, true, false, { "inspect_notes" }, "edtInspect", "tabInspect" },
        // An order without a project is an order all the same.
        SaveCheckCase { "OrderWithoutProject", true, false, false, { "inspect_notes" }, "edtInspect", "tabInspect" },
        SaveCheckCase { "InspectionNoted", true, true, true, {}, "", "" }),
    [](const ::testing::TestParamInfo<SaveCheckCase>& info) { return std::string(info.param.name); });

TEST_F(GrnDocument, ALineBeingEditedInTheGridIsPostedBeforeTheSaveAndItsTotalsTravel)
{
    OpenScreen();
    StartNewNote();
    FillFromOrder(Header(), Lines());
    auto* grid = Find<TEditGridView>("tvDet");
    // The view's column is looked up from the grid column, so the test does not depend on where
    // the quantity stands in the grid.
    grid->setCurrentIndex(grid->model()->index(0, grid->ModelColumnOf(Find<TGridColumn>("tvDetqty"))));
    grid->setFocus();
    // The key both opens the editor and is its first character, so the editor holds 4 while the
    // dataset still has 10.
    QTest::keyClick(grid, Qt::Key_4);
    ASSERT_TRUE(grid->Editing()) << "typing on the cell opens its editor";
    ASSERT_DOUBLE_EQ(Lines().AsFloat(u"qty_received"), 10) << "not written yet";

    net->Expect("POST", kListPath, TScriptedAnswer::Json(201, "{}"));
    ExpectList();
    Click("btnSave");
    ASSERT_GE(RequestCount(), 1);
    const QJsonObject body = QJsonDocument::fromJson(net->Requests().at(0).Body).object();
    const QJsonObject line = body.value("details").toArray().at(0).toObject();
    // The 4 can only come from the open editor, so the save must close and post the line before it
    // builds the body. The totals follow: 4 x 15 = 60, and with 11 % tax 66.6.
    EXPECT_DOUBLE_EQ(line.value("qty_received").toDouble(), 4);
    EXPECT_FALSE(line.contains("qty_accepted")) << "the backend works out the line's copies";
    EXPECT_FALSE(line.contains("total"));
    EXPECT_DOUBLE_EQ(body.value("master").toObject().value("sub_total").toDouble(), 60);
    EXPECT_DOUBLE_EQ(body.value("master").toObject().value("grand_total").toDouble(), 66.6);
}

TEST_F(GrnDocument, TheEmployeePickerFillsTheReceiverAndClosingItChangesNothing)
{
    OpenScreen();
    EditNote();
    auto* received = Find<TButtonEdit>("edtReceived");
    const QByteArray employees
        = ListBody(R"([{"emp_id":3,"emp_no":"E-3","emp_name":"Budi"},{"emp_id":8,"emp_no":"E-8","emp_name":"Eko"}])");

    net->Expect("GET", kEmployeesPath, TScriptedAnswer::Json(200, employees));
    // The reply is a callback, queued before the click, that acts on the dialog while it is open.
    // Rows count from 0, so row 1 is Eko with id 8. If the choice fails it returns 0, the same as
    // the cancelled dialog below.
    boxes->AnswerBrowse([](TBrowseDlg& dialog) { return dialog.ChooseRow(1) ? dialog.result() : 0; });
    QTest::mouseClick(received->Button(0), Qt::LeftButton);
    EXPECT_EQ(Header().AsInteger(u"received_by"), 8);
    EXPECT_EQ(Header().AsString(u"receive_name"), QStringLiteral("Eko"));
    EXPECT_EQ(received->text(), QStringLiteral("Eko"));

    // The second opening asks for the employees again, so the list has to be scripted once more.
    net->Expect("GET", kEmployeesPath, TScriptedAnswer::Json(200, employees));
    boxes->AnswerBrowse([](TBrowseDlg& dialog) {
        dialog.Cancel();
        return 0;
    });
    received->setFocus();
    QTest::keyClick(received, Qt::Key_Return);
    EXPECT_EQ(boxes->BrowseDialogsShown(), 2) << "Enter opens the picker too";
    // The id and the name are both checked, since they are separate fields that must stay a pair
    // after a cancelled dialog.
    EXPECT_EQ(Header().AsInteger(u"received_by"), 8);
    EXPECT_EQ(Header().AsString(u"receive_name"), QStringLiteral("Eko"));

    ForgetTraffic();
    boxes->Answer(TMsgKind::Confirm, mrYes); // the chosen receiver is given up
    ExpectList();
    Click("btnCancel");
    OpenNote();
    // Called directly on a note opened only for viewing, so the method's own check of the mode has
    // to hold it back.
    screen->EmpDlg();
    EXPECT_EQ(RequestCount(), 0) << "the picker opens only while adding or editing";
}

} // namespace
} // namespace grn::test
