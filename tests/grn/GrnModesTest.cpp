// The screen's modes around one note: a new note, the read-only view, the edit, Cancel
// and Back, the caption that says where the clerk is, and what a failed or impossible load
// leaves behind.
#include "grn/TEditGridView.h"
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TClock.h"
#include "host/ui/TLayoutGroup.h"
#include "host/ui/TLayoutItem.h"
#include "host/ui/TLookupComboBox.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

// Both parts are looked up when called, so the result follows the language set at that moment, for
// example "Goods Receipt Notes/Add" in English.
QString Caption(TTextId suffix)
{
    return Text(_sHeaderGRN) + QLatin1Char('/') + Text(suffix);
}

// Reads a mode from the outside, by the buttons, the sub-page and the caption, so that the tests
// can compare whole states after each step.
class GrnModes : public GrnScreenFixture {
protected:
    // The names come back in the order of this list, whatever their place on the screen; an
    // expected list has to name its buttons in the same order. A button counts as shown only if
    // its parents are visible too.
    QStringList ShownButtons() const
    {
        QStringList shown;
        for (const char* name : { "btnBack", "btnAdd", "btnEdit", "btnDelete", "btnInspect", "btnComplete", "btnAction",
                 "btnSave", "btnCancel", "btnPrint" })
            if (Find<QToolButton>(name)->isVisible())
                shown << QLatin1String(name);
        return shown;
    }
    // Asks whether the tab can be chosen, not whether it is the page in front; SubPage tells the
    // latter.
    bool InspectTabShown() const
    {
        auto* pages = Find<QTabWidget>("pcDetail");
        return pages->isTabVisible(pages->indexOf(Find<QWidget>("tabInspect")));
    }
    QWidget* SubPage() const { return Find<QTabWidget>("pcDetail")->currentWidget(); }
    QString HeaderCaption() const { return Find<QLabel>("lblHeader")->text(); }
};

// Everything the new note shows is set by the screen itself: status 1, both dates on the screen's
// today and 11 percent. The header stays in Insert, so nothing is stored until the clerk saves.
TEST_F(GrnModes, ANewNoteStartsOpenDatedTodayAtElevenPercentAndSaysAdd)
{
    OpenScreen();
    StartNewNote();
    EXPECT_EQ(RequestCount(), 0) << "a new note asks the backend nothing";
    const TRecordSet& header = *Find<TRecordSet>("tblData");
    ASSERT_EQ(header.RecordCount(), 1);
    EXPECT_EQ(header.State(), TDataSetState::Insert);
    EXPECT_EQ(header.AsInteger(u"data_status"), 1);
    EXPECT_EQ(header.AsDate(u"grn_date"), kToday);
    EXPECT_EQ(header.AsDate(u"delv_date"), kToday);
    EXPECT_DOUBLE_EQ(header.AsFloat(u"vat_perc"), 11.0);
    EXPECT_EQ(HeaderCaption(), QStringLiteral("Goods Receipt Notes/Add"));
    EXPECT_EQ(Find<QDateEdit>("edtDelvDate")->date(), kToday);

    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabDetail"));
    EXPECT_EQ(SubPage(), Find<QWidget>("tabItemDetail"));
    EXPECT_EQ(ShownButtons(), (QStringList { "btnSave", "btnCancel" }));
    EXPECT_TRUE(Find<TLayoutGroup>("lytDetItemButtons")->isVisible());
    EXPECT_EQ(screen->focusWidget(), Find<QWidget>("edtPoNo"));
    EXPECT_TRUE(Find<QWidget>("edtPoNo")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("edtReceived")->isEnabled()) << "the employee picker is reachable";
    EXPECT_FALSE(InspectTabShown());
    // These three belong to the inspection. While they are hidden, the cursor in the line grid
    // passes over them as well.
    for (const char* column : { "tvDetqty_rejected", "tvDetitem_status", "tvDetinspect_remarks" })
        EXPECT_FALSE(Find<TGridColumn>(column)->Visible()) << column;
}

// Read-only holds at two levels: the three record sets refuse changes, and the controls that would
// start one, such as the employee picker and the line buttons, are disabled or hidden.
TEST_F(GrnModes, TheDetailViewShowsTheStoredNoteReadOnly)
{
    OpenScreen();
    OpenNote();
    EXPECT_EQ(HeaderCaption(), Caption(_sLabelDetail));
    EXPECT_EQ(SubPage(), Find<QWidget>("tabItemDetail"));
    EXPECT_EQ(ShownButtons(), (QStringList { "btnBack", "btnAdd", "btnEdit", "btnDelete", "btnAction", "btnPrint" }));
    EXPECT_FALSE(Find<TLayoutGroup>("lytDetItemButtons")->isVisible());
    EXPECT_TRUE(Find<TLayoutGroup>("lytDetLogs")->isVisible());
    EXPECT_FALSE(Find<QWidget>("edtReceived")->isEnabled());

    EXPECT_EQ(Find<QLineEdit>("edtGrnNo")->text(), QStringLiteral("GRN-11"));
    EXPECT_EQ(Find<TButtonEdit>("edtSupp")->text(), QStringLiteral("Harbour Steel"));
    EXPECT_EQ(Find<TLookupComboBox>("cboLoc")->Text(), QStringLiteral("Main"));
    EXPECT_EQ(Find<TEditGridView>("tvDet")->model()->rowCount(), 1);
    EXPECT_EQ(Find<QAbstractItemView>("tvAuth")->model()->rowCount(), 2);
    for (const char* set : { "tblData", "tblDet", "tblAuth" })
        EXPECT_TRUE(Find<TRecordSet>(set)->ReadOnly()) << set;

    auto* delivery = Find<QLineEdit>("edtDelvNo");
    // The keys are sent straight to the box, so what is tested is its refusal to take text and not
    // whether it can get the focus.
    QTest::keyClicks(delivery, QStringLiteral("X"));
    EXPECT_EQ(delivery->text(), QStringLiteral("DN-1")) << "a read-only note takes no typing";
}

// The detail view has set the record sets to read-only, and Add starts from there without a Cancel
// in between; it has to lift that again before the header row can be appended.
TEST_F(GrnModes, AddFromAReadOnlyNoteGivesAnEmptyWritableNoteAndKeepsTheChainUntilAnOrderIsPicked)
{
    OpenScreen();
    OpenNote();
    StartNewNote();
    TRecordSet& header = *Find<TRecordSet>("tblData");
    TRecordSet& lines = *Find<TRecordSet>("tblDet");
    EXPECT_FALSE(header.ReadOnly());
    EXPECT_FALSE(lines.ReadOnly());
    ASSERT_EQ(header.RecordCount(), 1);
    EXPECT_TRUE(header.IsNull(u"grn_id"));
    EXPECT_TRUE(header.IsNull(u"po_no"));
    EXPECT_TRUE(lines.IsEmpty());
    EXPECT_TRUE(lines.Append()) << "lines can be entered";
    // The trial line is taken back, so the note is left without lines.
    lines.Cancel();
    EXPECT_TRUE(Find<QLineEdit>("edtGrnNo")->text().isEmpty());
    EXPECT_EQ(Find<TRecordSet>("tblAuth")->RecordCount(), 2) << "the previous note's chain stays";
    EXPECT_EQ(Find<QAbstractItemView>("tvAuth")->model()->rowCount(), 2);
}

// One loaded note: its status, whether it is opened for editing, and what has to be visible then.
// The three inspection columns share the inspectTab flag, since they appear together with the tab.
struct LoadedStatusCase {
    int dataStatus;
    bool edit;
    // In the order in which ShownButtons lists them.
    QStringList shownButtons;
    bool inspectTab;
};

void PrintTo(const LoadedStatusCase& c, std::ostream* os)
{
    *os << "status " << c.dataStatus << (c.edit ? " edit" : " detail");
}

class GrnLoadedStatus : public GrnModes, public ::testing::WithParamInterface<LoadedStatusCase> { };

TEST_P(GrnLoadedStatus, TheInspectionButtonsAndPartsFollowTheLoadedStatus)
{
    const LoadedStatusCase& c = GetParam();
    OpenScreen();
    if (c.edit)
        EditNote(NoteDocument(c.dataStatus));
    else
        OpenNote(NoteDocument(c.dataStatus));
    EXPECT_EQ(ShownButtons(), c.shownButtons);
    EXPECT_EQ(InspectTabShown(), c.inspectTab);
    for (const char* column : { "tvDetqty_rejected", "tvDetitem_status", "tvDetinspect_remarks" })
        EXPECT_EQ(Find<TGridColumn>(column)->Visible(), c.inspectTab) << column;

    // What shows is laid out whole: no caption cut short, the memo's caption under the
    // inspection number's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const QString& name : c.shownButtons) {
        // The temporary made by toLatin1 lives to the end of this statement, long enough for the
        // lookup; keeping the pointer for later would not do.
        auto* button = Find<QToolButton>(name.toLatin1().constData());
        EXPECT_GE(button->width(), button->sizeHint().width()) << name.toStdString() << " cuts its caption";
    }
    if (c.inspectTab) {
        // The page is brought to the front before the layout requests are sent, so that the
        // captions are measured where the clerk would see them.
        Find<QTabWidget>("pcDetail")->setCurrentWidget(Find<QWidget>("tabInspect"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Positions are taken relative to the screen, because the labels may sit in different
        // parents and their own x values could not be compared. A label that is not found gives
        // -1.
        auto left = [this](const char* caption) {
            const QLabel* label = Find<QLabel>(caption);
            return label ? label->mapTo(screen.data(), QPoint()).x() : -1;
        };
        EXPECT_EQ(left("itmInspectCaption"), left("itmInpectNoCaption"));
    }
}

const QStringList kDetailButtons { "btnBack", "btnAdd", "btnEdit", "btnDelete", "btnAction", "btnPrint" };
// Takes the list by value, so kDetailButtons itself stays unchanged. With at = 4 the new button
// stands between btnDelete and btnAction, the place ShownButtons gives to the step buttons.
QStringList WithButton(QStringList buttons, const char* button, int at)
{
    buttons.insert(at, QLatin1String(button));
    return buttons;
}

// In the detail view status 1 offers no inspection step, 2 offers btnInspect, 3 offers
// btnComplete, and 4 again none. The inspection tab is there from 3 on, in the edit view too.
INSTANTIATE_TEST_SUITE_P(Statuses, GrnLoadedStatus,
    ::testing::Values(LoadedStatusCase { 1, false, kDetailButtons, false },
        LoadedStatusCase { 2, false, WithButton(kDetailButtons, "btnInspect", 4), false },
        LoadedStatusCase { 3, false, WithButton(kDetailButtons, "btnComplete", 4), true },
        LoadedStatusCase { 4, false, kDetailButtons, true },
        LoadedStatusCase { 1, true, { "btnSave", "btnCancel" }, false },
        // The edit view offers no step: the edits are saved first.
        LoadedStatusCase { 2, true, { "btnSave", "btnCancel" }, false },
        LoadedStatusCase { 3, true, { "btnSave", "btnCancel" }, true }));

TEST_F(GrnModes, EditKeepsTheSubPageWhileDetailAndAddGoBackToTheItems)
{
    OpenScreen();
    OpenNote(NoteDocument(3));
    auto* pages = Find<QTabWidget>("pcDetail");
    // A click on the tab itself, as the clerk would do it; tabRect is in the tab bar's
    // coordinates, so the bar receives the click.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
        pages->tabBar()->tabRect(pages->indexOf(Find<QWidget>("tabAuthorization"))).center());
    ASSERT_EQ(SubPage(), Find<QWidget>("tabAuthorization"));

    // Edit reads the note again before it starts, so its answer has to be queued before the button
    // is clicked.
    net->Expect("GET", NotePath(11), TScriptedAnswer::Json(200, NoteDocument(3)));
    Click("btnEdit");
    EXPECT_EQ(HeaderCaption(), Caption(_sLabelEdit));
    EXPECT_EQ(SubPage(), Find<QWidget>("tabAuthorization")) << "Edit stays on the sub-page";

    ExpectList();
    Click("btnCancel");
    OpenNote(NoteDocument(3));
    EXPECT_EQ(SubPage(), Find<QWidget>("tabItemDetail"));
    // A new note has no inspection tab, so Add could not stay on this page even if it kept
    // sub-pages.
    pages->setCurrentWidget(Find<QWidget>("tabInspect"));
    StartNewNote();
    EXPECT_EQ(SubPage(), Find<QWidget>("tabItemDetail"));
}

// The language change sets the caption without a mode suffix, and the next change of mode puts it
// back. The open note is not read again; only the lookups are.
TEST_F(GrnModes, ALanguageChangeWhileANoteIsOpenShowsThePlainHeaderUntilTheNextMode)
{
    OpenScreen();
    OpenNote();
    ASSERT_TRUE(SetLanguage(QStringLiteral("id")));
    ExpectLookups(IndonesianStatuses());
    screen->TranslationChanged();
    EXPECT_EQ(net->PendingAnswers(), 0) << "the lookups are read again; the note stays as it is";
    EXPECT_EQ(HeaderCaption(), Text(_sHeaderGRN));
    // The literal text proves that the language really changed; the comparison with Text() above
    // would also hold if both sides were still English.
    EXPECT_EQ(HeaderCaption(), QStringLiteral("Nota Penerimaan Barang"));

    net->Expect("GET", NotePath(11), TScriptedAnswer::Json(200, NoteDocument()));
    Click("btnEdit");
    EXPECT_EQ(HeaderCaption(), QStringLiteral("Nota Penerimaan Barang/Ubah"));
}

// The chain of note 11 stays visible while a new note is entered, so its rows can still be
// double-clicked. That leads to the detail view of note 11, and the typed DN-NEW is given up.
TEST_F(GrnModes, ADoubleClickOnTheChainWhileAddingDropsTheNewNoteAndShowsTheListsNote)
{
    OpenScreen();
    OpenNote();
    StartNewNote();
    QTest::keyClicks(Find<QLineEdit>("edtDelvNo"), QStringLiteral("DN-NEW"));
    // Makes sure the typing reached the header record; otherwise the test would drop a note that
    // had nothing in it.
    ASSERT_EQ(Find<TRecordSet>("tblData")->AsString(u"delv_note_no"), QStringLiteral("DN-NEW"));
    Find<QTabWidget>("pcDetail")->setCurrentWidget(Find<QWidget>("tabAuthorization"));

    net->Expect("GET", NotePath(11), TScriptedAnswer::Json(200, NoteDocument()));
    DoubleClickRow(Find<QAbstractItemView>("tvAuth"), 0);
    // Opening the note earlier is not counted here, so the one request is the GET caused by the
    // double click.
    ASSERT_EQ(RequestCount(), 1) << "only the note is loaded; nothing is saved";
    EXPECT_EQ(net->LastRequest().Method, QByteArray("GET"));
    EXPECT_EQ(screen->DataMode(), dmDetail);
    const TRecordSet& header = *Find<TRecordSet>("tblData");
    EXPECT_TRUE(header.ReadOnly());
    EXPECT_EQ(header.AsLargeInt(u"grn_id"), 11);
    EXPECT_EQ(header.AsString(u"delv_note_no"), QStringLiteral("DN-1"));
}

// Covers both kinds of Cancel: for a new note the appended row disappears, for a stored note the
// row stays and its fields go back to their loaded values.
TEST_F(GrnModes, CancelDropsANewNoteAndUndoesTheHeadersPendingChanges)
{
    OpenScreen();
    StartNewNote();
    ExpectList();
    Click("btnCancel");
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_TRUE(Find<TRecordSet>("tblData")->IsEmpty()) << "the appended header row is dropped";
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabBrowse"));
    EXPECT_EQ(HeaderCaption(), Text(_sHeaderGRN));
    EXPECT_EQ(net->PendingAnswers(), 0) << "the list is reloaded";

    EditNote();
    // The typed text is added behind the stored number, so DN-1 becomes DN-1-9.
    QTest::keyClicks(Find<QLineEdit>("edtDelvNo"), QStringLiteral("-9"));
    ASSERT_EQ(Find<TRecordSet>("tblData")->AsString(u"delv_note_no"), QStringLiteral("DN-1-9"));
    // The answer is queued before the click, as the question comes up during it. The untouched new
    // note above was cancelled without one.
    boxes->Answer(TMsgKind::Confirm, mrYes); // what was typed is given up
    ExpectList();
    Click("btnCancel");
    EXPECT_EQ(Find<TRecordSet>("tblData")->AsString(u"delv_note_no"), QStringLiteral("DN-1"));
    EXPECT_EQ(Find<TRecordSet>("tblData")->State(), TDataSetState::Browse);
}

TEST_F(GrnModes, BackAndTheStatusPageReturnToTheReloadedList)
{
    OpenScreen();
    OpenNote();
    ExpectList();
    Click("btnBack");
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_EQ(HeaderCaption(), Text(_sHeaderGRN));
    EXPECT_EQ(net->PendingAnswers(), 0);

    // The status page has a list of its own, read when the page opens; leaving it reloads the note
    // list as leaving a note does.
    net->Expect("GET", "/vek/v1/trans/grn/status/list", TScriptedAnswer::Json(200, ListBody("[]")));
    Click("btnTrackStatus");
    EXPECT_EQ(screen->DataMode(), dmCustom1);
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabStatus"));
    EXPECT_EQ(ShownButtons(), (QStringList { "btnBack" }));
    ExpectList();
    Click("btnBack");
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabBrowse"));
}

TEST_F(GrnModes, WithoutANoteEditAndDetailDoNothing)
{
    OpenScreen(ListBody("[]"));
    // Called directly, because an empty list has no row to double-click. Both must end before a
    // request is made or a message box is shown.
    screen->DetailMode();
    screen->EditMode();
    EXPECT_EQ(RequestCount(), 0);
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_EQ(HeaderCaption(), Text(_sHeaderGRN));
    EXPECT_TRUE(boxes->Boxes().isEmpty());
}

// Tries a failure from two starting points, a server error out of the list and a timeout out of
// the detail view. In both the mode changes only after the note has arrived, so the screen stays
// usable where it was.
TEST_F(GrnModes, AFailedLoadLeavesModePageAndNoteAsTheyWere)
{
    OpenScreen();
    net->Expect("GET", NotePath(11), TScriptedAnswer::Json(500, R"({"error":{"code":"db","message":"down"}})"));
    DoubleClickRow(Find<QAbstractItemView>("tvData"), 0);
    EXPECT_EQ(ErrorBoxCount(), 1);
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabBrowse"));
    EXPECT_EQ(HeaderCaption(), Text(_sHeaderGRN));

    OpenNote();
    net->Expect("GET", NotePath(11), TScriptedAnswer::Failure(TTransportFailure::Timeout));
    Click("btnEdit");
    // Again 1 and not 2: the box of the first failure is no longer counted once OpenNote has run.
    EXPECT_EQ(ErrorBoxCount(), 1);
    EXPECT_EQ(screen->DataMode(), dmDetail) << "the edit did not start";
    EXPECT_EQ(HeaderCaption(), Caption(_sLabelDetail));
    EXPECT_TRUE(Find<TRecordSet>("tblData")->ReadOnly());
    EXPECT_EQ(ShownButtons(), kDetailButtons);
}

TEST_F(GrnModes, AnIdOutsideThirtyTwoBitsIsNeverSent)
{
    // 4294967307 is 2^32 + 11, so its lower 32 bits are exactly the id of an existing note.
    OpenScreen(ListBody(R"([{"grn_id":4294967307,"grn_no":"GRN-BIG","po_id":501}])"));
    DoubleClickRow(Find<QAbstractItemView>("tvData"), 0);
    EXPECT_EQ(RequestCount(), 0) << "4294967307 would reach note 11 if cut to 32 bits";
    // The clerk is told with one error box, so the double click does not seem to have been
    // ignored.
    EXPECT_EQ(ErrorBoxCount(), 1);
    EXPECT_EQ(screen->DataMode(), dmBrowse);
}

} // namespace
} // namespace grn::test
