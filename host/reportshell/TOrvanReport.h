#pragma once
// TOrvanReport: the host's report shell (the process has one, OrvanReport). A screen hands
// it its report component and a template name; the shell finds the template in the
// template folder, loads it into the component, fills the signature set from the
// authorization rows, lays the report out and shows the preview, returning once the
// preview has closed. With an output folder set (the shell's --report-out DIR) it writes
// the report to a PDF file there instead, and says where on the error output.
//
// The printed period line (the template's variable "memPeriods") is set beforehand with
// ClearStrParams and one of the Add...Periods calls.

#include "host/LirkExport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace lirk {

class TRecordSet;
class TReportComponent;

class LIRK_EXPORT TOrvanReport {
public:
    /// Loads templateName (a file name such as "grn.fr3", looked up in TemplateFolder())
    /// into report, fills signSet from authSet when both are given (see TSignatureSlots),
    /// sets "memPeriods" and previews the report; returns once the preview is closed.
    /// False, with the reason shown to the user and kept in LastError(), when the template
    /// cannot be found or read or the report cannot be laid out or written.
    bool ShowReport(TReportComponent* report, const QString& templateName, TRecordSet* authSet = nullptr,
        TRecordSet* signSet = nullptr);

    // --- the printed period -----------------------------------------------------------------
    void ClearStrParams();
    void AddDateRangePeriods(const QDate& start, const QDate& end);
    /// month is the month's name as the screen shows it.
    void AddMonthPeriods(int year, const QString& month);
    void AddYearPeriods(int year);
    /// The period line the report prints, empty after ClearStrParams.
    QString Periods() const;

    // --- where templates come from and where unattended output goes ---------------------------
    /// The folder templates are read from: the one set, else "reports" beside the programs,
    /// else the source tree's reports folder (a build run from its build directory).
    QString TemplateFolder() const;
    /// Empty returns to the default.
    void SetTemplateFolder(const QString& folder);
    /// When not empty, ShowReport writes "<template base name>-<n>.pdf" there instead of
    /// previewing.
    QString OutputFolder() const;
    void SetOutputFolder(const QString& folder);
    /// The file the last ShowReport wrote into the output folder; empty when it previewed.
    QString LastOutputFile() const;
    QString LastError() const;

    /// Replaces the preview (tests look at the laid-out report instead of a window); an
    /// empty function returns to the preview window.
    using TPreviewHook = std::function<void(TReportComponent& report)>;
    void SetPreviewHook(TPreviewHook hook);

private:
    QString NextOutputFile(const QString& baseName);

    QStringList m_periods;
    QString m_templateFolder;
    QString m_outputFolder;
    QString m_lastOutputFile;
    QString m_lastError;
    TPreviewHook m_previewHook;
    int m_outputCount = 0;
};

/// The process's report shell.
extern LIRK_EXPORT TOrvanReport OrvanReport;

} // namespace lirk
