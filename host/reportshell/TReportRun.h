#pragma once
// TReportRun: one report being made from a template and a screen's report component: the
// band engine over the component's data sets, the sheets laid out so far, and the outputs.
// It is what the preview shows (a TPreviewSource) and what the report shell writes
// unattended. The record sets must stay as they are while the run lives.

#include "host/LirkExport.h"
#include "host/preview/TPreviewSource.h"
#include "host/report/DisplayList.h"
#include "host/reportshell/TSheetStore_p.h"

#include <QHash>
#include <memory>

namespace lirk {

class TReportComponent;

namespace report {
class BandEngine;
class DataSets;
class SheetSink;
struct ReportTemplate;
} // namespace report

class LIRK_EXPORT TReportRun : public TPreviewSource {
public:
    /// Reads the template file; nothing when it cannot be read or is wrong (*error names the
    /// file, the line and what is wrong).
    static std::unique_ptr<TReportRun> Create(
        const QString& templatePath, const TReportComponent& component, QString* error);
    ~TReportRun() override;

    QSizeF SheetSizeMm() const override;
    int SheetCount() const override;
    bool Finished() const override;
    bool LayOutMore() override;
    std::pair<int, int> LayoutProgress() const override;
    QString Error() const override;
    void PaintSheet(QPainter& painter, int sheet, double dotsPerMm) const override;
    QList<TPreviewText> Texts(int sheet) const override;
    bool Export(const report::SheetWriterKind& kind, const QString& fileName, const TProgressProc& progress,
        QString* error) override;
    bool Print(QPrinter& printer, const TProgressProc& progress, QString* error) override;

    /// Lays out every sheet left; false on a layout error.
    bool LayOutAll();
    /// One sheet laid out; valid until the next call that reads a sheet.
    const report::Sheet& SheetAt(int sheet) const;
    /// Every sheet laid out so far, unpacked (for a look at a whole report; a long one is
    /// better read a sheet at a time).
    report::DisplayList AllSheets() const;
    /// Bytes the laid-out sheets take while the run holds them.
    qint64 BytesHeld() const;
    QString Title() const;

private:
    TReportRun();
    bool WriteTo(report::SheetSink& sink, const TProgressProc& progress, QString* error);

    std::unique_ptr<report::ReportTemplate> m_template;
    std::unique_ptr<report::DataSets> m_dataSets;
    std::unique_ptr<report::BandEngine> m_engine;
    TSheetStore m_sheets;
    bool m_finished = false;
    QString m_error;
};

} // namespace lirk
