// The preview window: page setup, printing, saving, and the progress of long work.
#include "host/preview/TReportPreview.h"
#include "host/preview/TReportPreview_p.h"
#include "host/preview/TSheetView.h"
#include "host/ui/Messages.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <algorithm>

namespace lirk {

namespace {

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
