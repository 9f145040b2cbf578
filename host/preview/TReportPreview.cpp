// The preview window: its actions and widgets, paging, and the layout that goes on while it
// is open.
#include "host/preview/TReportPreview.h"

#include "host/lang/Langresu.h"
#include "host/preview/TReportPreview_p.h"
#include "host/preview/TSheetView.h"
#include "host/report/SheetWriterKinds.h"
#include "host/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace lirk {

namespace {

using namespace preview_p;

// Layout work per timer tick, so the window keeps answering while a long report grows.
constexpr int kSliceMs = 25;

} // namespace

// The order here matters: BuildWidgets puts the actions of BuildActions on the toolbar, and
// SheetsChanged and ShowSheet write to the widgets. The source is held by reference and not owned,
// so it must outlive the window.
TReportPreview::TReportPreview(TPreviewSource& source, const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_source(source)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 780);
    BuildActions();
    BuildWidgets();

    m_layoutTimer = new QTimer(this);
    // An interval of 0 fires whenever the event loop has nothing else to do, so layout uses idle
    // time and input still gets its turn between slices.
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &TReportPreview::LayOutSlice);
    // The first sheet is there before the window shows; the rest follows while it is open.
    while (m_source.SheetCount() == 0 && m_source.LayOutMore()) { }
    // Runs before ShowSheet because it gives the sheet box its range and the outline its rows, in
    // which ShowSheet then selects the current sheet.
    SheetsChanged();
    if (!m_source.Finished())
        m_layoutTimer->start();
    ShowSheet();
}

// Defined here, where QPrinter is a complete type. The header only forward-declares it, and the
// unique_ptr member could not be destroyed there.
TReportPreview::~TReportPreview() = default;

namespace {

/// The caption of an export in the language of the moment; the kinds' own texts are English.
QString ExportCaption(const report::SheetWriterKind& kind)
{
    using namespace Langresu;
    // Pairs a kind's action name with its translated text. A kind that is not in this table still
    // gets a caption, its own actionText, through the fallback at the end.
    const std::pair<const char*, TTextId> captions[]
        = { { "actExportPdf", _sLabelExportPdf }, { "actExportXlsx", _sLabelExportXlsx },
              { "actExportXlsxData", _sLabelExportXlsxData }, { "actExportCsv", _sLabelExportCsv },
              { "actExportCsvPrinted", _sLabelExportCsvPrinted }, { "actSavePng", _sLabelSavePng } };
    for (const auto& [name, text] : captions)
        if (kind.actionName == QLatin1String(name))
            return Text(text);
    return kind.actionText;
}

} // namespace

void TReportPreview::BuildActions()
{
    using namespace Langresu;
    // One row for each fixed action. The action field points at the public member to fill in. A
    // null slot means the action needs an argument or several steps, so it is connected by a
    // lambda further down.
    struct ActionDesign {
        QAction** action;
        const char* name;
        Langresu::TTextId caption;
        QList<QKeySequence> keys;
        void (TReportPreview::*slot)();
    };
    const ActionDesign design[] = {
        { &actPrint, "actPrint", _sLabelPrintDots, { QKeySequence(QKeySequence::Print) },
            &TReportPreview::PrintReport },
        { &actPageSetup, "actPageSetup", _sLabelPageSetup, {}, &TReportPreview::PageSetup },
        { &actSave, "actSave", _sLabelSaveAs, { QKeySequence(QKeySequence::Save) }, nullptr },
        { &actFind, "actFind", _sLabelFindDots, { QKeySequence(QKeySequence::Find) }, nullptr },
        { &actCopy, "actCopy", _sLabelCopy, { QKeySequence(QKeySequence::Copy) }, &TReportPreview::CopySelection },
        { &actFirst, "actFirst", _sLabelFirstPage,
            { QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home) }, nullptr },
        { &actPrior, "actPrior", _sLabelPreviousPage, { QKeySequence(Qt::Key_PageUp) }, nullptr },
        { &actNext, "actNext", _sLabelNextPage, { QKeySequence(Qt::Key_PageDown) }, nullptr },
        { &actLast, "actLast", _sLabelLastPage, { QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End) },
            nullptr },
        { &actZoomIn, "actZoomIn", _sLabelZoomIn,
            { QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn) },
            &TReportPreview::ZoomIn },
        { &actZoomOut, "actZoomOut", _sLabelZoomOut,
            { QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut) }, &TReportPreview::ZoomOut },
        { &actFitWidth, "actFitWidth", _sLabelFitWidth, { QKeySequence(Qt::CTRL | Qt::Key_2) }, nullptr },
        { &actFitPage, "actFitPage", _sLabelFitPage, { QKeySequence(Qt::CTRL | Qt::Key_1) }, nullptr },
        { &actClose, "actClose", _sLabelClose, { QKeySequence(Qt::Key_Escape) }, nullptr },
    };
    for (const ActionDesign& d : design) {
        auto* action = new QAction(Langresu::Text(d.caption), this);
        action->setObjectName(QLatin1String(d.name));
        action->setShortcuts(d.keys);
        // The window-wide context, together with adding the action to the dialog itself, makes the
        // shortcut work wherever in the window the focus is.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        if (d.slot)
            connect(action, &QAction::triggered, this, d.slot);
        *d.action = action;
    }
    for (const report::SheetWriterKind& kind : report::SheetWriterKinds()) {
        auto* action = new QAction(ExportCaption(kind), this);
        action->setObjectName(kind.actionName);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        // The lambda keeps a reference to the kind, not a copy, so the list behind
        // SheetWriterKinds() has to last as long as this window.
        connect(action, &QAction::triggered, this, [this, &kind] { SaveAs(kind); });
        m_exportActions.append(action);
    }
    // Plain Save offers the first kind in the list, which therefore must not be empty.
    connect(actSave, &QAction::triggered, this, [this] { SaveAs(report::SheetWriterKinds().first()); });
    connect(actFirst, &QAction::triggered, this, [this] { GoToSheet(0); });
    // The target may lie outside the report, such as -1 from the first sheet; GoToSheet clamps it.
    connect(actPrior, &QAction::triggered, this, [this] { GoToSheet(m_sheet - 1); });
    connect(actNext, &QAction::triggered, this, [this] { GoToSheet(m_sheet + 1); });
    // Goes to the last sheet laid out so far, which is not the end of the report while layout is
    // still running.
    connect(actLast, &QAction::triggered, this, [this] { GoToSheet(SheetCount() - 1); });
    connect(actFitWidth, &QAction::triggered, this, [this] { SetZoomMode(TZoomMode::FitWidth); });
    connect(actFitPage, &QAction::triggered, this, [this] { SetZoomMode(TZoomMode::FitPage); });
    // This lambda and the one for find use widgets that BuildWidgets has yet to create. That works
    // because they run only when triggered, after the constructor has built both.
    connect(actClose, &QAction::triggered, this, [this] {
        // Esc in the find box leaves the box first, not the window.
        if (m_findBar->isVisible() && m_findEdit->hasFocus()) {
            m_findBar->hide();
            m_view->setFocus();
            return;
        }
        reject();
    });
    connect(actFind, &QAction::triggered, this, [this] {
        m_findBar->show();
        m_findEdit->setFocus();
        // With the old text selected, typing replaces it, while a plain Enter repeats the last
        // search.
        m_findEdit->selectAll();
    });
}

void TReportPreview::BuildWidgets()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbPreview"));
    m_toolBar->addActions({ actPrint, actPageSetup });
    auto* saveButton = new QToolButton(m_toolBar);
    saveButton->setObjectName(QStringLiteral("btnSave"));
    // A click on the button itself runs actSave; the arrow beside it opens the menu with one entry
    // for each kind of file.
    saveButton->setDefaultAction(actSave);
    auto* saveMenu = new QMenu(saveButton);
    saveMenu->addActions(m_exportActions);
    saveButton->setMenu(saveMenu);
    saveButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_toolBar->addWidget(saveButton);
    m_toolBar->addSeparator();
    m_toolBar->addActions({ actFirst, actPrior });
    m_sheetBox = new QSpinBox(m_toolBar);
    m_sheetBox->setObjectName(QStringLiteral("edtSheet"));
    // A placeholder range until SheetsChanged knows the real count.
    m_sheetBox->setRange(1, 1);
    m_toolBar->addWidget(m_sheetBox);
    m_sheetCount = new QLabel(m_toolBar);
    m_sheetCount->setObjectName(QStringLiteral("lblSheetCount"));
    m_toolBar->addWidget(m_sheetCount);
    m_toolBar->addActions({ actNext, actLast });
    m_toolBar->addSeparator();
    m_toolBar->addActions({ actZoomOut });
    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    // The two fits must stay at index 0 and 1, since the handler of the box tells them by
    // position. The entries after them carry their factor as item data.
    m_zoomBox->addItem(Langresu::Text(Langresu::_sLabelFitWidth));
    m_zoomBox->addItem(Langresu::Text(Langresu::_sLabelFitPage));
    // Rounding keeps floating point noise out of the label: a step of 1.1 gives 110.00000000000001
    // and would read 110 %.
    for (double step : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(qRound(step * 100)), step);
    m_toolBar->addWidget(m_zoomBox);
    m_toolBar->addActions({ actZoomIn, actFitWidth, actFitPage });
    m_toolBar->addSeparator();
    m_toolBar->addActions({ actFind, actCopy, actClose });
    layout->addWidget(m_toolBar);

    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    auto* findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(6, 2, 6, 2);
    findLayout->addWidget(new QLabel(Langresu::Text(Langresu::_sLabelFind), m_findBar));
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("edtFind"));
    m_findEdit->setClearButtonEnabled(true);
    findLayout->addWidget(m_findEdit, 1);
    m_findLabel = new QLabel(m_findBar);
    m_findLabel->setObjectName(QStringLiteral("lblFind"));
    findLayout->addWidget(m_findLabel);
    m_findBar->hide();
    layout->addWidget(m_findBar);

    auto* splitter = new QSplitter(this);
    m_outline = new QListWidget(splitter);
    m_outline->setObjectName(QStringLiteral("lstOutline"));
    m_outline->setMaximumWidth(160);
    m_scroll = new QScrollArea(splitter);
    m_scroll->setObjectName(QStringLiteral("SheetScroll"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Created without a parent because the scroll area takes ownership in setWidget.
    m_view = new TSheetView;
    m_view->SetSource(&m_source);
    m_scroll->setWidget(m_view);
    // The view keeps the size of its zoomed sheet and gets scrolled, instead of being stretched to
    // the viewport.
    m_scroll->setWidgetResizable(false);
    // The fits follow the room the sheet has, which is known only once the layouts ran.
    m_scroll->viewport()->installEventFilter(this);
    // Index 1 is the scroll area, as the outline was created first in the splitter. Extra width
    // goes to the sheet.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* status = new QStatusBar(this);
    m_status = new QLabel(status);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    status->addWidget(m_status, 1);
    m_layoutProgress = new QProgressBar(status);
    m_layoutProgress->setObjectName(QStringLiteral("pbLayout"));
    m_layoutProgress->setMaximumWidth(200);
    status->addPermanentWidget(m_layoutProgress);
    m_stopLayout = new QToolButton(status);
    m_stopLayout->setObjectName(QStringLiteral("btnStopLayout"));
    m_stopLayout->setText(Langresu::Text(Langresu::_sLabelStop));
    status->addPermanentWidget(m_stopLayout);
    layout->addWidget(status);

    // The box counts from 1, m_sheet from 0.
    connect(m_sheetBox, &QSpinBox::valueChanged, this, [this](int value) { GoToSheet(value - 1); });
    connect(m_outline, &QListWidget::currentRowChanged, this, [this](int row) {
        // The list reports row -1 when it has no current row.
        if (row >= 0)
            GoToSheet(row);
    });
    // The activated signal comes only from a choice by the user, so setting the box from code does
    // not run this.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            SetZoomMode(TZoomMode::FitWidth);
        else if (index == 1)
            SetZoomMode(TZoomMode::FitPage);
        else {
            // The factor is stored first so that it is in place when the mode changes to Factor.
            m_zoom = m_zoomBox->itemData(index).toDouble();
            SetZoomMode(TZoomMode::Factor);
        }
    });
    // Enter on a changed text starts a new search. On the text already searched for it steps to
    // the next hit, or to the previous one with Shift.
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] {
        if (m_findEdit->text() != m_findText)
            Find(m_findEdit->text());
        else if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
            FindPrevious();
        else
            FindNext();
    });
    connect(m_stopLayout, &QToolButton::clicked, this, &TReportPreview::StopLayout);
}

int TReportPreview::CurrentSheet() const
{
    return m_sheet;
}

int TReportPreview::SheetCount() const
{
    return m_source.SheetCount();
}

void TReportPreview::GoToSheet(int sheet)
{
    // With 5 sheets, a request for 5 becomes 4 and one for -1 becomes 0. With no sheets the upper
    // bound is held at 0, since clamp needs a range that is not reversed.
    const int target = std::clamp(sheet, 0, std::max(0, SheetCount() - 1));
    // The view is asked as well, so a sheet it does not show yet is still passed on even when
    // m_sheet already has that number.
    if (target == m_sheet && m_view->Sheet() == target)
        return;
    m_sheet = target;
    ShowSheet();
}

// Brings the view, sheet box, outline, paging actions, highlights and zoom in line with m_sheet.
// Code that changes m_sheet has to call this afterwards.
void TReportPreview::ShowSheet()
{
    m_view->SetSheet(m_sheet);
    {
        // Both widgets call GoToSheet when their value changes; blocking their signals keeps this
        // update from coming back in.
        const QSignalBlocker blockBox(m_sheetBox);
        const QSignalBlocker blockOutline(m_outline);
        m_sheetBox->setValue(m_sheet + 1);
        m_outline->setCurrentRow(m_sheet);
    }
    actFirst->setEnabled(m_sheet > 0);
    actPrior->setEnabled(m_sheet > 0);
    actNext->setEnabled(m_sheet + 1 < SheetCount());
    actLast->setEnabled(m_sheet + 1 < SheetCount());
    // Hits on this sheet stay highlighted.
    QList<int> cells;
    // Position of the current hit among this sheet's cells, not in m_hits. With hits on sheets 0,
    // 2 and 2 and m_currentHit 2, sheet 2 yields two cells and current 1.
    int current = -1;
    for (int i = 0; i < m_hits.size(); ++i)
        if (m_hits[i].sheet == m_sheet) {
            if (i == m_currentHit)
                current = int(cells.size());
            cells << m_hits[i].cell;
        }
    m_view->SetHits(cells, current);
    ApplyZoom();
}

// Refreshes whatever depends on the number of sheets or the state of the layout. It leaves the
// current sheet alone, so the user's place is kept while the report grows.
void TReportPreview::SheetsChanged()
{
    const int count = SheetCount();
    m_sheetBox->setRange(1, std::max(1, count));
    // The plus sign marks a count that may still grow.
    const QString counted = QString::number(count) + (m_source.Finished() ? QString() : QStringLiteral("+"));
    m_sheetCount->setText(QLatin1Char(' ') + Langresu::Text(Langresu::_sLabelPageOf).arg(counted) + QLatin1Char(' '));
    // Only the missing rows are appended: with 3 rows and 5 sheets, pages 4 and 5 are added.
    // Existing rows and the selection stay as they are.
    for (int sheet = m_outline->count(); sheet < count; ++sheet)
        m_outline->addItem(Langresu::Text(Langresu::_sLabelPageNumber).arg(sheet + 1));
    const auto [done, total] = m_source.LayoutProgress();
    // Judged by the source, not by the timer, so an unfinished layout without an error counts as
    // running here even when the timer is stopped.
    const bool running = !m_source.Finished() && m_source.Error().isEmpty();
    m_layoutProgress->setVisible(running);
    m_stopLayout->setVisible(running);
    if (running) {
        // A total of 0 makes the range 0 to 0, which Qt shows as a busy bar without a percentage.
        m_layoutProgress->setRange(0, total);
        m_layoutProgress->setValue(done);
        m_status->setText(Langresu::Text(Langresu::_sMsgLayingOutSoFar).arg(count));
    } else if (!m_source.Error().isEmpty()) {
        m_status->setText(m_source.Error());
    } else if (m_layoutTimer && !m_layoutTimer->isActive() && !m_source.Finished()) {
        m_status->setText(Langresu::Text(Langresu::_sMsgLayoutStopped).arg(count));
    } else {
        m_status->setText(
            count == 1 ? Langresu::Text(Langresu::_sMsgSheetOne) : Langresu::Text(Langresu::_sMsgSheets).arg(count));
    }
    // A new sheet can give the sheet that was last until now a successor, so these two are set
    // again without a full ShowSheet.
    actNext->setEnabled(m_sheet + 1 < count);
    actLast->setEnabled(m_sheet + 1 < count);
}

// Runs on each timer tick. The clock is read between calls of LayOutMore, so a tick can exceed
// kSliceMs by the length of one call.
void TReportPreview::LayOutSlice()
{
    QElapsedTimer clock;
    clock.start();
    const int before = SheetCount();
    bool more = true;
    while (more && clock.elapsed() < kSliceMs)
        more = m_source.LayOutMore();
    if (!more)
        m_layoutTimer->stop();
    // The widgets are touched only when a sheet was added or the layout ended, not on every tick.
    if (SheetCount() != before || !more)
        SheetsChanged();
}

// Tells whether the background timer runs; it is false while FinishLayout does the work itself.
bool TReportPreview::LayoutRunning() const
{
    return m_layoutTimer->isActive();
}

// SheetsChanged sees an unfinished source and shows the running state, so the stopped text and the
// hiding of bar and button must come after it.
void TReportPreview::StopLayout()
{
    m_layoutTimer->stop();
    SheetsChanged();
    m_status->setText(Langresu::Text(Langresu::_sMsgLayoutStopped).arg(SheetCount()));
    m_layoutProgress->hide();
    m_stopLayout->hide();
}

bool TReportPreview::FinishLayout()
{
    if (m_source.Finished())
        return true;
    // The progress callback processes events, so a live timer could run LayOutSlice in the middle
    // of the loop below.
    m_layoutTimer->stop();
    const bool done = WithProgress(Langresu::Text(Langresu::_sMsgLayingOut), [this](const TProgressProc& progress) {
        // LayOutMore returns false both at the end and on failure; the error text tells the two
        // apart. A cancel leaves the loop early, and the sheets laid out until then are still
        // shown.
        while (m_source.LayOutMore()) {
            const auto [done, total] = m_source.LayoutProgress();
            if (!progress(done, total))
                return false;
        }
        return m_source.Error().isEmpty();
    });
    SheetsChanged();
    // A cancel leaves the source's error empty, so the user gets a message only for a real
    // failure.
    if (!done && !m_source.Error().isEmpty())
        MsgErr(m_source.Error());
    return done && m_source.Finished();
}

} // namespace lirk
