#pragma once
// TBrowseDlg: a modal picker over one REST list.
//
// The dialog lists the rows of GET <path> (the caller's parameters, then "q" = the search
// text, then "page" and "page_rows" when UsePagination) in a grid of the declared columns.
// The flag given at creation loads the first page when the dialog opens; without it the
// list stays empty until the clerk searches.
//
// Kinds:
//   bdtBrowse           choose one row: Select, Enter or a double click closes with 1.
//   bdtBrowseAdd        add rows while open: Add (Enter, double click) runs OnAddItem with the
//                       record set on the chosen row; Close ends the dialog.
//   bdtBrowseSelectAdd  both: Select closes with 1, Add runs OnAddItem and stays open.
// ShowAddAllItem offers "Add All", which runs OnAddAllItem with the record set.
//
// Keyboard: typing anywhere goes to the search box; the search is sent on Enter or after a
// short pause in typing; the arrow and page keys move through the rows also from the search
// box; Enter chooses the current row when the search is up to date; Escape cancels.
//
// A new search starts again at page 1. ShowModal asks the process's dialog provider, so
// tests answer the dialog without a modal loop.

#include "host/LirkExport.h"
#include "host/data/TRecordSet.h"
#include "host/rest/THttpParams.h"
#include "host/ui/TBrowseColumns.h"
#include "host/ui/TGridView.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

namespace lirk {

class TPagination;

enum TBrowseDlgType { bdtBrowse, bdtBrowseAdd, bdtBrowseSelectAdd };

class LIRK_EXPORT TBrowseDlg : public QDialog {
    Q_OBJECT
public:
    TBrowseDlg(TBrowseDlgType type, const QString& path, bool loadOnOpen, std::unique_ptr<THttpParams> params,
        QWidget* parent = nullptr);
    ~TBrowseDlg() override;

    // Properties, read when the dialog opens.
    TBrowseDlgType BrowseDlgType;
    QString Title; // empty: the "Browse" text
    int Width = 640; // pixels
    bool ColumnAutoWidth = false;
    bool UsePagination = false;
    bool ShowAddAllItem = false;
    /// The search box's text when the dialog first opens; the first load searches for it.
    QString InitialSearch;
    std::function<void(TRecordSet&)> OnAddItem;
    std::function<void(TRecordSet&)> OnAddAllItem;

    /// Rows per page asked for when UsePagination; 20 unless set.
    void SetDefaultPageRows(int rows);
    int DefaultPageRows() const { return m_defaultPageRows; }

    TBrowseColumns& Columns() { return m_columns; }

    /// Opens the dialog through the dialog provider: 1 when a row was chosen (Select), else 0.
    int ShowModal();
    /// The listed rows; after a choice the chosen row is current.
    TRecordSet& GetDataset() { return *m_recordSet; }

    // --- what the keyboard and buttons do; a scripted dialog provider drives these -------
    /// Applies the properties and columns and, with the creation flag, loads the first page.
    /// ShowModal runs it; running it again only reapplies the properties.
    void Prepare();
    /// Puts the text in the search box and sends it (page 1).
    bool Search(const QString& text);
    /// Sends the list request with the search text as last sent and the page bar's values;
    /// false when it failed (the REST routine has told the clerk) or another is under way.
    bool Load();
    /// What Enter and a double click do with the current row: Select, or Add for bdtBrowseAdd.
    /// False when there is no row.
    bool Choose();
    bool ChooseRow(int row);
    /// Closes with 1 on the current row (not offered by bdtBrowseAdd); false when there is none.
    bool Select();
    /// Runs OnAddItem on the current row; false when there is no row or no callback.
    bool AddCurrent();
    /// Runs OnAddAllItem; false when there is no callback.
    bool AddAll();
    void Cancel() { reject(); }

    const QString& Path() const { return m_path; }
    const THttpParams* Params() const { return m_params.get(); }
    bool Prepared() const { return m_prepared; }

    QLineEdit* SearchEdit() const { return m_search; }
    TGridView* Grid() const { return m_grid; }
    TPagination* Pagination() const { return m_pagination; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWidgets();
    void BuildColumns();
    void ApplyTexts();
    void ApplyButtons();
    bool SearchNow();
    void FitColumns();
    bool ForwardTyping(QWidget* from, QKeyEvent* key);

    QString m_path;
    bool m_loadOnOpen;
    std::unique_ptr<THttpParams> m_params;
    TBrowseColumns m_columns;
    int m_defaultPageRows = 20;
    bool m_prepared = false;
    bool m_columnsBuilt = false;
    bool m_loading = false;
    QString m_sentSearch;

    TRecordSet* m_recordSet = nullptr;
    QLineEdit* m_search = nullptr;
    QTimer* m_searchPause = nullptr;
    TGridView* m_grid = nullptr;
    QWidget* m_pageBar = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_prev = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QComboBox* m_page = nullptr;
    QComboBox* m_rowsPerPage = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_pageCount = nullptr;
    QLabel* m_rowsLabel = nullptr;
    QLabel* m_recordCount = nullptr;
    TPagination* m_pagination = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_addAll = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace lirk
