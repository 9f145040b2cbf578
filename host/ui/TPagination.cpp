/*
 * Keeps the page widgets and m_paging in step and tells the screen when the user has paged. List
 * answers enter through SetPaging, which refills and selects without calling back; user actions
 * enter through GoToPage, UserChangedPage or UserChangedRows, which update the state first and
 * call Changed last. Page and PageRows read the combo texts and fall back to m_paging, so the bar
 * also works with widgets missing. In between, m_paging remembers the values from before a user's
 * pick.
 */
#include "host/ui/TPagination.h"

#include "host/lang/Langresu.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace lirk {
namespace {

// Falls back when the combo is missing or its text is not a whole number above zero, so callers
// can divide by the result if their fallback is positive.
int TextNumber(const QComboBox* combo, int fallback)
{
    bool ok = false;
    const int value = combo ? combo->currentText().trimmed().toInt(&ok) : 0;
    return ok && value > 0 ? value : fallback;
}

// 45 rows at 20 a page give (45 + 19) / 20 = 3 pages; no rows give 0.
int CeilDiv(int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 0;
}

} // namespace

TPagination::TPagination(QComboBox* rowsPerPage, QComboBox* page, QAbstractButton* first, QAbstractButton* prev,
    QAbstractButton* next, QAbstractButton* last, QLabel* pageCount, QLabel* recordCount, QObject* parent)
    : QObject(parent)
    , m_rowsPerPage(rowsPerPage)
    , m_page(page)
    , m_first(first)
    , m_prev(prev)
    , m_next(next)
    , m_last(last)
    , m_pageCount(pageCount)
    , m_recordCount(recordCount)
{
    // Combos that already have entries keep them and their selection; only empty ones get
    // defaults.
    if (m_rowsPerPage && m_rowsPerPage->count() == 0) {
        for (int rows : { 10, 20, 30, 50, 100, 500 })
            m_rowsPerPage->addItem(QString::number(rows));
        m_rowsPerPage->setCurrentText(QStringLiteral("20"));
    }
    if (m_page && m_page->count() == 0)
        m_page->addItem(QStringLiteral("1"));

    // Read back from the combos after the defaults are in, so m_paging starts with what the user
    // sees.
    m_paging.Page = TextNumber(m_page, 1);
    m_paging.PageRows = TextNumber(m_rowsPerPage, 20);
    m_paging.TotalPages = m_page ? std::max<int>(1, static_cast<int>(m_page->count())) : 1;
    // Until an answer tells them, the counts are unknown: a design text ("of 100") left
    // standing after a failed load would tell a number nobody counted.
    if (m_pageCount)
        m_pageCount->clear();
    if (m_recordCount)
        m_recordCount->clear();

    // activated: only the user's picks (mouse or keyboard), never setCurrentIndex by code.
    if (m_page)
        connect(m_page, &QComboBox::activated, this, [this](int index) {
            bool ok = false;
            const int chosen = m_page->itemText(index).toInt(&ok);
            if (ok)
                UserChangedPage(chosen);
        });
    // Also fires when code changes the combo, so the buttons follow without a page change being
    // reported.
    if (m_page)
        connect(m_page, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
    if (m_rowsPerPage)
        connect(m_rowsPerPage, &QComboBox::activated, this, [this](int) { UserChangedRows(); });
    if (m_first)
        connect(m_first, &QAbstractButton::clicked, this, [this] { GoToPage(1); });
    if (m_prev)
        connect(m_prev, &QAbstractButton::clicked, this, [this] { GoToPage(Page() - 1); });
    if (m_next)
        connect(m_next, &QAbstractButton::clicked, this, [this] { GoToPage(Page() + 1); });
    if (m_last)
        connect(m_last, &QAbstractButton::clicked, this, [this] { GoToPage(PageCount()); });
    connect(Langresu::Notifier(), &TLanguageNotifier::languageChanged, this, [this] {
        // Before the first answer the labels must stay blank, in the new language too.
        if (m_hasPaging)
            UpdateLabels();
    });
    UpdateButtons();
}

int TPagination::Page() const
{
    return TextNumber(m_page, m_paging.Page);
}

int TPagination::PageRows() const
{
    return TextNumber(m_rowsPerPage, m_paging.PageRows);
}

int TPagination::PageCount() const
{
    // At least 1, so an empty list still has a page to show and clamp to; the label prints the
    // stored total, which may be 0.
    return std::max(1, m_paging.TotalPages);
}

void TPagination::SetPaging(const TPagingInfo& paging)
{
    m_paging = paging;
    m_paging.Page = std::max(1, paging.Page);
    m_paging.TotalPages = std::max(0, paging.TotalPages);
    m_paging.TotalRows = std::max(0, paging.TotalRows);
    m_hasPaging = true;
    // An answered page past the end (the filter shrank the list) stays selectable, so the
    // clerk sees where the list stands and can go back.
    FillPages(std::max(PageCount(), m_paging.Page));
    SelectPage(m_paging.Page);
    if (paging.PageRows > 0)
        SelectRows(paging.PageRows);
    else
        m_paging.PageRows = PageRows();
    UpdateButtons();
    UpdateLabels();
}

bool TPagination::GoToPage(int page)
{
    // Also brings the user back from a page past the end: on page 5 of 3, previous asks for 4 and
    // lands on 3.
    page = std::clamp(page, 1, PageCount());
    if (page == Page())
        return false;
    SelectPage(page);
    // Stored as well as selected, because without a page combo Page() reads it from here.
    m_paging.Page = page;
    UpdateButtons();
    Changed();
    return true;
}

void TPagination::SetPage(int page)
{
    page = std::max(1, page);
    // The requested page may lie beyond the known total, so the list is extended to hold it;
    // TotalPages itself waits for the answer.
    FillPages(std::max(PageCount(), page));
    SelectPage(page);
    m_paging.Page = page;
    UpdateButtons();
}

void TPagination::SetPageRows(int rows)
{
    if (rows > 0)
        SelectRows(rows);
}

void TPagination::UserChangedPage(int page)
{
    // The combo already shows the new page when activated arrives, so Page() could not reveal a
    // change. m_paging still holds the old one, and picking the same entry again does nothing.
    if (page == m_paging.Page)
        return;
    m_paging.Page = page;
    UpdateButtons();
    Changed();
}

void TPagination::UserChangedRows()
{
    const int rows = TextNumber(m_rowsPerPage, m_paging.PageRows);
    // The combo already shows the new number, so the old one comes from m_paging.
    const int oldRows = std::max(1, m_paging.PageRows);
    if (rows == m_paging.PageRows)
        return;
    // Stay on the rows the clerk was looking at: the new page is the one holding the first
    // row shown so far.
    const int firstRow = (Page() - 1) * oldRows;
    // Page 4 at 20 rows starts after 60 rows; at 50 rows that is 60 / 50 + 1 = page 2. Here rows
    // is above zero, since a fallback value would have returned above.
    int page = firstRow / rows + 1;
    if (m_hasPaging) {
        // Recounted before the clamp, because PageCount() reads TotalPages. Without an answer the
        // total rows are unknown and the page is not clamped.
        m_paging.TotalPages = CeilDiv(m_paging.TotalRows, rows);
        page = std::min(page, PageCount());
        UpdateLabels();
    }
    m_paging.PageRows = rows;
    m_paging.Page = page;
    FillPages(std::max(PageCount(), page));
    SelectPage(page);
    UpdateButtons();
    Changed();
}

// Leaves a list that already reads 1 to pageCount alone. A rebuild loses the selection, so callers
// select the page afterwards.
void TPagination::FillPages(int pageCount)
{
    if (!m_page)
        return;
    bool same = m_page->count() == pageCount;
    for (int i = 0; same && i < pageCount; ++i)
        same = m_page->itemText(i) == QString::number(i + 1);
    if (same)
        return;
    QStringList pages;
    pages.reserve(pageCount);
    for (int i = 1; i <= pageCount; ++i)
        pages.append(QString::number(i));
    m_page->clear();
    m_page->addItems(pages);
}

void TPagination::SelectPage(int page)
{
    if (!m_page)
        return;
    const int index = m_page->findText(QString::number(page));
    if (index >= 0)
        m_page->setCurrentIndex(index);
}

void TPagination::SelectRows(int rows)
{
    m_paging.PageRows = rows;
    if (!m_rowsPerPage)
        return;
    const QString text = QString::number(rows);
    int index = m_rowsPerPage->findText(text);
    if (index < 0) {
        // A size the list does not offer (the backend capped it): insert it in order.
        index = 0;
        // With 10, 20, 30, 50, 100 and 500 listed, 200 stops at index 5 and goes in before 500.
        while (index < m_rowsPerPage->count() && m_rowsPerPage->itemText(index).toInt() < rows)
            ++index;
        m_rowsPerPage->insertItem(index, text);
    }
    m_rowsPerPage->setCurrentIndex(index);
}

void TPagination::UpdateButtons()
{
    const int page = Page();
    const bool hasPrevious = page > 1;
    // On a page past the end this is false, so only the way back is open.
    const bool hasNext = page < PageCount();
    if (m_first)
        m_first->setEnabled(hasPrevious);
    if (m_prev)
        m_prev->setEnabled(hasPrevious);
    if (m_next)
        m_next->setEnabled(hasNext);
    if (m_last)
        m_last->setEnabled(hasNext);
}

void TPagination::UpdateLabels()
{
    if (m_pageCount)
        m_pageCount->setText(Langresu::Text(Langresu::_sLabelPageOf).arg(m_paging.TotalPages));
    if (m_recordCount)
        m_recordCount->setText(Langresu::Text(Langresu::_sLabelTotalRecords).arg(m_paging.TotalRows));
}

// Comes after the state, combos and buttons are updated, so the handler reads the new page and row
// count. No handler set means nothing happens.
void TPagination::Changed()
{
    if (OnPageDataChange)
        OnPageDataChange();
}

} // namespace lirk
