// The goods receipt notes screen from creation to destruction: what creation and the first
// showing send and show, failed requests, closing and reopening, and the texts that follow
// the language.
#include "host/data/TGridColumn.h"
#include "host/data/TRecordSet.h"
#include "host/lang/Langresu.h"
#include "host/rest/RestSettings.h"
#include "host/ui/TBrowseDlg.h"
#include "host/ui/TButtonEdit.h"
#include "host/ui/TClock.h"
#include "host/ui/TLayoutItem.h"
#include "host/ui/TLookupComboBox.h"
#include "tests/grn/GrnScreenFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace lirk;
using namespace lirk::Langresu;

namespace grn::test {
namespace {

class GrnScreenLife : public GrnScreenFixture { };

QList<qint64> GrnIds(const TRecordSet& list)
{
    // Keeps the order of the rows, so a comparison checks the order as well as the content.
    QList<qint64> ids;
    for (int row = 0; row < list.RecordCount(); ++row)
        ids << list.ValueAt(row, list.FieldIndex(u"grn_id")).toLongLong();
    return ids;
}

int ErrorBoxes(const TScriptedDialogs& boxes)
{
    // Counts error boxes only; a test that must rule out other boxes also checks the size of
    // Boxes().
    int count = 0;
    for (const auto& box : boxes.Boxes())
        count += box.Kind == TMsgKind::Error ? 1 : 0;
    return count;
}

TEST_F(GrnScreenLife, CreationSendsNothingAndTheFirstShowLoadsLookupsThenTheList)
{
    CreateScreen();
    // Filling the date filters changes them, and a changed filter can ask for the list, so this
    // rules out a request sent while the screen is being built.
    EXPECT_EQ(RequestCount(), 0) << "creation, dates included, sends nothing";
    EXPECT_EQ(Find<QDateEdit>("edtStartDateB")->date(), TClock::Today());
    EXPECT_EQ(Find<QDateEdit>("edtEndDateB")->date(), TClock::Today());
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Goods Receive"));

    // Scripted only after creation, so that a request sent too early would find no answer.
    ExpectLookups();
    ExpectList();
    screen->show();
    const QList<TRestRequest>& sent = net->Requests();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0].Path, QByteArray(kLocationsPath));
    EXPECT_EQ(sent[0].Query, (QList<TQueryItem> { { QStringLiteral("mode"), QStringLiteral("lookup"), pdtString } }));
    EXPECT_EQ(sent[1].Path, QByteArray(kTrCodesLookupPath));
    EXPECT_EQ(sent[2].Path, QByteArray(kDataStatusLookupPath));
    EXPECT_EQ(sent[3].Method, QByteArray("GET"));
    EXPECT_EQ(sent[3].Path, QByteArray(kListPath));
    EXPECT_EQ(sent[3].Query, FirstListQuery());

    EXPECT_EQ(GrnIds(*Find<TRecordSet>("tblList")), (QList<qint64> { 11, 12 }));
    EXPECT_EQ(Find<TRecordSet>("tblStatus")->RecordCount(), 5) << "\"All\" in front of the four";
    EXPECT_EQ(Find<TRecordSet>("tblLoc")->RecordCount(), 1);
    EXPECT_GE(Find<TRecordSet>("tblTransB")->RecordCount(), 1);
    EXPECT_EQ(Find<TLookupComboBox>("cboStatusB")->Text(), QStringLiteral("Open"));
    EXPECT_EQ(Find<QLabel>("lblRecordCount")->text(), QStringLiteral("Total : 2 records"));
    EXPECT_EQ(ErrorBoxes(*boxes), 0);
}

TEST_F(GrnScreenLife, EveryCreationSwitchesTheProcessToLocalTimeStamps)
{
    // The flag belongs to the process. Setting it to false first makes sure that a true left by an
    // earlier test cannot pass this one.
    SetRestUseLocalTimeStamps(false); // as another package of the process may leave it
    CreateScreen();
    EXPECT_TRUE(RestUseLocalTimeStamps());
}

TEST_F(GrnScreenLife, TheListPageShowsWithOnlyAddAndPrint)
{
    OpenScreen();
    auto* pages = Find<QTabWidget>("pcForm");
    EXPECT_EQ(pages->currentWidget(), Find<QWidget>("tabBrowse"));
    EXPECT_FALSE(pages->tabBar()->isVisible()) << "the clerk never picks a page";
    EXPECT_EQ(screen->DataMode(), dmBrowse);
    EXPECT_EQ(Find<QLabel>("lblHeader")->text(), Text(_sHeaderGRN));
    // Gathered into one list so that a failure names the button too many or too few.
    QStringList shown;
    for (const char* name : { "btnBack", "btnAdd", "btnEdit", "btnDelete", "btnInspect", "btnComplete", "btnAction",
             "btnSave", "btnCancel", "btnPrint" })
        if (Find<QToolButton>(name)->isVisible())
            shown << QLatin1String(name);
    EXPECT_EQ(shown, (QStringList { QStringLiteral("btnAdd"), QStringLiteral("btnPrint") }));
    EXPECT_EQ(Find<QToolButton>("btnAdd")->defaultAction(), Find<QAction>("actAdd"));
}

TEST_F(GrnScreenLife, AFailedListRequestKeepsTheRowsShowsOneErrorAndTheScreenGoesOn)
{
    OpenScreen();
    auto* list = Find<TRecordSet>("tblList");
    auto* search = Find<TButtonEdit>("edtSearchB");

    ExpectListFailure(500);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(ErrorBoxes(*boxes), 1);
    EXPECT_EQ(boxes->Boxes().size(), 1);
    EXPECT_EQ(GrnIds(*list), (QList<qint64> { 11, 12 })) << "the rows stay as they were";

    // The new answer replaces the rows rather than adding to them, so only 31 is left. The boxes
    // were not cleared, so the count of 1 below is still the first failure.
    ExpectList(ListBody(R"([{"grn_id":31,"grn_no":"GRN-0031"}])"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(GrnIds(*list), (QList<qint64> { 31 }));
    EXPECT_EQ(ErrorBoxes(*boxes), 1) << "no further error";
}

TEST_F(GrnScreenLife, AnUnreachableServerAtShowingGivesOneErrorAndTheScreenOpensWithoutMadeUpCounts)
{
    CreateScreen();
    // All four requests of the showing fail, yet the clerk gets one box: the later failures add
    // none.
    for (const char* path : { kLocationsPath, kTrCodesLookupPath, kDataStatusLookupPath, kListPath })
        net->Expect("GET", path, TScriptedAnswer::Failure(TTransportFailure::ConnectionRefused));
    screen->show();
    EXPECT_EQ(RequestCount(), 4) << "every request of the showing is still made";
    EXPECT_EQ(ErrorBoxes(*boxes), 1) << "one failure, one box";
    EXPECT_TRUE(Find<TRecordSet>("tblList")->IsEmpty());
    // Without an answer no total is known, so the labels must be empty instead of showing a 0 or
    // the text they were designed with.
    for (const char* label : { "lblPageCount", "lblRecordCount", "cxLabel2", "cxLabel4" })
        EXPECT_EQ(Find<QLabel>(label)->text(), QString()) << label << ": no design placeholder";
    EXPECT_EQ(Find<QTabWidget>("pcForm")->currentWidget(), Find<QWidget>("tabBrowse"));

    ForgetTraffic();
    ExpectList();
    QTest::keyClick(Find<TButtonEdit>("edtSearchB"), Qt::Key_Return);
    EXPECT_EQ(GrnIds(*Find<TRecordSet>("tblList")), (QList<qint64> { 11, 12 }));
}

TEST_F(GrnScreenLife, AFailedLookupLeavesTheOthersAndTheListLoaded)
{
    CreateScreen();
    // Locations are the first request, so this failure comes before the others and must not stop
    // them.
    net->Expect("GET", kLocationsPath, TScriptedAnswer::Json(503, R"({"error":{"code":"x","message":"busy"}})"));
    net->Expect("GET", kTrCodesLookupPath, TScriptedAnswer::Json(200, R"({"data":[]})"));
    net->Expect("GET", kDataStatusLookupPath, TScriptedAnswer::Json(200, Statuses()));
    ExpectList();
    screen->show();
    EXPECT_EQ(ErrorBoxes(*boxes), 1);
    EXPECT_TRUE(Find<TRecordSet>("tblLoc")->IsEmpty());
    EXPECT_EQ(Find<TLookupComboBox>("cboStatusB")->Text(), QStringLiteral("Open"));
    EXPECT_EQ(GrnIds(*Find<TRecordSet>("tblList")), (QList<qint64> { 11, 12 }));
}

TEST_F(GrnScreenLife, ClosingDestroysTheScreenAndReopeningStartsFresh)
{
    OpenScreen();
    // Change every filter of the first screen.
    ExpectList();
    // Typing alone sends nothing; only Return does, so one list answer covers both lines.
    QTest::keyClicks(Find<TButtonEdit>("edtSearchB"), QStringLiteral("PO-9"));
    QTest::keyClick(Find<TButtonEdit>("edtSearchB"), Qt::Key_Return);
    // Ticking the box and moving the status on by one key each ask for the list at once, so each
    // needs its own answer.
    ExpectList();
    Find<QCheckBox>("chkDate")->setChecked(true);
    ExpectList();
    QTest::keyClick(Find<TLookupComboBox>("cboStatusB"), Qt::Key_Down);
    // The picker reads its projects first, and the list is asked for once a row is chosen. The
    // chosen row's cc_ref_id 4 becomes the filter's cc_prj_id.
    net->Expect("GET", kProjectsPath,
        TScriptedAnswer::Json(200, ListBody(R"([{"cc_ref_id":4,"cc_code":"P-001","cc_name":"Jetty"}])")));
    ExpectList();
    // The answer runs while the picker is open. It returns the dialog's own result, or 0, which is
    // Rejected, when row 0 cannot be chosen.
    boxes->AnswerBrowse([](TBrowseDlg& dialog) { return dialog.ChooseRow(0) ? dialog.result() : 0; });
    QTest::mouseClick(Find<TButtonEdit>("edtCCProjectB")->Button(0), Qt::LeftButton);
    EXPECT_EQ(LastListValue(QStringLiteral("cc_prj_id")), QStringLiteral("4"));

    const QPointer<TGoodsRecNotesFrm> first = screen;
    EXPECT_TRUE(first->close());
    // The closed screen goes by a deferred delete, which waits for an event loop; none runs here,
    // so it is delivered by hand.
    RunDeferredDeletes();
    EXPECT_TRUE(first.isNull()) << "a closed screen frees itself";

    ForgetTraffic();
    // OpenScreen() would not do here: it forgets the traffic, and LastListQuery() below needs the
    // list request.
    CreateScreen();
    ExpectLookups();
    ExpectList();
    screen->show();
    EXPECT_EQ(LastListQuery(), FirstListQuery()) << "the new screen starts with fresh filters";
    EXPECT_TRUE(Find<TButtonEdit>("edtSearchB")->text().isEmpty());
    EXPECT_TRUE(Find<TButtonEdit>("edtCCProjectB")->text().isEmpty());
    EXPECT_FALSE(Find<QCheckBox>("chkDate")->isChecked());
}

// One picker and the way to it. open is the screen's method that runs the picker, and inNewNote
// says whether a note must be in the making first.
struct PickerCase {
    const char* name;
    const char* path;
    const char* rows;
    bool inNewNote;
    void (TGoodsRecNotesFrm::*open)();
};

// GoogleTest finds this through the namespace of PickerCase and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const PickerCase& c, std::ostream* os)
{
    *os << c.name;
}

class GrnPickerWhileClosing : public GrnScreenFixture, public ::testing::WithParamInterface<PickerCase> { };

// The screen may go while a picker's loop runs (the shell closes it): the picker goes with
// it, and nothing of either is touched once the loop returns.
TEST_P(GrnPickerWhileClosing, TheScreenGoingAwayTakesThePickerWithIt)
{
    const PickerCase& c = GetParam();
    OpenScreen();
    if (c.inNewNote)
        StartNewNote();
    net->Expect("GET", c.path, TScriptedAnswer::Json(200, ListBody(c.rows)));
    // Set while the picker runs. It turns null by itself when the dialog is destroyed, which is
    // what the last check asks.
    QPointer<TBrowseDlg> picker;
    boxes->AnswerBrowse([&](TBrowseDlg& dialog) {
        picker = &dialog;
        EXPECT_TRUE(dialog.ChooseRow(0));
        // Destroys the screen from inside the picker's loop, and the picker with it, so dialog
        // must not be used after this line. That is why the row is chosen before it.
        delete screen.data();
        // Accepted tells the calling method that a row was chosen, so that method has to notice by
        // itself that the screen is gone before it stores the row.
        return int(QDialog::Accepted);
    });
    (screen->*c.open)();
    EXPECT_TRUE(screen.isNull());
    EXPECT_TRUE(picker.isNull());
}

// The project picker filters the list, so it opens from the list page; the other two fill in a
// note and need one being added.
INSTANTIATE_TEST_SUITE_P(Pickers, GrnPickerWhileClosing,
    ::testing::Values(PickerCase { "Project", kProjectsPath, R"([{"cc_ref_id":4,"cc_code":"P-001","cc_name":"Jetty"}])",
                          false, &TGoodsRecNotesFrm::CCProjectDlg },
        PickerCase { "Employee", "/pon/v1/master/employees", R"([{"emp_id":3,"emp_no":"E-3","emp_name":"Ana"}])", true,
            &TGoodsRecNotesFrm::EmpDlg },
        PickerCase { "Order", "/vek/v1/trans/grn/po/browse",
            R"([{"po_id":501,"po_no":"PO-501","cc_prj_id":7,"vendor_name":"Harbour Steel","ex_rate":1}])", true,
            &TGoodsRecNotesFrm::PODlg }),
    [](const ::testing::TestParamInfo<PickerCase>& info) { return std::string(info.param.name); });

// Tools and tests reach a component by its name: no two may share one, or findChild
// hands them whichever comes first.
TEST_F(GrnScreenLife, EveryNameLeadsToOneComponent)
{
    OpenScreen();
    QHash<QString, int> uses;
    for (const QObject* child : screen->findChildren<QObject*>()) {
        // Qt names the parts of its own widgets (the scroll buttons of every tab bar).
        if (qobject_cast<const QTabBar*>(child->parent()))
            continue;
        // A component without a name cannot be found by one, so it does not count; names starting
        // with qt_ are Qt's own.
        if (const QString name = child->objectName(); !name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            ++uses[name];
    }
    QStringList shared;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it)
        if (it.value() > 1)
            shared << it.key();
    EXPECT_TRUE(shared.isEmpty()) << shared.join(QLatin1String(", ")).toStdString();
    // Guards the check above: with no names found, it would pass without having tested anything.
    EXPECT_GT(uses.size(), 100) << "the screen's components carry their names";
}

TEST_F(GrnScreenLife, TheListShowsEachNoteUnderItsColumnHeaders)
{
    OpenScreen();
    auto* grid = Find<QTableView>("tvData");
    const QAbstractItemModel* rows = grid->model();
    ASSERT_EQ(rows->rowCount(), 2);
    QStringList shown;
    // Goes by the model's order, skips hidden columns and joins each header to its shown text. Row
    // 1 is note 12: 2025-03-15 shows as 15/03/2025 and 99 as 99.00.
    for (int column = 0; column < rows->columnCount(); ++column)
        if (!grid->isColumnHidden(column))
            shown << rows->headerData(column, Qt::Horizontal).toString() + QLatin1String(": ")
                    + rows->index(1, column).data().toString();
    // The second note of TwoNotes, in the list's formats; its id and delivery date are not shown.
    EXPECT_EQ(shown,
        (QStringList { "GRN Date: 15/03/2025", "GRN No.: GRN-0012", "PO No.: PO-502", "CC/Project No.: P-002",
            "Vendor: Delta Pipes", "Status: Open", "Total: 99.00", "Updated Date: 15/03/2025 10:00",
            "Updated By: Budi" }));
}

class GrnTexts : public GrnScreenFixture, public ::testing::WithParamInterface<const char*> { };

TEST_P(GrnTexts, TranslatedCaptionsFollowTheLanguageAndDesignTextsStay)
{
    // The screen is made in English and switched afterwards, so captions set once at creation are
    // not enough to pass.
    CreateScreen();
    // If the switch failed, Text() and the captions would both stay English and the checks below
    // would prove nothing.
    ASSERT_TRUE(SetLanguage(QLatin1String(GetParam())));
    screen->TranslationChanged();
    // The expected words come from Text() in the current language, so the test ties a caption to
    // its text and still holds when the wording changes.
    EXPECT_EQ(Find<QLabel>("lblHeader")->text(), Text(_sHeaderGRN));
    EXPECT_EQ(Find<TLayoutItem>("itmStatusList")->Caption(), Text(_sLabelStatus));
    EXPECT_EQ(Find<TLayoutItem>("itmToDate")->Caption(), Text(_sLabelTo));
    EXPECT_EQ(Find<TGridColumn>("tvDatapo_no")->Caption(), Text(_sLabelPONo));
    EXPECT_EQ(Find<TGridColumn>("tvDatacc_prj_no")->Caption(), Text(_sLabelCCProjectNo));
    EXPECT_EQ(Find<QToolButton>("btnAction")->text(), Text(_sLabelAction));
    EXPECT_EQ(Find<QAction>("actAddNewItem")->text(), Text(_sLabelAddNewItem));
    EXPECT_EQ(Find<TLayoutItem>("itmSearch")->Caption(), Text(_sLabelSearch));
    EXPECT_EQ(Find<TLayoutItem>("itmFromDate")->Caption(), Text(_sLabelFromDate));
    EXPECT_EQ(Find<QAction>("actDeleteItem")->text(), Text(_sLabelDeleteItem));
    const std::pair<const char*, TTextId> crud[] = { { "actAdd", _sLabelAdd }, { "actEdit", _sLabelEdit },
        { "actDelete", _sLabelDelete }, { "actSave", _sLabelSave }, { "actCancel", _sLabelCancel } };
    for (const auto& [action, text] : crud)
        EXPECT_EQ(Find<QAction>(action)->text(), Text(text)) << action;
    EXPECT_EQ(Find<TLayoutItem>("itmCCProjectNo")->Caption(), Text(_sLabelCCProjectNo));
    auto* pages = Find<QTabWidget>("pcDetail");
    EXPECT_EQ(pages->tabText(pages->indexOf(Find<QWidget>("tabItemDetail"))), Text(_sLabelItemDetails));
    EXPECT_EQ(pages->tabText(pages->indexOf(Find<QWidget>("tabAuthorization"))), Text(_sLabelAuthorization));
    EXPECT_EQ(pages->tabText(pages->indexOf(Find<QWidget>("tabInspect"))), Text(_sLabelInspect));
    EXPECT_EQ(Find<TLayoutItem>("itmCCProjectB")->Caption(), Text(_sLabelCCProjectNoFilter));
    EXPECT_EQ(Find<QCheckBox>("chkDate")->text(), Text(_sLabelFromDate));
    EXPECT_EQ(Find<QAction>("actAction")->text(), Text(_sLabelAction));
    // Design texts that read alike in both languages, whatever the language.
    EXPECT_EQ(Find<TLayoutItem>("itmPRNo")->Caption(), QStringLiteral("GR. No"));
    EXPECT_EQ(Find<TLayoutItem>("itmPoNo")->Caption(), QStringLiteral("PO No."));
    EXPECT_EQ(Find<TGridColumn>("tvDatagrn_no")->Caption(), QStringLiteral("GRN No."));
}

// SetUp() has already chosen "en", so that run shows that a refresh without a change of language
// keeps the captions right.
INSTANTIATE_TEST_SUITE_P(Languages, GrnTexts, ::testing::Values("en", "id"));

} // namespace
} // namespace grn::test

namespace grn::test {
namespace {

// Where the clerk stands when the screen is closed. Only Adding and Editing hold work that can be
// lost.
enum class NoteStage { List, Detail, Adding, Editing };

// A row with asked false must have closes true, and its answer is not used.
struct CloseCase {
    // Becomes the test's name, where GoogleTest takes only letters, digits and underscores and no
    // name twice.
    const char* name;
    NoteStage stage;
    int answer; // the clerk's answer to the question, when one is asked
    bool asked;
    bool closes;
};

class GrnClosing : public GrnScreenFixture, public ::testing::WithParamInterface<CloseCase> { };

// Closing never loses a note being added or edited without the clerk's word.
TEST_P(GrnClosing, AsksBeforeANoteInHandIsLost)
{
    const CloseCase& c = GetParam();
    OpenScreen();
    switch (c.stage) {
    case NoteStage::List:
        break;
    case NoteStage::Detail:
        OpenNote();
        break;
    case NoteStage::Adding:
        StartNewNote();
        break;
    case NoteStage::Editing:
        EditNote();
        break;
    }
    // StartNewNote() leaves its traffic behind; from here only what closing sends and asks is
    // counted.
    ForgetTraffic();
    // Scripted only where a question is due, so an unexpected one fails the list and read-only
    // cases.
    if (c.asked)
        boxes->Answer(lirk::TMsgKind::Confirm, c.answer);
    const QPointer<TGoodsRecNotesFrm> shown = screen;
    EXPECT_EQ(shown->close(), c.closes);
    // Run in the cases that stay open too: a delete already on its way would show up as a null
    // pointer.
    RunDeferredDeletes();
    EXPECT_EQ(shown.isNull(), c.closes);
    EXPECT_EQ(boxes->Boxes().size(), c.asked ? 1 : 0);
    if (c.asked) {
        EXPECT_EQ(boxes->Boxes().first().Text, Text(_sMsgDiscardChanges));
    }
    EXPECT_EQ(RequestCount(), 0) << "closing sends nothing";
}

// After mrNo the screen lives on and TearDown() deletes it; after mrYes it is already gone by
// then.
INSTANTIATE_TEST_SUITE_P(Stages, GrnClosing,
    ::testing::Values(CloseCase { "list", NoteStage::List, 0, false, true },
        CloseCase { "read_only_note", NoteStage::Detail, 0, false, true },
        CloseCase { "adding_no_keeps_it_open", NoteStage::Adding, lirk::mrNo, true, false },
        CloseCase { "adding_yes_discards", NoteStage::Adding, lirk::mrYes, true, true },
        CloseCase { "editing_no_keeps_it_open", NoteStage::Editing, lirk::mrNo, true, false },
        CloseCase { "editing_yes_discards", NoteStage::Editing, lirk::mrYes, true, true }),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace grn::test
