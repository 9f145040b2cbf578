/*
 * Loads one REST list into a record set, shows it in a grid and lets the user pick or add rows.
 * The constructor builds the widgets with no columns yet; Prepare must run before the dialog is
 * shown, as it builds the columns and applies the public properties. Typing and the search icon
 * lead to SearchNow, which records the trimmed text and goes back to page 1. The page bar calls
 * Load directly and so repeats the text last sent. Choosing a row goes through Choose, which
 * becomes Select or AddCurrent by dialog type.
 */
#include "host/ui/TBrowseDlg.h"

#include "host/lang/Langresu.h"
#include "host/rest/Datautilsu.h"
#include "host/ui/TDialogProvider.h"
#include "host/ui/TPagination.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lirk {
namespace {

// Long enough for a clerk to type a word, short enough to feel immediate.
constexpr int kSearchPauseMs = 400;

QToolButton* PageButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

QPushButton* DialogButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Enter belongs to the search box and the grid, never to a default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

bool IsEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Home and End are left out on purpose of the list: in the search box they still move the text
// cursor.
bool IsRowMove(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

TBrowseDlg::TBrowseDlg(
    TBrowseDlgType type, const QString& path, bool loadOnOpen, std::unique_ptr<THttpParams> params, QWidget* parent)
    : QDialog(parent)
    , BrowseDlgType(type)
    , m_path(path)
    , m_loadOnOpen(loadOnOpen)
    , m_params(std::move(params))
    , m_recordSet(new TRecordSet(this))
{
    setObjectName(QStringLiteral("BrowseDlg"));
    m_recordSet->setObjectName(QStringLiteral("tblBrowse"));
    // The record set is opened without fields; BuildColumns adds them later, once the caller has
    // declared the columns.
    m_recordSet->Open();
    BuildWidgets();
    ApplyTexts();
}

TBrowseDlg::~TBrowseDlg() = default;

void TBrowseDlg::BuildWidgets()
{
    auto* root = new QVBoxLayout(this);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setClearButtonEnabled(true);
    QAction* searchAction
        = m_search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    searchAction->setObjectName(QStringLiteral("actSearch"));
    connect(searchAction, &QAction::triggered, this, [this] { SearchNow(); });
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    connect(m_searchPause, &QTimer::timeout, this, [this] {
        // The pause may end while a page is being fetched (timers run in its wait): search after it.
        if (m_loading)
            m_searchPause->start();
        else if (m_search->text().trimmed() != m_sentSearch)
            SearchNow();
    });
    // Each edit restarts the single-shot timer, so keys at 0, 200 and 500 ms give one search at
    // 900 ms. textEdited does not fire for setText, so Prepare and Search can fill the box without
    // starting the pause.
    connect(m_search, &QLineEdit::textEdited, this, [this] { m_searchPause->start(); });
    m_search->installEventFilter(this);
    root->addWidget(m_search);

    m_grid = new TGridView(this);
    m_grid->setObjectName(QStringLiteral("grdBrowse"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The grid is watched for its keys, its viewport only for resizes.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            ChooseRow(index.row());
    });
    root->addWidget(m_grid, 1);

    m_pageBar = new QWidget(this);
    m_pageBar->setObjectName(QStringLiteral("pnlPageBar"));
    auto* bar = new QHBoxLayout(m_pageBar);
    bar->setContentsMargins(0, 0, 0, 0);
    m_first = PageButton(m_pageBar, "btnFirst", QStyle::SP_MediaSkipBackward);
    m_prev = PageButton(m_pageBar, "btnPrev", QStyle::SP_MediaSeekBackward);
    m_pageLabel = new QLabel(m_pageBar);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_page = new QComboBox(m_pageBar);
    m_page->setObjectName(QStringLiteral("cboPage"));
    m_pageCount = new QLabel(m_pageBar);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    m_next = PageButton(m_pageBar, "btnNext", QStyle::SP_MediaSeekForward);
    m_last = PageButton(m_pageBar, "btnLast", QStyle::SP_MediaSkipForward);
    m_rowsLabel = new QLabel(m_pageBar);
    m_rowsLabel->setObjectName(QStringLiteral("lblRows"));
    m_rowsPerPage = new QComboBox(m_pageBar);
    m_rowsPerPage->setObjectName(QStringLiteral("cboRowPerPage"));
    m_recordCount = new QLabel(m_pageBar);
    m_recordCount->setObjectName(QStringLiteral("lblRecordCount"));
    QFont bold = m_recordCount->font();
    bold.setBold(true);
    m_recordCount->setFont(bold);
    for (QWidget* w : std::initializer_list<QWidget*> { m_first, m_prev, m_pageLabel, m_page, m_pageCount, m_next,
             m_last, m_rowsLabel, m_rowsPerPage, m_recordCount })
        bar->addWidget(w);
    bar->addStretch(1);
    m_pagination
        = new TPagination(m_rowsPerPage, m_page, m_first, m_prev, m_next, m_last, m_pageCount, m_recordCount, this);
    // The page size is set before the callback is attached, so this setup cannot send a request.
    m_pagination->SetPageRows(m_defaultPageRows);
    m_pagination->OnPageDataChange = [this] { Load(); };
    m_pageBar->hide();
    root->addWidget(m_pageBar);

    auto* buttons = new QHBoxLayout;
    m_add = DialogButton(this, "btnAdd");
    m_addAll = DialogButton(this, "btnAddAll");
    m_select = DialogButton(this, "btnSelect");
    m_close = DialogButton(this, "btnClose");
    connect(m_add, &QPushButton::clicked, this, [this] { AddCurrent(); });
    connect(m_addAll, &QPushButton::clicked, this, [this] { AddAll(); });
    connect(m_select, &QPushButton::clicked, this, [this] { Select(); });
    connect(m_close, &QPushButton::clicked, this, [this] { Cancel(); });
    buttons->addWidget(m_add);
    buttons->addWidget(m_addAll);
    buttons->addStretch(1);
    buttons->addWidget(m_select);
    buttons->addWidget(m_close);
    root->addLayout(buttons);
    ApplyButtons();

    m_grid->SetRecordSet(m_recordSet);
    setFocusProxy(m_search);
}

// Writes to widgets made by BuildWidgets, so it must run after it. Prepare runs it again because
// Title and BrowseDlgType may have been changed since construction.
void TBrowseDlg::ApplyTexts()
{
    using namespace Langresu;
    setWindowTitle(Title.isEmpty() ? Text(_sLabelBrowse) : Title);
    m_search->setPlaceholderText(Text(_sLabelSearch));
    m_pageLabel->setText(Text(_sLabelPage));
    m_rowsLabel->setText(Text(_sLabelRows));
    m_add->setText(Text(_sLabelAddItem));
    m_addAll->setText(Text(_sLabelAddAll));
    m_select->setText(Text(_sLabelSelect));
    m_close->setText(Text(BrowseDlgType == bdtBrowse ? _sLabelCancel : _sLabelClose));
}

// bdtBrowse shows Select, bdtBrowseAdd shows Add, and bdtBrowseSelectAdd shows both. Add All
// depends on its own flag, whatever the type.
void TBrowseDlg::ApplyButtons()
{
    const bool adds = BrowseDlgType != bdtBrowse;
    m_add->setVisible(adds);
    m_addAll->setVisible(ShowAddAllItem);
    m_select->setVisible(BrowseDlgType != bdtBrowseAdd);
}

// Runs once per dialog: a second pass would add the same fields and grid columns again. Columns
// declared after the first Prepare are therefore not picked up.
void TBrowseDlg::BuildColumns()
{
    if (m_columnsBuilt)
        return;
    m_columnsBuilt = true;
    for (const TBrowseColumn& column : m_columns.Items()) {
        // A String of size 0 becomes a Memo of size 0, while a String of size 30 stays as
        // declared. Other types keep their type and size, even when the size is 0.
        const bool unlimitedText = column.FieldType == TFieldType::String && column.FieldSize <= 0;
        const TFieldType type = unlimitedText ? TFieldType::Memo : column.FieldType;
        // Hidden columns get a field too, so callbacks and the caller can read their values from
        // the chosen row.
        m_recordSet->AddField(column.FieldName, type, unlimitedText ? 0 : column.FieldSize);
        TGridColumn* gridColumn = m_grid->AddColumn(QStringLiteral("col") + column.FieldName, column.FieldName,
            column.Caption, column.Width, column.Alignment | Qt::AlignVCenter, column.DisplayFormat);
        gridColumn->SetVisible(column.Shown);
    }
    m_grid->SetRecordSet(m_recordSet);
}

// Zero and negative values are ignored and the earlier page size stays. The page bar is updated at
// once, but no request is sent from here.
void TBrowseDlg::SetDefaultPageRows(int rows)
{
    if (rows <= 0)
        return;
    m_defaultPageRows = rows;
    m_pagination->SetPageRows(rows);
}

// Columns come first, because the first load fills the fields they create. The search text and the
// first load belong to the first run only, so a later call keeps the user's search and rows.
void TBrowseDlg::Prepare()
{
    BuildColumns();
    FitColumns();
    ApplyTexts();
    ApplyButtons();
    m_pageBar->setVisible(UsePagination);
    // A Width of 0 or less keeps the present width; the height grows to at least 420 but is never
    // reduced.
    resize(Width > 0 ? Width : width(), std::max(height(), 420));
    const bool firstTime = !m_prepared;
    m_prepared = true;
    if (firstTime && !InitialSearch.isEmpty()) {
        m_search->setText(InitialSearch);
        // Load sends m_sentSearch and not the text of the box, so both are set before the first
        // load.
        m_sentSearch = InitialSearch.trimmed();
    }
    if (firstTime && m_loadOnOpen)
        Load();
    m_search->setFocus();
}

// The dialog is prepared before the provider gets it, so a scripted provider also finds the
// columns built and any first load done.
int TBrowseDlg::ShowModal()
{
    Prepare();
    return DialogProvider().ExecBrowse(*this) == QDialog::Accepted ? 1 : 0;
}

bool TBrowseDlg::Search(const QString& text)
{
    m_search->setText(text);
    return SearchNow();
}

// Stopping the pause keeps the timer from sending the same text a second time. The text is
// trimmed, so " bolt " is sent as "bolt", and later comparisons with m_sentSearch trim the box in
// the same way.
bool TBrowseDlg::SearchNow()
{
    m_searchPause->stop();
    m_sentSearch = m_search->text().trimmed();
    // Another search is another list: its page 1, not the page the last one stood on.
    m_pagination->SetPage(1);
    return Load();
}

bool TBrowseDlg::Load()
{
    if (m_loading)
        return false;
    // The wait inside RestGet can run timers and clicks that call Load again; the flag turns those
    // calls away. The rollback clears it on every way out.
    const QScopedValueRollback<bool> loading(m_loading, true);
    // The request gets a copy because it takes ownership and the search and page values are added
    // to it. The caller's own parameters stay unchanged for the next load.
    auto params = m_params ? std::make_unique<THttpParams>(*m_params) : std::make_unique<THttpParams>();
    params->AddParam(QStringLiteral("q"), m_sentSearch, pdtString, ptQuery);
    // Page 3 with 20 rows per page adds page=3 and page_rows=20. Without pagination neither is
    // sent, and RestGet gets no page bar.
    if (UsePagination) {
        params->AddParam(QStringLiteral("page"), QString::number(m_pagination->Page()), pdtString, ptQuery);
        params->AddParam(QStringLiteral("page_rows"), QString::number(m_pagination->PageRows()), pdtString, ptQuery);
    }
    const bool ok = RestGet(m_path, m_recordSet, std::move(params), UsePagination ? m_pagination : nullptr);
    if (ok && !m_recordSet->IsEmpty())
        m_recordSet->First();
    FitColumns();
    return ok;
}

void TBrowseDlg::FitColumns()
{
    m_grid->SetColumnAutoWidth(ColumnAutoWidth);
}

bool TBrowseDlg::Choose()
{
    return BrowseDlgType == bdtBrowseAdd ? AddCurrent() : Select();
}

// Makes the row current before choosing, since Select and AddCurrent work on the record set's
// current row and not on the grid's selection.
bool TBrowseDlg::ChooseRow(int row)
{
    if (!m_recordSet->SetRecNo(row))
        return false;
    return Choose();
}

// The type is checked here as well, because hiding the button does not stop a call from code. The
// dialog closes with the record set still on the chosen row, where the caller reads it through
// GetDataset.
bool TBrowseDlg::Select()
{
    if (BrowseDlgType == bdtBrowseAdd || m_recordSet->IsEmpty() || m_recordSet->RecNo() < 0)
        return false;
    accept();
    return true;
}

bool TBrowseDlg::AddCurrent()
{
    if (!OnAddItem || m_recordSet->IsEmpty() || m_recordSet->RecNo() < 0)
        return false;
    OnAddItem(*m_recordSet);
    return true;
}

// Unlike AddCurrent, this does not ask for a current row, so the callback must cope with an empty
// record set.
bool TBrowseDlg::AddAll()
{
    if (!OnAddAllItem)
        return false;
    OnAddAllItem(*m_recordSet);
    return true;
}

// Lets the user go on typing while the grid has the focus. Shift is allowed for capitals, but
// Ctrl+C and other shortcuts stay with the grid. Backspace is named separately because its text is
// not printable.
bool TBrowseDlg::ForwardTyping(QWidget* from, QKeyEvent* key)
{
    if (from != m_grid)
        return false;
    const QString text = key->text();
    const bool typing = (!text.isEmpty() && text.at(0).isPrint()) || key->key() == Qt::Key_Backspace;
    if (!typing || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    m_search->setFocus();
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), text);
    // The copy passes through eventFilter again, now for the search box. ForwardTyping refuses it
    // there, so it reaches the line edit instead of going round in a loop.
    QApplication::sendEvent(m_search, &copy);
    return true;
}

bool TBrowseDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    if (event->type() != QEvent::KeyPress || (watched != m_search && watched != m_grid))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    if (IsEnter(key)) {
        // Enter right after typing "bolt" searches at once instead of waiting for the pause. A
        // second Enter, with nothing changed, chooses the current row.
        if (watched == m_search && (m_searchPause->isActive() || m_search->text().trimmed() != m_sentSearch))
            SearchNow();
        else
            Choose();
        return true;
    }
    if (watched == m_search && IsRowMove(key)) {
        // The focus stays in the search box, so the user can move through the rows and keep
        // typing. The grid's own pass through this filter lets the key through.
        QApplication::sendEvent(m_grid, key);
        return true;
    }
    if (ForwardTyping(static_cast<QWidget*>(watched), key))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace lirk
