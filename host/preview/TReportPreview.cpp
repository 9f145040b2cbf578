#include "host/preview/TReportPreview.h"

#include "host/preview/TSheetView.h"
#include "host/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace lirk {
namespace {

// Zoom steps of + and -, as factors of the paper's real size.
constexpr double kZoomSteps[] = { 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0 };
// Layout work per timer tick, so the window keeps answering while a long report grows.
constexpr int kSliceMs = 25;

double ScreenPixelsPerMm(const QWidget* widget)
{
    return widget->logicalDpiX() / 25.4;
}

QString KindFilter(TExportKind kind)
{
    switch (kind) {
    case TExportKind::Pdf:
        return QStringLiteral("PDF (*.pdf)");
    case TExportKind::Xlsx:
        return QStringLiteral("Spreadsheet (*.xlsx)");
    case TExportKind::Csv:
        return QStringLiteral("CSV, UTF-8 (*.csv)");
    case TExportKind::Png:
        return QStringLiteral("PNG pictures (*.png)");
    }
    return {};
}

QString KindSuffix(TExportKind kind)
{
    switch (kind) {
    case TExportKind::Pdf:
        return QStringLiteral(".pdf");
    case TExportKind::Xlsx:
        return QStringLiteral(".xlsx");
    case TExportKind::Csv:
        return QStringLiteral(".csv");
    case TExportKind::Png:
        return QStringLiteral(".png");
    }
    return {};
}

} // namespace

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
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &TReportPreview::LayOutSlice);
    // The first sheet is there before the window shows; the rest follows while it is open.
    while (m_source.SheetCount() == 0 && m_source.LayOutMore()) { }
    SheetsChanged();
    if (!m_source.Finished())
        m_layoutTimer->start();
    ShowSheet();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::BuildActions()
{
    struct ActionDesign {
        QAction** action;
        const char* name;
        const char* caption;
        QList<QKeySequence> keys;
        void (TReportPreview::*slot)();
    };
    const ActionDesign design[] = {
        { &actPrint, "actPrint", "Print...", { QKeySequence(QKeySequence::Print) }, &TReportPreview::PrintReport },
        { &actPageSetup, "actPageSetup", "Page Setup...", {}, &TReportPreview::PageSetup },
        { &actSave, "actSave", "Save As...", { QKeySequence(QKeySequence::Save) }, nullptr },
        { &actExportPdf, "actExportPdf", "Export PDF...", {}, nullptr },
        { &actExportXlsx, "actExportXlsx", "Export Spreadsheet...", {}, nullptr },
        { &actExportCsv, "actExportCsv", "Export CSV...", {}, nullptr },
        { &actSavePng, "actSavePng", "Save as PNG...", {}, nullptr },
        { &actFind, "actFind", "Find...", { QKeySequence(QKeySequence::Find) }, nullptr },
        { &actCopy, "actCopy", "Copy", { QKeySequence(QKeySequence::Copy) }, &TReportPreview::CopySelection },
        { &actFirst, "actFirst", "First Page", { QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home) },
            nullptr },
        { &actPrior, "actPrior", "Previous Page", { QKeySequence(Qt::Key_PageUp) }, nullptr },
        { &actNext, "actNext", "Next Page", { QKeySequence(Qt::Key_PageDown) }, nullptr },
        { &actLast, "actLast", "Last Page", { QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End) },
            nullptr },
        { &actZoomIn, "actZoomIn", "Zoom In",
            { QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn) },
            &TReportPreview::ZoomIn },
        { &actZoomOut, "actZoomOut", "Zoom Out", { QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut) },
            &TReportPreview::ZoomOut },
        { &actFitWidth, "actFitWidth", "Fit Width", { QKeySequence(Qt::CTRL | Qt::Key_2) }, nullptr },
        { &actFitPage, "actFitPage", "Fit Page", { QKeySequence(Qt::CTRL | Qt::Key_1) }, nullptr },
        { &actClose, "actClose", "Close", { QKeySequence(Qt::Key_Escape) }, nullptr },
    };
    for (const ActionDesign& d : design) {
        auto* action = new QAction(QString::fromLatin1(d.caption), this);
        action->setObjectName(QLatin1String(d.name));
        action->setShortcuts(d.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        if (d.slot)
            connect(action, &QAction::triggered, this, d.slot);
        *d.action = action;
    }
    connect(actSave, &QAction::triggered, this, [this] { SaveAs(TExportKind::Pdf); });
    connect(actExportPdf, &QAction::triggered, this, [this] { SaveAs(TExportKind::Pdf); });
    connect(actExportXlsx, &QAction::triggered, this, [this] { SaveAs(TExportKind::Xlsx); });
    connect(actExportCsv, &QAction::triggered, this, [this] { SaveAs(TExportKind::Csv); });
    connect(actSavePng, &QAction::triggered, this, [this] { SaveAs(TExportKind::Png); });
    connect(actFirst, &QAction::triggered, this, [this] { GoToSheet(0); });
    connect(actPrior, &QAction::triggered, this, [this] { GoToSheet(m_sheet - 1); });
    connect(actNext, &QAction::triggered, this, [this] { GoToSheet(m_sheet + 1); });
    connect(actLast, &QAction::triggered, this, [this] { GoToSheet(SheetCount() - 1); });
    connect(actFitWidth, &QAction::triggered, this, [this] { SetZoomMode(TZoomMode::FitWidth); });
    connect(actFitPage, &QAction::triggered, this, [this] { SetZoomMode(TZoomMode::FitPage); });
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
    saveButton->setDefaultAction(actSave);
    auto* saveMenu = new QMenu(saveButton);
    saveMenu->addActions({ actExportPdf, actExportXlsx, actExportCsv, actSavePng });
    saveButton->setMenu(saveMenu);
    saveButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_toolBar->addWidget(saveButton);
    m_toolBar->addSeparator();
    m_toolBar->addActions({ actFirst, actPrior });
    m_sheetBox = new QSpinBox(m_toolBar);
    m_sheetBox->setObjectName(QStringLiteral("edtSheet"));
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
    m_zoomBox->addItem(QStringLiteral("Fit Width"));
    m_zoomBox->addItem(QStringLiteral("Fit Page"));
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
    findLayout->addWidget(new QLabel(QStringLiteral("Find:"), m_findBar));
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
    m_view = new TSheetView;
    m_view->SetSource(&m_source);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    // The fits follow the room the sheet has, which is known only once the layouts ran.
    m_scroll->viewport()->installEventFilter(this);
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
    m_stopLayout->setText(QStringLiteral("Stop"));
    status->addPermanentWidget(m_stopLayout);
    layout->addWidget(status);

    connect(m_sheetBox, &QSpinBox::valueChanged, this, [this](int value) { GoToSheet(value - 1); });
    connect(m_outline, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            GoToSheet(row);
    });
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            SetZoomMode(TZoomMode::FitWidth);
        else if (index == 1)
            SetZoomMode(TZoomMode::FitPage);
        else {
            m_zoom = m_zoomBox->itemData(index).toDouble();
            SetZoomMode(TZoomMode::Factor);
        }
    });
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
    const int target = std::clamp(sheet, 0, std::max(0, SheetCount() - 1));
    if (target == m_sheet && m_view->Sheet() == target)
        return;
    m_sheet = target;
    ShowSheet();
}

void TReportPreview::ShowSheet()
{
    m_view->SetSheet(m_sheet);
    {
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

void TReportPreview::SheetsChanged()
{
    const int count = SheetCount();
    m_sheetBox->setRange(1, std::max(1, count));
    m_sheetCount->setText(
        QStringLiteral(" of %1%2 ").arg(count).arg(m_source.Finished() ? QString() : QStringLiteral("+")));
    for (int sheet = m_outline->count(); sheet < count; ++sheet)
        m_outline->addItem(QStringLiteral("Page %1").arg(sheet + 1));
    const auto [done, total] = m_source.LayoutProgress();
    const bool running = !m_source.Finished() && m_source.Error().isEmpty();
    m_layoutProgress->setVisible(running);
    m_stopLayout->setVisible(running);
    if (running) {
        m_layoutProgress->setRange(0, total);
        m_layoutProgress->setValue(done);
        m_status->setText(QStringLiteral("Laying out the report: %1 sheets so far...").arg(count));
    } else if (!m_source.Error().isEmpty()) {
        m_status->setText(m_source.Error());
    } else if (m_layoutTimer && !m_layoutTimer->isActive() && !m_source.Finished()) {
        m_status->setText(QStringLiteral("Layout stopped at %1 sheets.").arg(count));
    } else {
        m_status->setText(count == 1 ? QStringLiteral("1 sheet") : QStringLiteral("%1 sheets").arg(count));
    }
    actNext->setEnabled(m_sheet + 1 < count);
    actLast->setEnabled(m_sheet + 1 < count);
}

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
    if (SheetCount() != before || !more)
        SheetsChanged();
}

bool TReportPreview::LayoutRunning() const
{
    return m_layoutTimer->isActive();
}

void TReportPreview::StopLayout()
{
    m_layoutTimer->stop();
    SheetsChanged();
    m_status->setText(QStringLiteral("Layout stopped at %1 sheets.").arg(SheetCount()));
    m_layoutProgress->hide();
    m_stopLayout->hide();
}

bool TReportPreview::FinishLayout()
{
    if (m_source.Finished())
        return true;
    m_layoutTimer->stop();
    const bool done = WithProgress(QStringLiteral("Laying out the report..."), [this](const TProgressProc& progress) {
        while (m_source.LayOutMore()) {
            const auto [done, total] = m_source.LayoutProgress();
            if (!progress(done, total))
                return false;
        }
        return m_source.Error().isEmpty();
    });
    SheetsChanged();
    if (!done && !m_source.Error().isEmpty())
        MsgErr(m_source.Error());
    return done && m_source.Finished();
}

double TReportPreview::ZoomFactor() const
{
    return m_view->Scale() / ScreenPixelsPerMm(this);
}

void TReportPreview::SetZoomMode(TZoomMode mode)
{
    m_zoomMode = mode;
    ApplyZoom();
}

void TReportPreview::ZoomIn()
{
    const double now = ZoomFactor();
    for (double step : kZoomSteps)
        if (step > now + 1e-6) {
            m_zoom = step;
            SetZoomMode(TZoomMode::Factor);
            return;
        }
}

void TReportPreview::ZoomOut()
{
    const double now = ZoomFactor();
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < now - 1e-6) {
            m_zoom = *it;
            SetZoomMode(TZoomMode::Factor);
            return;
        }
}

void TReportPreview::ApplyZoom()
{
    const QSizeF paper = m_source.SheetSizeMm();
    const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
    double scale = ScreenPixelsPerMm(this) * m_zoom;
    if (paper.width() > 0 && paper.height() > 0) {
        if (m_zoomMode == TZoomMode::FitWidth)
            scale = room.width() / paper.width();
        else if (m_zoomMode == TZoomMode::FitPage)
            scale = std::min(room.width() / paper.width(), room.height() / paper.height());
    }
    m_view->SetScale(std::max(scale, 0.2));
    const QSignalBlocker block(m_zoomBox);
    if (m_zoomMode == TZoomMode::FitWidth)
        m_zoomBox->setCurrentIndex(0);
    else if (m_zoomMode == TZoomMode::FitPage)
        m_zoomBox->setCurrentIndex(1);
    else
        m_zoomBox->setCurrentIndex(m_zoomBox->findData(m_zoom));
}

void TReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_zoomMode != TZoomMode::Factor)
        ApplyZoom();
}

bool TReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoomMode != TZoomMode::Factor)
        ApplyZoom();
    return QDialog::eventFilter(watched, event);
}

int TReportPreview::Find(const QString& text)
{
    m_findText = text;
    m_hits.clear();
    m_currentHit = -1;
    if (!text.isEmpty()) {
        // A long report takes a while to search: the window answers, and Cancel keeps the
        // hits found so far.
        WithProgress(QStringLiteral("Finding \"%1\"...").arg(text), [&](const TProgressProc& progress) {
            const int count = SheetCount();
            for (int sheet = 0; sheet < count; ++sheet) {
                const QList<TPreviewText> texts = m_source.Texts(sheet);
                for (int cell = 0; cell < texts.size(); ++cell)
                    if (texts[cell].Text.contains(text, Qt::CaseInsensitive))
                        m_hits.append({ sheet, cell });
                if (sheet % 50 == 49 && !progress(sheet + 1, count))
                    return false;
            }
            return true;
        });
    }
    if (!m_hits.isEmpty()) {
        // The first hit from the sheet on screen on.
        m_currentHit = 0;
        for (int i = 0; i < m_hits.size(); ++i)
            if (m_hits[i].sheet >= m_sheet) {
                m_currentHit = i;
                break;
            }
    }
    ShowHit();
    return int(m_hits.size());
}

void TReportPreview::FindNext()
{
    if (m_hits.isEmpty())
        return;
    m_currentHit = (m_currentHit + 1) % int(m_hits.size());
    ShowHit();
}

void TReportPreview::FindPrevious()
{
    if (m_hits.isEmpty())
        return;
    m_currentHit = (m_currentHit - 1 + int(m_hits.size())) % int(m_hits.size());
    ShowHit();
}

void TReportPreview::ShowHit()
{
    if (m_currentHit >= 0)
        m_sheet = m_hits[m_currentHit].sheet;
    ShowSheet();
    if (m_currentHit >= 0) {
        const QList<TPreviewText> texts = m_source.Texts(m_sheet);
        const QRectF mm = texts[m_hits[m_currentHit].cell].RectMm;
        const double scale = m_view->Scale();
        m_scroll->ensureVisible(int(mm.center().x() * scale), int(mm.center().y() * scale), 40, 40);
    }
    UpdateFindLabel();
}

void TReportPreview::UpdateFindLabel()
{
    if (m_findText.isEmpty())
        m_findLabel->clear();
    else if (m_hits.isEmpty())
        m_findLabel->setText(QStringLiteral("Not found"));
    else
        m_findLabel->setText(QStringLiteral("%1 of %2").arg(m_currentHit + 1).arg(m_hits.size()));
}

void TReportPreview::CopySelection()
{
    const QString text = m_view->SelectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

QPrinter& TReportPreview::Printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QSizeF paper = m_source.SheetSizeMm();
        m_printer->setPageSize(QPageSize(paper, QPageSize::Millimeter));
        m_printer->setPageOrientation(paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        m_printer->setFullPage(true);
    }
    return *m_printer;
}

void TReportPreview::PageSetup()
{
    QPointer<QPageSetupDialog> dialog = new QPageSetupDialog(&Printer(), this);
    dialog->exec();
    delete dialog;
}

void TReportPreview::PrintReport()
{
    QPointer<QPrintDialog> dialog = new QPrintDialog(&Printer(), this);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    if (!accepted || !FinishLayout())
        return;
    QString error;
    const bool printed = WithProgress(QStringLiteral("Printing..."),
        [&](const TProgressProc& progress) { return m_source.Print(Printer(), progress, &error); });
    if (!printed && !error.isEmpty())
        MsgErr(error);
}

void TReportPreview::SaveAs(TExportKind kind)
{
    // Every kind is offered, the chosen one first; the filter picked decides the kind.
    const TExportKind kinds[] = { TExportKind::Pdf, TExportKind::Xlsx, TExportKind::Csv, TExportKind::Png };
    QStringList filters { KindFilter(kind) };
    for (TExportKind other : kinds)
        if (other != kind)
            filters << KindFilter(other);
    QString chosenFilter = filters.first();
    QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save the report"), windowTitle(), filters.join(QStringLiteral(";;")), &chosenFilter);
    if (fileName.isEmpty())
        return;
    for (TExportKind other : kinds)
        if (KindFilter(other) == chosenFilter)
            kind = other;
    // A typed suffix of another kind wins over the filter left as it was.
    for (TExportKind other : kinds)
        if (fileName.endsWith(KindSuffix(other), Qt::CaseInsensitive))
            kind = other;
    if (!fileName.endsWith(KindSuffix(kind), Qt::CaseInsensitive))
        fileName += KindSuffix(kind);
    ExportTo(kind, fileName);
}

bool TReportPreview::ExportTo(TExportKind kind, const QString& fileName)
{
    if (!FinishLayout())
        return false;
    QString error;
    const bool written = WithProgress(QStringLiteral("Writing %1...").arg(fileName),
        [&](const TProgressProc& progress) { return m_source.Export(kind, fileName, progress, &error); });
    if (!written && !error.isEmpty())
        MsgErr(error);
    if (written)
        m_status->setText(QStringLiteral("Saved to %1").arg(fileName));
    return written;
}

bool TReportPreview::WithProgress(const QString& label, const std::function<bool(const TProgressProc&)>& work)
{
    QProgressDialog progressDialog(label, QStringLiteral("Cancel"), 0, 0, this);
    progressDialog.setWindowModality(Qt::WindowModal);
    progressDialog.setMinimumDuration(400);
    bool cancelled = false;
    const TProgressProc progress = [&](int done, int total) {
        progressDialog.setMaximum(total);
        progressDialog.setValue(std::min(done, std::max(total, done)));
        QCoreApplication::processEvents();
        cancelled = progressDialog.wasCanceled();
        return !cancelled;
    };
    const bool ok = work(progress);
    return ok && !cancelled;
}

} // namespace lirk
