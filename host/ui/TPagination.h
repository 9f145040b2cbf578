#pragma once
// TPagination: the page bar of a list. It is bound to widgets the screen owns (the
// rows-per-page and page combos, the first/previous/next/last buttons, the page-count and
// record-count labels) and receives the paging block of every list answer.
//
// SetPaging refills the page combo with 1..total pages, selects the answered page and rows
// per page and writes "of N" and "Total : N records"; it never calls OnPageDataChange.
// When the user picks a page, presses a button or picks a number of rows, the bar updates
// the combos and calls OnPageDataChange once; the screen then reloads with the combos'
// texts. A change of rows per page keeps the first row shown on the page that now holds it.
// Changes made to the combos by code (setCurrentIndex) are not the user's and call nothing.
// Until the first answer the two labels are blank, whatever text they were designed with.

#include "host/LirkExport.h"
#include "host/rest/TPagingSink.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;

namespace lirk {

class LIRK_EXPORT TPagination : public QObject, public TPagingSink {
    Q_OBJECT
public:
    TPagination(QComboBox* rowsPerPage, QComboBox* page, QAbstractButton* first, QAbstractButton* prev,
        QAbstractButton* next, QAbstractButton* last, QLabel* pageCount, QLabel* recordCount,
        QObject* parent = nullptr);

    /// Run when the user pages or changes the rows per page.
    std::function<void()> OnPageDataChange;

    void SetPaging(const TPagingInfo& paging) override;
    /// The last paging received (or what the bar was set up with).
    const TPagingInfo& Paging() const { return m_paging; }

    /// The page and rows per page the combos show now.
    int Page() const;
    int PageRows() const;
    /// Moves to a page as the user would (clamped to 1..total pages) and calls
    /// OnPageDataChange; false when the page does not change.
    bool GoToPage(int page);
    /// Set by code, before a reload the caller sends itself: no OnPageDataChange.
    void SetPage(int page);
    void SetPageRows(int rows);

private:
    void FillPages(int pageCount);
    void SelectPage(int page);
    void SelectRows(int rows);
    void UpdateButtons();
    void UpdateLabels();
    int PageCount() const;
    void UserChangedPage(int page);
    void UserChangedRows();
    void Changed();

    QPointer<QComboBox> m_rowsPerPage;
    QPointer<QComboBox> m_page;
    QPointer<QAbstractButton> m_first;
    QPointer<QAbstractButton> m_prev;
    QPointer<QAbstractButton> m_next;
    QPointer<QAbstractButton> m_last;
    QPointer<QLabel> m_pageCount;
    QPointer<QLabel> m_recordCount;
    TPagingInfo m_paging;
    bool m_hasPaging = false;
    bool m_updating = false;
};

} // namespace lirk
