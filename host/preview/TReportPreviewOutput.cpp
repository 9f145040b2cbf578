// The preview window: page setup, printing, saving, and the progress of long work.
#include "host/lang/Langresu.h"
#include "host/preview/TReportPreview.h"
#include "host/preview/TReportPreview_p.h"
#include "host/preview/TSheetView.h"
#include "host/report/SheetWriterKinds.h"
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

// Creates the printer on first use with the report's paper and then keeps it, so what the user
// picks in page setup still holds when printing.
QPrinter& TReportPreview::Printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QSizeF paper = m_source.SheetSizeMm();
        m_printer->setPageSize(QPageSize(paper, QPageSize::Millimeter));
        m_printer->setPageOrientation(paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        // Full page mode puts the origin at the corner of the paper, not of the printable area.
        m_printer->setFullPage(true);
    }
    return *m_printer;
}

void TReportPreview::PageSetup()
{
    // The dialog runs its own event loop, in which it could be destroyed along with its parent.
    // QPointer then turns null, and deleting null does nothing.
    QPointer<QPageSetupDialog> dialog = new QPageSetupDialog(&Printer(), this);
    dialog->exec();
    delete dialog;
}

void TReportPreview::PrintReport()
{
    QPointer<QPrintDialog> dialog = new QPrintDialog(&Printer(), this);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    // The rest is laid out only after the user accepts the dialog. FinishLayout reports its own
    // failures, so nothing is said here.
    if (!accepted || !FinishLayout())
        return;
    QString error;
    const bool printed = WithProgress(QStringLiteral("Printing..."),
        [&](const TProgressProc& progress) { return m_source.Print(Printer(), progress, &error); });
    if (!printed && !error.isEmpty())
        MsgErr(error);
}

void TReportPreview::SaveAs(const report::SheetWriterKind& offered)
{
    // Every kind is offered, the given one first; the filter picked decides the kind.
    const QList<report::SheetWriterKind>& kinds = report::SheetWriterKinds();
    QStringList filters { offered.filter };
    for (const report::SheetWriterKind& other : kinds)
        if (other.name != offered.name)
            filters << other.filter;
    QString chosenFilter = filters.first();
    QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save the report"), windowTitle(), filters.join(QStringLiteral(";;")), &chosenFilter);
    if (fileName.isEmpty())
        return;
    // The dialog hands back only the filter's text, so the kind is looked up by it. If nothing
    // matches, the offered kind stays.
    const report::SheetWriterKind* kind = &offered;
    for (const report::SheetWriterKind& other : kinds)
        if (other.filter == chosenFilter)
            kind = &other;
    // A typed suffix of another kind wins over the filter left as it was; a suffix that the
    // chosen kind shares (an .xlsx as printed or as data) keeps the chosen form.
    if (!fileName.endsWith(kind->suffix, Qt::CaseInsensitive)) {
        if (const report::SheetWriterKind* typed = report::SheetWriterKindOf(fileName))
            kind = typed;
        else
            fileName += kind->suffix;
    }
    ExportTo(*kind, fileName);
}

bool TReportPreview::ExportTo(const report::SheetWriterKind& kind, const QString& fileName)
{
    // Layout gets its own progress dialog first, so the one for writing covers only the output.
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

// Runs work on this thread and gives it a callback that updates the dialog. The window answers
// only while work keeps calling it, and work must stop once it returns false.
bool TReportPreview::WithProgress(const QString& label, const std::function<bool(const TProgressProc&)>& work)
{
    QProgressDialog progressDialog(label, Langresu::Text(Langresu::_sLabelCancel), 0, 0, this);
    progressDialog.setWindowModality(Qt::WindowModal);
    // Work expected to be done within 400 ms shows no dialog.
    progressDialog.setMinimumDuration(400);
    bool cancelled = false;
    const TProgressProc progress = [&](int done, int total) {
        progressDialog.setMaximum(total);
        progressDialog.setValue(std::min(done, std::max(total, done)));
        // Lets a click on Cancel arrive before wasCanceled is read.
        QCoreApplication::processEvents();
        cancelled = progressDialog.wasCanceled();
        return !cancelled;
    };
    const bool ok = work(progress);
    // A cancel counts as failure even if work ignored it and returned true.
    return ok && !cancelled;
}

} // namespace lirk
