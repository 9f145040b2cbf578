/*
 * Runs one report from template name to result: it checks the name, finds the template file, fills
 * the component and the signature set, has a TReportRun made from them, and then writes a PDF,
 * calls the preview hook or opens the preview window. The period lines collected by the Add calls
 * are passed on as memPeriods when ShowReport starts, so they must be set before it. The component
 * holds the run only while ShowReport is active. An output folder takes precedence over a hook,
 * and a hook over the window.
 */
#include "host/reportshell/TOrvanReport.h"

#include "host/data/TRecordSet.h"
#include "host/preview/TReportPreview.h"
#include "host/report/SheetWriterKinds.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportRun.h"
#include "host/reportshell/TSignatureSlots.h"
#include "host/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QTextStream>

namespace lirk {

TOrvanReport OrvanReport;

namespace {

// Uses the default locale's month names, so the same date may read differently on another machine.
// An invalid date gives an empty text.
QString DateText(const QDate& date)
{
    return QLocale().toString(date, QStringLiteral("dd MMM yyyy"));
}

} // namespace

// Call this before setting the period of another report: the Add calls append, and the shell is
// shared by the whole process, so earlier lines would be printed again.
void TOrvanReport::ClearStrParams()
{
    m_periods.clear();
}

// Adds a line such as "Period: 01 Mar 2024 - 31 Mar 2024". Both dates are filled in by one arg
// call, so neither text is searched for place markers.
void TOrvanReport::AddDateRangePeriods(const QDate& start, const QDate& end)
{
    m_periods.append(QStringLiteral("Period: %1 - %2").arg(DateText(start), DateText(end)));
}

void TOrvanReport::AddMonthPeriods(int year, const QString& month)
{
    m_periods.append(QStringLiteral("Period: %1 %2").arg(month).arg(year));
}

void TOrvanReport::AddYearPeriods(int year)
{
    m_periods.append(QStringLiteral("Period: %1").arg(year));
}

// Joins the lines in the order they were added, one printed line for each Add call.
QString TOrvanReport::Periods() const
{
    return m_periods.join(QLatin1Char('\n'));
}

QString TOrvanReport::TemplateFolder() const
{
    if (!m_templateFolder.isEmpty())
        return m_templateFolder;
    // Relative to the program, so that an installed tree may be moved: beside it in a
    // build tree, in ../share/lirk/reports once installed.
    const QDir programs(QCoreApplication::applicationDirPath());
    const QString beside = programs.filePath(QStringLiteral("reports"));
    if (QFileInfo(beside).isDir())
        return beside;
    // With the programs in /opt/x/bin this gives /opt/x/share/lirk/reports. The folder is not
    // checked here; if it is absent, ShowReport fails when it looks for the template file.
    return QDir::cleanPath(programs.filePath(QStringLiteral("../share/lirk/reports")));
}

void TOrvanReport::SetTemplateFolder(const QString& folder)
{
    m_templateFolder = folder;
}

QString TOrvanReport::OutputFolder() const
{
    return m_outputFolder;
}

void TOrvanReport::SetOutputFolder(const QString& folder)
{
    m_outputFolder = folder;
}

QString TOrvanReport::LastOutputFile() const
{
    return m_lastOutputFile;
}

QString TOrvanReport::LastError() const
{
    return m_lastError;
}

void TOrvanReport::SetPreviewHook(TPreviewHook hook)
{
    m_previewHook = std::move(hook);
}

bool TOrvanReport::ShowReport(
    TReportComponent* report, const QString& templateName, TRecordSet* authSet, TRecordSet* signSet)
{
    // Cleared first, so that after any outcome both values belong to this call and not to an
    // earlier report.
    m_lastOutputFile.clear();
    m_lastError.clear();
    const auto fail = [this](const QString& reason) {
        m_lastError = reason;
        MsgErr(reason);
        return false;
    };
    if (!report)
        return fail(QStringLiteral("There is no report to show."));
    // Only a plain file name: a name with a folder in it must not read outside the templates.
    if (templateName.isEmpty() || QFileInfo(templateName).fileName() != templateName)
        return fail(QStringLiteral("\"%1\" is not a template name.").arg(templateName));
    const QString path = QDir(TemplateFolder()).filePath(templateName);
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("The report template %1 was not found.").arg(QDir::toNativeSeparators(path)));
    report->SetFileName(path);
    // A run left from before is dropped now, so a failure further down leaves the component with
    // no prepared report.
    report->SetPreparedReport(nullptr);
    report->SetVariable(QStringLiteral("memPeriods"), Periods());
    // Must come before the run is made, since the run reads the record sets. With only one of the
    // two sets given, the signatures are left as they are.
    if (authSet && signSet && !TSignatureSlots::Fill(*authSet, *signSet))
        return fail(QStringLiteral("The signatures could not be prepared: %1").arg(signSet->LastError()));
    QString error;
    std::shared_ptr<TReportRun> run = TReportRun::Create(path, *report, &error);
    if (!run)
        return fail(QStringLiteral("The report cannot be made: %1").arg(error));
    // The component shares ownership with the local run, which keeps the sheets alive until this
    // function returns. No sheet is laid out yet at this point.
    report->SetPreparedReport(run);
    // A long report's sheets are not held once it is shown or written.
    const QPointer<TReportComponent> component(report);
    // Runs on every return below. The preview handles events while it is open, so the component
    // may be gone by then; the QPointer is null in that case.
    const auto release = qScopeGuard([&] {
        if (component)
            component->SetPreparedReport(nullptr);
    });

    if (!m_outputFolder.isEmpty()) {
        const QString file = NextOutputFile(QFileInfo(templateName).completeBaseName());
        // The parameter named report does not hide the namespace, because a name before :: is
        // looked up only among namespaces and types. The empty progress function means the export
        // cannot be cancelled.
        if (!run->Export(*report::SheetWriterKindOf(file), file, {}, &error))
            return fail(
                QStringLiteral("The report could not be written to %1: %2").arg(QDir::toNativeSeparators(file), error));
        m_lastOutputFile = file;
        QTextStream(stderr) << "report written to " << QDir::toNativeSeparators(file) << Qt::endl;
        return true;
    }
    if (m_previewHook) {
        // The hook runs while PreparedReport() is set, but has to call LayOutAll or LayOutMore
        // itself before it finds any sheets.
        m_previewHook(*report);
        return true;
    }
    // The parent window may be destroyed while the preview is open and would take the preview with
    // it. The QPointer then turns null and the delete below does nothing; switching off
    // WA_DeleteOnClose leaves that delete as the normal end.
    QPointer<TReportPreview> preview = new TReportPreview(*run, run->Title(), QApplication::activeWindow());
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    preview->exec();
    delete preview;
    return true;
}

QString TOrvanReport::NextOutputFile(const QString& baseName)
{
    // Never over an earlier report of this or another run.
    QString file;
    // The counter is shared by all templates and not reset with the folder: grn-1.pdf may be
    // followed by inv-2.pdf. Numbers whose file exists are skipped.
    do
        file = QDir(m_outputFolder).filePath(QStringLiteral("%1-%2.pdf").arg(baseName).arg(++m_outputCount));
    while (QFileInfo::exists(file));
    return file;
}

} // namespace lirk
