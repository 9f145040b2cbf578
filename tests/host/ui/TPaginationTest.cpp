// The page bar: what SetPaging shows, and what the user's paging hands to the screen.
#include "host/ui/TPagination.h"

#include "host/lang/Langresu.h"
#include "tests/support/PrintTo.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace lirk {
namespace {

// Reads back what the list really offers, in display order, so that a missing, doubled or
// misplaced entry fails the comparison.
QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

// Both ends are included: Numbers(1, 5) gives "1" to "5" and Numbers(1, 1) gives just "1".
QStringList Numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(QString::number(i));
    return out;
}

// A page bar as a screen lays it out, with design texts the bar must replace.
struct PageBar {
    PageBar()
    {
        // The design state has to be in place before the bar is built, because the tests check
        // which parts of it the bar takes over (20 rows, page 1) and which it blanks (both
        // labels).
        rowsPerPage.addItems({ "10", "20", "30", "50", "100", "500" });
        rowsPerPage.setCurrentText("20");
        page.addItem("1");
        pageCount.setText("of 100");
        recordCount.setText("Total : 25 records");
        pagination
            = std::make_unique<TPagination>(&rowsPerPage, &page, &first, &prev, &next, &last, &pageCount, &recordCount);
        // Page() and PageRows() are read inside the callback, so the bar must hold the new values
        // before it calls. They are noted before reload runs, since the reload may replace them
        // through SetPaging.
        pagination->OnPageDataChange = [this] {
            seen.append({ pagination->Page(), pagination->PageRows() });
            if (reload)
                reload();
        };
    }

    QComboBox rowsPerPage;
    QComboBox page;
    QToolButton first, prev, next, last;
    QLabel pageCount, recordCount;
    // Holds plain pointers to the widgets above. Declared after them, it is destroyed before them.
    std::unique_ptr<TPagination> pagination;
    QList<QPair<int, int>> seen; // page, rows at each OnPageDataChange
    // Empty unless a test sets it; the callback checks for that because calling an empty
    // std::function throws.
    std::function<void()> reload;
};

// One answer and the full state the bar must show for it. The buttons go in pairs: backEnabled
// stands for first and prev, forwardEnabled for next and last.
struct ShownCase {
    const char* name;
    // In order: page, rows per page, records, pages. { 1, 20, 25, 2 } is page 1 of the 2 pages
    // that 25 records fill at 20 rows each.
    TPagingInfo paging;
    QStringList pages;
    QString currentPage;
    QString currentRows;
    QString pageCount;
    QString recordCount;
    bool backEnabled;
    bool forwardEnabled;
};

// GoogleTest finds this by argument type and prints the case name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaginationShows : public ::testing::TestWithParam<ShownCase> { };

TEST_P(PaginationShows, TheAnsweredPaging)
{
    const ShownCase& c = GetParam();
    PageBar bar;
    bar.pagination->SetPaging(c.paging);

    EXPECT_EQ(Items(bar.page), c.pages);
    EXPECT_EQ(bar.page.currentText(), c.currentPage);
    EXPECT_EQ(bar.rowsPerPage.currentText(), c.currentRows);
    EXPECT_EQ(bar.pageCount.text(), c.pageCount);
    EXPECT_EQ(bar.recordCount.text(), c.recordCount);
    EXPECT_EQ(bar.first.isEnabled(), c.backEnabled);
    EXPECT_EQ(bar.prev.isEnabled(), c.backEnabled);
    EXPECT_EQ(bar.next.isEnabled(), c.forwardEnabled);
    EXPECT_EQ(bar.last.isEnabled(), c.forwardEnabled);
    // SetPaging refills the page list and moves the current entries, and none of that may count as
    // a move by the user.
    EXPECT_TRUE(bar.seen.isEmpty()) << "an answer's paging must not trigger another load";
}

// Back is open when the page is above 1, forward when it is below the page count. The page list
// runs to the larger of page and page count, and never below 1: 0 pages still offer "1", and page
// 3 of 1 offers 1 to 3.
INSTANTIATE_TEST_SUITE_P(Answers, PaginationShows,
    ::testing::Values(ShownCase { "first_of_two", { 1, 20, 25, 2 }, Numbers(1, 2), "1", "20", "of 2",
                          "Total : 25 records", false, true },
        ShownCase {
            "last_of_two", { 2, 20, 25, 2 }, Numbers(1, 2), "2", "20", "of 2", "Total : 25 records", true, false },
        ShownCase { "middle", { 3, 10, 45, 5 }, Numbers(1, 5), "3", "10", "of 5", "Total : 45 records", true, true },
        ShownCase {
            "empty_list", { 1, 20, 0, 0 }, Numbers(1, 1), "1", "20", "of 0", "Total : 0 records", false, false },
        // The filter shrank the list under the page the clerk stood on: the page stays in
        // view and the way back is open.
        ShownCase {
            "page_past_the_end", { 3, 20, 5, 1 }, Numbers(1, 3), "3", "20", "of 1", "Total : 5 records", true, false },
        ShownCase { "rows_not_offered", { 1, 25, 60, 3 }, Numbers(1, 3), "1", "25", "of 3", "Total : 60 records", false,
            true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pagination, ARowsSizeNotOfferedIsInsertedInOrder)
{
    PageBar bar;
    bar.pagination->SetPaging({ 1, 25, 60, 3 });
    // 25 goes between 20 and 30 by its value as a number; appending it would leave the list out of
    // order.
    EXPECT_EQ(Items(bar.rowsPerPage), QStringList({ "10", "20", "25", "30", "50", "100", "500" }));
}

TEST(Pagination, BeforeAnyAnswerTheCountsAreBlankAndNoButtonPages)
{
    PageBar bar;
    EXPECT_EQ(bar.pageCount.text(), QString()) << "never the design text";
    EXPECT_EQ(bar.recordCount.text(), QString());
    EXPECT_FALSE(bar.next.isEnabled());
    EXPECT_FALSE(bar.prev.isEnabled());
    // With no answer yet, both values come from the combos as the screen set them up.
    EXPECT_EQ(bar.pagination->Page(), 1);
    EXPECT_EQ(bar.pagination->PageRows(), 20);
}

// The two moves named Twice check the second step only, which must start from the state the first
// one left.
enum class UserMove { Next, Prev, First, Last, PageDownTwice, RowsDown, RowsUpTwice };

// page and rows are what the bar must report and show after the move from start.
struct MoveCase {
    const char* name;
    TPagingInfo start;
    UserMove move;
    int page;
    int rows;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaginationUserMove : public ::testing::TestWithParam<MoveCase> { };

TEST_P(PaginationUserMove, CallsOnPageDataChangeOnceWithTheNewValues)
{
    const MoveCase& c = GetParam();
    PageBar bar;
    bar.pagination->SetPaging(c.start);
    switch (c.move) {
    case UserMove::Next:
        QTest::mouseClick(&bar.next, Qt::LeftButton);
        break;
    case UserMove::Prev:
        QTest::mouseClick(&bar.prev, Qt::LeftButton);
        break;
    case UserMove::First:
        QTest::mouseClick(&bar.first, Qt::LeftButton);
        break;
    case UserMove::Last:
        QTest::mouseClick(&bar.last, Qt::LeftButton);
        break;
    // The first key goes from page 2 to 3. Its call is cleared away, so the count below covers the
    // step from 3 to 4 alone.
    case UserMove::PageDownTwice:
        QTest::keyClick(&bar.page, Qt::Key_Down);
        bar.seen.clear();
        QTest::keyClick(&bar.page, Qt::Key_Down);
        break;
    case UserMove::RowsDown:
        QTest::keyClick(&bar.rowsPerPage, Qt::Key_Down);
        break;
    // 50 goes to 30, then to 20. The page must follow through both steps: 4, then 6, then 8.
    case UserMove::RowsUpTwice:
        QTest::keyClick(&bar.rowsPerPage, Qt::Key_Up);
        bar.seen.clear();
        QTest::keyClick(&bar.rowsPerPage, Qt::Key_Up);
        break;
    }
    // Stops the test here if no call came, because first() needs a list that is not empty.
    ASSERT_EQ(bar.seen.size(), 1);
    EXPECT_EQ(bar.seen.first(), qMakePair(c.page, c.rows));
    EXPECT_EQ(bar.page.currentText(), QString::number(c.page));
    EXPECT_EQ(bar.rowsPerPage.currentText(), QString::number(c.rows));
}

// Rows moves, worked: page 4 at 20 rows starts at row 61, which at 30 rows is on page 60 / 30 + 1
// = 3. Page 4 at 50 rows starts at row 151, which at 20 rows is on page 150 / 20 + 1 = 8, rounding
// down.
INSTANTIATE_TEST_SUITE_P(Moves, PaginationUserMove,
    ::testing::Values(MoveCase { "next", { 2, 20, 90, 5 }, UserMove::Next, 3, 20 },
        MoveCase { "prev", { 2, 20, 90, 5 }, UserMove::Prev, 1, 20 },
        MoveCase { "first", { 4, 20, 90, 5 }, UserMove::First, 1, 20 },
        MoveCase { "last", { 2, 20, 90, 5 }, UserMove::Last, 5, 20 },
        MoveCase { "page_combo", { 2, 20, 90, 5 }, UserMove::PageDownTwice, 4, 20 },
        // Rows per page: the page that holds the first row shown so far.
        MoveCase { "more_rows_from_page_one", { 1, 20, 90, 5 }, UserMove::RowsDown, 1, 30 },
        MoveCase { "more_rows_from_page_four", { 4, 20, 90, 5 }, UserMove::RowsDown, 3, 30 },
        MoveCase { "fewer_rows_from_page_four", { 4, 50, 290, 6 }, UserMove::RowsUpTwice, 8, 20 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pagination, FewerRowsPerPageOfferTheNewPages)
{
    PageBar bar;
    bar.pagination->SetPaging({ 4, 50, 290, 6 });
    bar.rowsPerPage.setCurrentText("20"); // by code: the bar must not react
    EXPECT_TRUE(bar.seen.isEmpty());
    // Puts the combo one entry below 20, so that a single Up key is a real change to 20.
    bar.rowsPerPage.setCurrentText("30");
    QTest::keyClick(&bar.rowsPerPage, Qt::Key_Up); // the user picks 20
    ASSERT_EQ(bar.seen.size(), 1);
    EXPECT_EQ(bar.seen.first(), qMakePair(8, 20));
    // 290 records at 20 rows need 14.5 pages, so 15. The bar works this out itself, before any new
    // answer arrives.
    EXPECT_EQ(Items(bar.page), Numbers(1, 15));
    EXPECT_EQ(bar.pageCount.text(), "of 15");
    EXPECT_TRUE(bar.next.isEnabled());
}

TEST(Pagination, NoCallWhenNothingChanges)
{
    PageBar bar;
    bar.pagination->SetPaging({ 1, 20, 90, 5 });
    QTest::mouseClick(&bar.prev, Qt::LeftButton); // disabled on page 1
    QTest::mouseClick(&bar.first, Qt::LeftButton); // likewise
    // Index 2 is page 3. The page shown is now 3 while the page loaded is still 1, and the rest of
    // the test depends on that difference.
    bar.page.setCurrentIndex(2); // code, not the user
    EXPECT_TRUE(bar.seen.isEmpty());
    EXPECT_TRUE(bar.prev.isEnabled()) << "buttons follow the page shown, whoever set it";
    // QComboBox emits activated for a choice by the user even if the entry stays the same, so the
    // bar has to compare with the page loaded, not with the page shown.
    emit bar.page.activated(2); // the user confirms page 3: not the page loaded
    EXPECT_EQ(bar.seen.size(), 1);
    bar.seen.clear();
    emit bar.page.activated(2); // picks page 3 again: the page loaded now
    EXPECT_TRUE(bar.seen.isEmpty());
}

TEST(Pagination, AReloadInsideTheCallbackUpdatesTheBarWithoutCallingAgain)
{
    PageBar bar;
    bar.pagination->SetPaging({ 1, 20, 90, 5 });
    // The list shrank meanwhile: the answer to the reload has fewer pages.
    bar.reload = [&bar] { bar.pagination->SetPaging({ 2, 20, 30, 2 }); };
    // The click goes to page 2, the callback notes it and then calls SetPaging while the click is
    // still being handled. The list shrinks from 5 pages to 2 at that moment, and no second call
    // may follow.
    QTest::mouseClick(&bar.next, Qt::LeftButton);
    EXPECT_EQ(bar.seen.size(), 1);
    EXPECT_EQ(Items(bar.page), Numbers(1, 2));
    EXPECT_EQ(bar.pageCount.text(), "of 2");
    EXPECT_EQ(bar.recordCount.text(), "Total : 30 records");
    EXPECT_FALSE(bar.next.isEnabled());
}

TEST(Pagination, LabelsFollowALanguageSwitch)
{
    PageBar bar;
    bar.pagination->SetPaging({ 1, 20, 25, 2 });
    ASSERT_TRUE(Langresu::SetLanguage("id"));
    // No new SetPaging comes in between: the bar has to keep the last counts and write its labels
    // again from them.
    EXPECT_EQ(bar.pageCount.text(), "dari 2");
    EXPECT_EQ(bar.recordCount.text(), "Total : 25 data");
    // The language is shared by the whole process, so it is put back for the tests that follow.
    Langresu::SetLanguage("en");
    EXPECT_EQ(bar.pageCount.text(), "of 2");
}

TEST(Pagination, SetByCodeCallsNothing)
{
    PageBar bar;
    bar.pagination->SetPaging({ 3, 20, 90, 5 });
    bar.pagination->SetPage(1);
    bar.pagination->SetPageRows(100);
    EXPECT_TRUE(bar.seen.isEmpty());
    EXPECT_EQ(bar.pagination->Page(), 1);
    EXPECT_EQ(bar.pagination->PageRows(), 100);
    // The buttons must follow SetPage too: at page 3 prev was enabled, at page 1 it is not.
    EXPECT_FALSE(bar.prev.isEnabled());
}

} // namespace
} // namespace lirk
