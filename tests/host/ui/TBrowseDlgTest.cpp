// The browse dialog against the scripted transport: what it asks the backend, and how a
// clerk chooses, adds or cancels with keyboard and mouse.
#include "host/ui/TBrowseDlg.h"

#include "host/ui/TPagination.h"
#include "tests/host/rest/RestFixture.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace lirk {
namespace {

// The dialog and the scripted transport both use this path, so a request matches its expectation.
constexpr const char* kPath = "/zu/v1/lookup/project-cc";

// Builds one answer with the same three rows whatever the page; only the paging numbers change.
// ProjectsPage(2, 60, 3) reports page 2 of 3 with 60 rows at 20 a page. A test that must tell two
// answers apart by their rows therefore writes its own JSON.
QByteArray ProjectsPage(int page, int totalRows, int totalPages, int pageRows = 20)
{
    return QStringLiteral(R"({"data":[)"
                          R"({"cc_ref_id":11,"cc_code":"P-001","cc_name":"Warehouse A"},)"
                          R"({"cc_ref_id":12,"cc_code":"P-002","cc_name":"Warehouse B"},)"
                          R"({"cc_ref_id":13,"cc_code":"CC-07","cc_name":"Maintenance"}],)"
                          R"("paging":{"page":%1,"page_rows":%4,"total_rows":%2,"total_pages":%3}})")
        .arg(page)
        .arg(totalRows)
        .arg(totalPages)
        .arg(pageRows)
        .toUtf8();
}

// Keeps the order and any repeats of the query items, so comparing with a list also checks the
// order in which they were sent.
QList<QPair<QString, QString>> QueryOf(const TRestRequest& request)
{
    QList<QPair<QString, QString>> query;
    for (const TQueryItem& item : request.Query)
        query.append({ item.Name, item.Value });
    return query;
}

class BrowseDlgTest : public test::RestFixture {
protected:
    // Builds a dialog that has not asked for anything yet. Tests set titles, handlers and page
    // size on it before ShowModal, which sends the first request.
    std::unique_ptr<TBrowseDlg> ProjectPicker(
        TBrowseDlgType type = bdtBrowse, bool paging = true, std::unique_ptr<THttpParams> params = nullptr)
    {
        auto dialog = std::make_unique<TBrowseDlg>(type, QString::fromLatin1(kPath), true, std::move(params));
        dialog->ColumnAutoWidth = true;
        dialog->UsePagination = paging;
        // The false marks the column as not shown. Its value still reaches the record set, and it
        // still takes section 0 in the grid.
        dialog->Columns().AddColumn("cc_ref_id", TFieldType::Integer, 0, false, {}, 100, Qt::AlignLeft);
        dialog->Columns().AddColumn("cc_code", TFieldType::String, 50, true, "Project No.", 100, Qt::AlignHCenter);
        dialog->Columns().AddColumn("cc_name", TFieldType::String, 150, true, "Project Name", 400, Qt::AlignLeft);
        return dialog;
    }

    // Scripts one answer for one request. Answers are used in the order they were queued, so a
    // test calls this once for the opening load and once more for each later search or page
    // change.
    void ExpectList(int page = 1, int totalRows = 3, int totalPages = 1)
    {
        net->Expect("GET", kPath, TScriptedAnswer::Json(200, ProjectsPage(page, totalRows, totalPages)));
    }

    /// Shows the dialog as the real modal loop would, runs the clerk's actions on it and gives
    /// its result.
    void AnswerWith(std::function<void(TBrowseDlg&)> clerk)
    {
        // The clerk is captured by value because it runs later, inside ShowModal, when AnswerWith
        // has already returned.
        boxes->AnswerBrowse([clerk](TBrowseDlg& dialog) {
            dialog.show();
            // Focus and visibility checks in the clerk's actions need a window that is really on
            // screen.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            // Watches the model while the clerk works, including reloads by searches and paging.
            // Fatal mode stops the run at the first broken model rule. The guard covers a grid
            // that has no model.
            std::unique_ptr<QAbstractItemModelTester> tester;
            if (dialog.Grid()->model())
                tester = std::make_unique<QAbstractItemModelTester>(
                    dialog.Grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            clerk(dialog);
            // A clerk who neither chooses nor cancels leaves the result at 0, which is the same as
            // a cancel.
            const int result = dialog.result();
            dialog.hide();
            return result;
        });
    }
};

TEST_F(BrowseDlgTest, FirstRequestSendsTheCallersParametersThenSearchAndPage)
{
    auto params = std::make_unique<THttpParams>();
    params->AddParam("po_id", 7, pdtInteger, ptQuery);
    auto dialog = ProjectPicker(bdtBrowse, true, std::move(params));
    dialog->SetDefaultPageRows(100);
    // 250 rows at 100 a page make 3 pages, the number the page label must show.
    net->Expect("GET", kPath, TScriptedAnswer::Json(200, ProjectsPage(1, 250, 3, 100)));
    AnswerWith([](TBrowseDlg& d) {
        // The record set counts the rows of the loaded page, 3, while the total label shows the
        // 250 reported by the paging block.
        EXPECT_EQ(d.GetDataset().RecordCount(), 3);
        EXPECT_EQ(d.findChild<QLabel*>("lblPageCount")->text(), "of 3");
        EXPECT_EQ(d.findChild<QLabel*>("lblRecordCount")->text(), "Total : 250 records");
        EXPECT_EQ(d.findChild<QComboBox*>("cboRowPerPage")->currentText(), "100");
        EXPECT_TRUE(d.findChild<QWidget*>("pnlPageBar")->isVisible());
        EXPECT_EQ(d.windowTitle(), "Browse");
    });

    EXPECT_EQ(dialog->ShowModal(), 0);
    ASSERT_EQ(net->Requests().size(), 1);
    // The caller's po_id comes first, then the search text, sent even when empty, then the page
    // and its size.
    const QList<QPair<QString, QString>> expected { { "po_id", "7" }, { "q", "" }, { "page", "1" },
        { "page_rows", "100" } };
    EXPECT_EQ(QueryOf(net->LastRequest()), expected);
    ASSERT_NE(dialog->Params(), nullptr);
    EXPECT_EQ(dialog->Params()->Count(), 1) << "the caller's bag is copied, never grown per request";
}

TEST_F(BrowseDlgTest, WithoutPaginationNoPageIsAskedAndNoPageBarShown)
{
    auto dialog = ProjectPicker(bdtBrowse, false);
    // This answer still holds a paging block, so the hidden bar follows from UsePagination and not
    // from the data.
    ExpectList();
    AnswerWith([](TBrowseDlg& d) { EXPECT_FALSE(d.findChild<QWidget*>("pnlPageBar")->isVisible()); });
    dialog->ShowModal();
    const QList<QPair<QString, QString>> expected { { "q", "" } };
    EXPECT_EQ(QueryOf(net->LastRequest()), expected);
}

TEST_F(BrowseDlgTest, ATitleAndWidthAreApplied)
{
    auto dialog = ProjectPicker();
    dialog->Title = "Browse Items";
    dialog->Width = 1024;
    ExpectList();
    AnswerWith([](TBrowseDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Browse Items");
        EXPECT_EQ(d.width(), 1024);
    });
    dialog->ShowModal();
}

// One way to end the dialog. chosenCode is compared only when result is 1, so the cancelling cases
// leave it empty.
struct ChoiceCase {
    const char* name;
    std::function<void(TBrowseDlg&)> clerk;
    int result;
    const char* chosenCode; // the current row afterwards, when chosen
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Looks up the focused widget again for each key, because one key may move the focus and the next
// must go where a real keyboard would send it. Without any focus the search box gets the key.
void Keys(TBrowseDlg& d, std::initializer_list<Qt::Key> keys)
{
    for (Qt::Key key : keys)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d.SearchEdit(), key);
}

// Clicks on the zero-based row, so 2 is CC-07. A failed assertion here leaves only this helper and
// not the calling test.
void DoubleClickRow(TBrowseDlg& d, int row)
{
    TGridView* grid = d.Grid();
    ASSERT_NE(grid->model(), nullptr);
    // Column 1 is used because column 0 is hidden and has no area to click.
    const QModelIndex index = grid->model()->index(row, 1);
    const QPoint at = grid->visualRect(index).center();
    // A plain click comes first, as it does with a real mouse.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

class BrowseDlgChoice : public BrowseDlgTest, public ::testing::WithParamInterface<ChoiceCase> { };

// The opening load is the only request scripted, and the count at the end proves that moving,
// choosing and cancelling work on rows already loaded.
TEST_P(BrowseDlgChoice, TheClerkChoosesOrCancels)
{
    const ChoiceCase& c = GetParam();
    auto dialog = ProjectPicker();
    ExpectList();
    AnswerWith([&c](TBrowseDlg& d) {
        EXPECT_EQ(QApplication::focusWidget(), d.SearchEdit()) << "the clerk can type at once";
        c.clerk(d);
    });

    EXPECT_EQ(dialog->ShowModal(), c.result);
    if (c.result == 1) {
        // The record set stays readable after the dialog has closed, with the chosen row as its
        // current row.
        EXPECT_EQ(dialog->GetDataset().AsString(u"cc_code"), QString::fromLatin1(c.chosenCode));
    }
    EXPECT_EQ(net->Requests().size(), 1) << "choosing sends nothing more";
}

// The list opens on its first row, so Enter alone gives P-001. The last argument turns each case
// name into a test name, which allows only letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Clerk, BrowseDlgChoice,
    ::testing::Values(
        ChoiceCase { "enter_takes_the_first_row", [](TBrowseDlg& d) { Keys(d, { Qt::Key_Return }); }, 1, "P-001" },
        ChoiceCase { "down_then_enter",
            [](TBrowseDlg& d) {
                // Key_Enter is the key on the number pad and Key_Return the main one; the cases
                // use both.
                Keys(d, { Qt::Key_Down, Qt::Key_Enter });
            },
            1, "P-002" },
        ChoiceCase { "down_down_up_then_enter",
            [](TBrowseDlg& d) {
                // The zero-based row goes 0, 1, 2 and back to 1, which is P-002.
                Keys(d, { Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return });
            },
            1, "P-002" },
        ChoiceCase { "escape_cancels",
            [](TBrowseDlg& d) {
                // Moving to another row first shows that Escape still cancels with 0.
                Keys(d, { Qt::Key_Down, Qt::Key_Escape });
            },
            0, "" },
        ChoiceCase { "cancel_button", [](TBrowseDlg& d) { d.findChild<QPushButton*>("btnClose")->click(); }, 0, "" },
        ChoiceCase { "double_click_chooses_that_row", [](TBrowseDlg& d) { DoubleClickRow(d, 2); }, 1, "CC-07" },
        ChoiceCase { "select_button",
            [](TBrowseDlg& d) {
                Keys(d, { Qt::Key_Down });
                d.findChild<QPushButton*>("btnSelect")->click();
            },
            1, "P-002" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseDlgTest, TheChosenRowKeepsItsHiddenColumn)
{
    auto dialog = ProjectPicker();
    ExpectList();
    AnswerWith([](TBrowseDlg& d) {
        const QHeaderView* header = d.Grid()->horizontalHeader();
        // The hidden column is counted too, so section numbers equal the order in which the
        // columns were added.
        ASSERT_EQ(header->count(), 3);
        EXPECT_TRUE(header->isSectionHidden(0)) << "cc_ref_id is declared not shown";
        EXPECT_FALSE(header->isSectionHidden(1));
        EXPECT_GT(header->sectionSize(2), header->sectionSize(1)) << "auto width keeps the declared proportions";
        // Rows count from zero, both here and in RecNo: row 1 is the second record, P-002 with the
        // id 12.
        EXPECT_TRUE(d.ChooseRow(1));
    });
    ASSERT_EQ(dialog->ShowModal(), 1);
    EXPECT_EQ(dialog->GetDataset().RecNo(), 1);
    EXPECT_EQ(dialog->GetDataset().AsInteger(u"cc_ref_id"), 12);
    EXPECT_EQ(dialog->GetDataset().AsString(u"cc_name"), "Warehouse B");
}

TEST_F(BrowseDlgTest, SearchIsSentTrimmedOnEnterAndASecondEnterChooses)
{
    auto dialog = ProjectPicker();
    ExpectList();
    // The search answer has a single row with a code of its own, so W-9 at the end proves that the
    // choice came from the new list.
    net->Expect("GET", kPath,
        TScriptedAnswer::Json(200,
            R"({"data":[{"cc_ref_id":21,"cc_code":"W-9","cc_name":"Ware"}],)"
            R"("paging":{"page":1,"page_rows":20,"total_rows":1,"total_pages":1}})"));
    AnswerWith([this](TBrowseDlg& d) {
        // The spaces around the word must not reach the backend, which is asked for "ware".
        QTest::keyClicks(d.SearchEdit(), "  ware ");
        EXPECT_EQ(net->Requests().size(), 1) << "typing alone sends nothing at once";
        QTest::keyClick(d.SearchEdit(), Qt::Key_Return);
        // The request is already recorded when the key press returns, so no waiting is needed.
        ASSERT_EQ(net->Requests().size(), 2);
        EXPECT_EQ(d.result(), 0) << "Enter on a changed search searches; it does not choose";
        // The text has not changed since the last search, so this Enter chooses the current row.
        QTest::keyClick(d.SearchEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog->ShowModal(), 1);
    const QList<QPair<QString, QString>> expected { { "q", "ware" }, { "page", "1" }, { "page_rows", "20" } };
    EXPECT_EQ(QueryOf(net->LastRequest()), expected);
    EXPECT_EQ(dialog->GetDataset().AsString(u"cc_code"), "W-9");
}

TEST_F(BrowseDlgTest, APauseInTypingSendsTheSearch)
{
    auto dialog = ProjectPicker(bdtBrowse, false);
    ExpectList();
    // The second answer is for the search that the pause starts.
    ExpectList();
    AnswerWith([this](TBrowseDlg& d) {
        QTest::keyClicks(d.SearchEdit(), "mai");
        // The wait keeps events running so that the pause can end. It returns as soon as the
        // second request is there; 5000 ms is only the upper limit.
        EXPECT_TRUE(QTest::qWaitFor([this] { return net->Requests().size() == 2; }, 5000));
    });
    dialog->ShowModal();
    const QList<QPair<QString, QString>> expected { { "q", "mai" } };
    EXPECT_EQ(QueryOf(net->LastRequest()), expected);
}

TEST_F(BrowseDlgTest, APauseEndingDuringAPageFetchSearchesAfterIt)
{
    using namespace std::chrono_literals;
    auto dialog = ProjectPicker();
    // Three pages are reported so that there is a next page to fetch.
    ExpectList(1, 60, 3);
    // The pause ends while page 2 is on its way; a search sent inside that wait would be
    // overwritten by the late page and show rows that do not match the search box.
    net->Expect("GET", kPath, TScriptedAnswer::Json(200, ProjectsPage(2, 60, 3)).After(900ms));
    net->Expect("GET", kPath,
        TScriptedAnswer::Json(200,
            R"({"data":[{"cc_ref_id":21,"cc_code":"W-9","cc_name":"Ware"}],)"
            R"("paging":{"page":1,"page_rows":20,"total_rows":1,"total_pages":1}})"));
    AnswerWith([this](TBrowseDlg& d) {
        QTest::keyClicks(d.SearchEdit(), "wa");
        // Clicked right after typing, so the page request goes out before the pause has ended.
        d.findChild<QToolButton*>("btnNext")->click();
        // The three requests are the opening load, page 2 and then the search.
        EXPECT_TRUE(QTest::qWaitFor([this] { return net->Requests().size() == 3; }, 5000));
        d.Cancel();
    });
    dialog->ShowModal();
    // P-001 here would mean that the late page had replaced the search result. Cancelling leaves
    // the loaded rows in place.
    EXPECT_EQ(dialog->GetDataset().AsString(u"cc_code"), "W-9");
    const QList<QPair<QString, QString>> searched { { "q", "wa" }, { "page", "1" }, { "page_rows", "20" } };
    EXPECT_EQ(QueryOf(net->LastRequest()), searched);
}

TEST_F(BrowseDlgTest, TypingOnTheGridGoesToTheSearchBox)
{
    auto dialog = ProjectPicker(bdtBrowse, false);
    ExpectList();
    AnswerWith([](TBrowseDlg& d) {
        d.Grid()->setFocus();
        // Both characters are sent to the grid itself, even after the focus has moved, and both
        // must arrive in the search box in order.
        QTest::keyClicks(d.Grid(), "p0");
        EXPECT_EQ(d.SearchEdit()->text(), "p0");
        EXPECT_EQ(QApplication::focusWidget(), d.SearchEdit());
        d.Cancel();
    });
    dialog->ShowModal();
}

TEST_F(BrowseDlgTest, ItsPageBarPagesWithTheSearchAndANewSearchStartsAtPageOne)
{
    auto dialog = ProjectPicker();
    ExpectList(1, 60, 3);
    ExpectList(1, 60, 3); // the search
    ExpectList(2, 60, 3);
    ExpectList(1, 10, 1); // another search
    AnswerWith([](TBrowseDlg& d) {
        // Search sends at once, without the pause that typing has.
        d.Search("p");
        d.findChild<QToolButton*>("btnNext")->click();
        EXPECT_EQ(d.findChild<QComboBox*>("cboPage")->currentText(), "2");
        // Starts from page 2, so the request for page 1 proves that the page is reset.
        d.Search("pa");
    });
    dialog->ShowModal();
    ASSERT_EQ(net->Requests().size(), 4);
    const QList<QPair<QString, QString>> paged { { "q", "p" }, { "page", "2" }, { "page_rows", "20" } };
    // Request 0 is the opening load and 1 the first search, so 2 is the page change and 3 the
    // second search.
    EXPECT_EQ(QueryOf(net->Requests().at(2)), paged);
    const QList<QPair<QString, QString>> searched { { "q", "pa" }, { "page", "1" }, { "page_rows", "20" } };
    EXPECT_EQ(QueryOf(net->Requests().at(3)), searched);
}

TEST_F(BrowseDlgTest, EnterOnAnEmptyListChoosesNothing)
{
    auto dialog = ProjectPicker(bdtBrowse, false);
    net->Expect("GET", kPath, TScriptedAnswer::Json(200, R"({"data":[]})"));
    AnswerWith([](TBrowseDlg& d) {
        // The search text is unchanged, so this Enter tries to choose. With no row it must neither
        // close the dialog nor send a request, as only one answer is scripted.
        QTest::keyClick(d.SearchEdit(), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.Select());
        d.Cancel();
    });
    EXPECT_EQ(dialog->ShowModal(), 0);
}

TEST_F(BrowseDlgTest, AFailedLoadIsShownAndTheDialogStaysUsable)
{
    auto dialog = ProjectPicker(bdtBrowse, false);
    net->Expect("GET", kPath,
        TScriptedAnswer::Json(500, R"({"error":{"code":"db","message":"The database is not reachable."}})"));
    // Queued before ShowModal, because the error box appears during the opening load.
    boxes->Answer(TMsgKind::Error, mrOk);
    ExpectList();
    AnswerWith([](TBrowseDlg& d) {
        EXPECT_EQ(d.GetDataset().RecordCount(), 0);
        // Search reports success with true, and its rows replace the empty list left by the failed
        // load.
        EXPECT_TRUE(d.Search("w"));
        EXPECT_EQ(d.GetDataset().RecordCount(), 3);
        // Enter chooses straight away because the search for "w" has already been done.
        QTest::keyClick(d.SearchEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog->ShowModal(), 1);
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_TRUE(boxes->Boxes().first().Text.contains("The database is not reachable."));
}

TEST_F(BrowseDlgTest, AnUnansweredDialogIsCancelled)
{
    auto dialog = ProjectPicker(bdtBrowse, false);
    ExpectList();
    boxes->OnProblem = nullptr; // the problem is what this test looks at
    // No clerk was queued, so the dialog ends with 0 like a cancel, and the lack of an answer is
    // recorded as one problem.
    EXPECT_EQ(dialog->ShowModal(), 0);
    EXPECT_EQ(boxes->Problems().size(), 1);
}

// The dialog type and the showAll flag go in; the three last fields are the buttons that must then
// be visible.
struct KindCase {
    const char* name;
    TBrowseDlgType type;
    bool showAll;
    bool selectShown;
    bool addShown;
    bool addAllShown;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrowseDlgKinds : public BrowseDlgTest, public ::testing::WithParamInterface<KindCase> { };

TEST_P(BrowseDlgKinds, OfferTheirButtons)
{
    const KindCase& c = GetParam();
    auto dialog = ProjectPicker(c.type, false);
    // Set before ShowModal, like the other options, so that it is in place when the buttons are
    // shown.
    dialog->ShowAddAllItem = c.showAll;
    ExpectList();
    AnswerWith([&c](TBrowseDlg& d) {
        EXPECT_EQ(d.findChild<QPushButton*>("btnSelect")->isVisible(), c.selectShown);
        EXPECT_EQ(d.findChild<QPushButton*>("btnAdd")->isVisible(), c.addShown);
        EXPECT_EQ(d.findChild<QPushButton*>("btnAddAll")->isVisible(), c.addAllShown);
        d.Cancel();
    });
    dialog->ShowModal();
}

// The two plain add cases differ only in showAll, which alone brings up the button for adding all.
// Select is missing for bdtBrowseAdd and present for the other two types.
INSTANTIATE_TEST_SUITE_P(Kinds, BrowseDlgKinds,
    ::testing::Values(KindCase { "browse", bdtBrowse, false, true, false, false },
        KindCase { "add", bdtBrowseAdd, false, false, true, false },
        KindCase { "add_with_all", bdtBrowseAdd, true, false, true, true },
        KindCase { "select_add_with_all", bdtBrowseSelectAdd, true, true, true, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseDlgTest, AddingKeepsTheDialogOpenAndHandsOverTheRecordSet)
{
    auto dialog = ProjectPicker(bdtBrowseAdd, false);
    dialog->ShowAddAllItem = true;
    QStringList added;
    // Starts at -1 so that a handler that was never called differs from one that got an empty set.
    int allRows = -1;
    // The handler gets the whole record set, and the item to add is its current row.
    dialog->OnAddItem = [&added](TRecordSet& rows) { added.append(rows.AsString(u"cc_code")); };
    dialog->OnAddAllItem = [&allRows](TRecordSet& rows) { allRows = rows.RecordCount(); };
    ExpectList();
    AnswerWith([](TBrowseDlg& d) {
        QTest::keyClick(d.SearchEdit(), Qt::Key_Return); // Enter adds in an add dialog
        QTest::keyClick(d.SearchEdit(), Qt::Key_Down);
        d.findChild<QPushButton*>("btnAdd")->click();
        // A double click also adds in this dialog type, and it adds the row under the mouse and
        // not the one reached by the keyboard.
        DoubleClickRow(d, 2);
        d.findChild<QPushButton*>("btnAddAll")->click();
        EXPECT_TRUE(d.isVisible()) << "adding never closes the dialog";
        d.findChild<QPushButton*>("btnClose")->click();
    });
    // Closing gives 0 even though items were added; the handlers are the only way they reach the
    // caller.
    EXPECT_EQ(dialog->ShowModal(), 0);
    EXPECT_EQ(added, QStringList({ "P-001", "P-002", "CC-07" }));
    EXPECT_EQ(allRows, 3);
}

TEST_F(BrowseDlgTest, SelectAddAddsAndStillSelects)
{
    auto dialog = ProjectPicker(bdtBrowseSelectAdd, false);
    QStringList added;
    dialog->OnAddItem = [&added](TRecordSet& rows) { added.append(rows.AsString(u"cc_code")); };
    ExpectList();
    AnswerWith([](TBrowseDlg& d) {
        d.findChild<QPushButton*>("btnAdd")->click();
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(d.SearchEdit(), Qt::Key_Down);
        // In this type Enter selects and does not add, so P-002 becomes the result and the added
        // list keeps only P-001.
        QTest::keyClick(d.SearchEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog->ShowModal(), 1);
    EXPECT_EQ(added, QStringList({ "P-001" }));
    EXPECT_EQ(dialog->GetDataset().AsString(u"cc_code"), "P-002");
}

} // namespace
} // namespace lirk
