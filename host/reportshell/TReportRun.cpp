/*
 * Turns a template and a component's data sets into sheets, on demand, and hands them to a
 * preview, a file or a printer. Create loads the template and prepares the band engine; LayOutMore
 * then moves one sheet at a time from the engine into the packed store, from which painting, text
 * lookup and output read. Export and Print both go through WriteTo, which first lays out whatever
 * is left. The template and data sets are owned here because the engine is built on them.
 */
#include "host/reportshell/TReportRun.h"

#include "host/data/TRecordSet.h"
#include "host/report/BandEngine.h"
#include "host/report/DataSets.h"
#include "host/report/RecordSetDataSource.h"
#include "host/report/SheetPainter.h"
#include "host/report/SheetWriterKinds.h"
#include "host/report/TemplateLoader.h"
#include "host/reportshell/PrinterSheetWriter.h"
#include "host/reportshell/TReportComponent.h"
#include "host/reportshell/TReportDataSet.h"

#include <QFile>
#include <QFileInfo>

namespace lirk {

TReportRun::TReportRun() = default;
// Defined here because the types held by the unique_ptr members are only declared in the header.
// Members are destroyed in reverse order, so the engine goes before the data sets and template it
// was given.
TReportRun::~TReportRun() = default;

std::unique_ptr<TReportRun> TReportRun::Create(
    const QString& templatePath, const TReportComponent& component, QString* error)
{
    report::TemplateError templateError;
    std::optional<report::ReportTemplate> loaded = report::TemplateLoader::loadFile(templatePath, &templateError);
    if (!loaded) {
        if (error)
            *error = templateError.toString();
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<TReportRun> run(new TReportRun);
    run->m_template = std::make_unique<report::ReportTemplate>(std::move(*loaded));
    run->m_dataSets = std::make_unique<report::DataSets>();
    // A report data set without a record set is left out, so the engine gets no source under its
    // name. The others are registered under their object name.
    for (const TReportDataSet* dataSet : component.DataSets())
        if (const TRecordSet* records = dataSet->DataSet())
            run->m_dataSets->add(dataSet->objectName(), std::make_shared<report::RecordSetDataSource>(*records));

    // The variables are copied now; a SetVariable on the component after this does not reach the
    // run.
    report::ReportOptions options;
    options.variables = component.Variables();
    // A named text cell of a variable's name prints the variable (the period line memPeriods).
    options.cellTexts = component.Variables();
    run->m_engine = std::make_unique<report::BandEngine>(*run->m_template, *run->m_dataSets, options);
    if (!run->m_engine->prepare()) {
        if (error)
            *error = run->m_engine->errorString();
        return nullptr;
    }
    return run;
}

QSizeF TReportRun::SheetSizeMm() const
{
    return m_template->page.paperMm;
}

int TReportRun::SheetCount() const
{
    return m_sheets.Count();
}

bool TReportRun::Finished() const
{
    return m_finished;
}

// True means one more sheet was stored. False means the end or an error, and further calls then do
// nothing. A report of three sheets returns true three times; the fourth call returns false and
// sets m_finished.
bool TReportRun::LayOutMore()
{
    if (m_finished || !m_error.isEmpty())
        return false;
    report::Sheet sheet;
    if (m_engine->nextSheet(sheet)) {
        m_sheets.Append(sheet);
        return true;
    }
    // The engine returns false both at the end and on failure; only an empty error text marks the
    // report as finished.
    m_error = m_engine->errorString();
    m_finished = m_error.isEmpty();
    return false;
}

bool TReportRun::LayOutAll()
{
    while (LayOutMore()) { }
    return m_finished;
}

std::pair<int, int> TReportRun::LayoutProgress() const
{
    // Row counts are 64-bit but the preview takes int, so larger values stop at INT_MAX instead of
    // wrapping to negative ones.
    return { int(std::min<qint64>(m_engine->rowsDone(), INT_MAX)),
        int(std::min<qint64>(m_engine->rowsTotal(), INT_MAX)) };
}

QString TReportRun::Error() const
{
    return m_error;
}

void TReportRun::PaintSheet(QPainter& painter, int sheet, double dotsPerMm) const
{
    // The store throws on an index it does not have, so a sheet that is not laid out yet is
    // skipped and nothing is painted.
    if (sheet >= 0 && sheet < SheetCount())
        report::SheetPainter::paint(painter, m_sheets.At(sheet), dotsPerMm);
}

QList<TPreviewText> TReportRun::Texts(int sheet) const
{
    QList<TPreviewText> texts;
    if (sheet < 0 || sheet >= SheetCount())
        return texts;
    // Gives texts and barcodes with their rectangles in millimetres; items with an empty text are
    // left out.
    for (const report::DisplayItem& item : m_sheets.At(sheet).items)
        if ((item.kind == report::ItemKind::Text || item.kind == report::ItemKind::Barcode) && !item.text.isEmpty())
            texts.append({ item.rectMm, item.text });
    return texts;
}

const report::Sheet& TReportRun::SheetAt(int sheet) const
{
    // No range check here: an index outside 0 to SheetCount() - 1 ends in std::out_of_range from
    // the store.
    return m_sheets.At(sheet);
}

report::DisplayList TReportRun::AllSheets() const
{
    report::DisplayList list;
    list.page = m_template->page;
    for (int sheet = 0; sheet < m_sheets.Count(); ++sheet)
        list.sheets.push_back(m_sheets.At(sheet));
    return list;
}

qint64 TReportRun::BytesHeld() const
{
    return m_sheets.BytesHeld();
}

QString TReportRun::Title() const
{
    return m_template->title.isEmpty() ? QFileInfo(m_template->fileName).completeBaseName() : m_template->title;
}

// Laying out everything first fixes the total for the progress calls, and a layout error is
// reported before the sink has been started. A report without sheets still gets begin and finish.
bool TReportRun::WriteTo(report::SheetSink& sink, const TProgressProc& progress, QString* error)
{
    if (!LayOutAll()) {
        if (error)
            *error = m_error;
        return false;
    }
    QString sinkError;
    bool ok = sink.begin(m_template->page, &sinkError);
    const int total = SheetCount();
    for (int i = 0; ok && i < total; ++i) {
        ok = sink.addSheet(m_sheets.At(i), &sinkError);
        // Called after each sheet with a count from 1, so three sheets give 1/3, 2/3 and 3/3.
        // Returning false cancels: finish is skipped, and the error is emptied so the caller can
        // tell a cancel from a failure.
        if (ok && progress && !progress(i + 1, total)) {
            if (error)
                error->clear();
            return false;
        }
    }
    ok = ok && sink.finish(&sinkError);
    if (!ok && error)
        *error = sinkError;
    return ok;
}

bool TReportRun::Export(
    const report::SheetWriterKind& kind, const QString& fileName, const TProgressProc& progress, QString* error)
{
    std::unique_ptr<report::SheetSink> sink = kind.create(fileName, { Title() });
    const bool written = WriteTo(*sink, progress, error);
    // The sink is destroyed before the file is removed, since Windows does not normally delete a
    // file that is still open.
    sink.reset();
    if (!written && !kind.filePerSheet)
        QFile::remove(fileName); // a cancelled or failed file is not left half-written
    return written;
}

bool TReportRun::Print(QPrinter& printer, const TProgressProc& progress, QString* error)
{
    report::PrinterSheetWriter sink(printer);
    return WriteTo(sink, progress, error);
}

} // namespace lirk
