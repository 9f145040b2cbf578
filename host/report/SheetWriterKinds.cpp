/*
 * Keeps the table of output kinds and finds an entry by a path's suffix. Each entry joins the
 * texts a user sees with a function that makes the matching sink, which the caller then owns. The
 * order of the entries matters, because the lookup returns the first one that fits.
 */
#include "host/report/SheetWriterKinds.h"

#include "host/report/CsvSheetWriter.h"
#include "host/report/PdfSheetWriter.h"
#include "host/report/PngSheetWriter.h"
#include "host/report/XlsxSheetWriter.h"

namespace lirk::report {

const QList<SheetWriterKind>& SheetWriterKinds()
{
    // Built on the first call and shared from then on. It is const, so the pointers
    // SheetWriterKindOf hands out into it stay valid while the program runs.
    static const QList<SheetWriterKind> kinds {
        { QStringLiteral("pdf"), QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("actExportPdf"),
            QStringLiteral("Export PDF..."), false,
            [](const QString& path, const SheetWriterOptions& options) -> std::unique_ptr<SheetSink> {
                return std::make_unique<PdfSheetWriter>(path, options.title);
            } },
        { QStringLiteral("xlsx"), QStringLiteral(".xlsx"), QStringLiteral("Spreadsheet as printed (*.xlsx)"),
            QStringLiteral("actExportXlsx"), QStringLiteral("Export Spreadsheet (as printed)..."), false,
            [](const QString& path, const SheetWriterOptions&) -> std::unique_ptr<SheetSink> {
                return std::make_unique<XlsxSheetWriter>(path, SheetForm::AsPrinted);
            },
            SheetForm::AsPrinted },
        { QStringLiteral("xlsx-data"), QStringLiteral(".xlsx"), QStringLiteral("Spreadsheet, data table (*.xlsx)"),
            QStringLiteral("actExportXlsxData"), QStringLiteral("Export Spreadsheet (data)..."), false,
            [](const QString& path, const SheetWriterOptions&) -> std::unique_ptr<SheetSink> {
                return std::make_unique<XlsxSheetWriter>(path, SheetForm::Data);
            },
            SheetForm::Data },
        { QStringLiteral("csv"), QStringLiteral(".csv"), QStringLiteral("CSV data table, UTF-8 (*.csv)"),
            QStringLiteral("actExportCsv"), QStringLiteral("Export CSV (data)..."), false,
            [](const QString& path, const SheetWriterOptions&) -> std::unique_ptr<SheetSink> {
                return std::make_unique<CsvSheetWriter>(path, SheetForm::Data);
            },
            SheetForm::Data },
        { QStringLiteral("csv-printed"), QStringLiteral(".csv"), QStringLiteral("CSV as printed, UTF-8 (*.csv)"),
            QStringLiteral("actExportCsvPrinted"), QStringLiteral("Export CSV (as printed)..."), false,
            [](const QString& path, const SheetWriterOptions&) -> std::unique_ptr<SheetSink> {
                return std::make_unique<CsvSheetWriter>(path, SheetForm::AsPrinted);
            },
            SheetForm::AsPrinted },
        { QStringLiteral("png"), QStringLiteral(".png"), QStringLiteral("PNG pictures (*.png)"),
            QStringLiteral("actSavePng"), QStringLiteral("Save as PNG..."), true,
            [](const QString& path, const SheetWriterOptions& options) -> std::unique_ptr<SheetSink> {
                return std::make_unique<PngSheetWriter>(path, options.dotsPerInch);
            } },
    };
    return kinds;
}

// For "a.CSV" with no form the result is "csv", the data table, since it stands before
// "csv-printed"; with AsPrinted it is "csv-printed". The pdf and png entries set no form and keep
// the default AsPrinted, so "a.pdf" with Data gives nullptr.
const SheetWriterKind* SheetWriterKindOf(QStringView path, std::optional<SheetForm> form)
{
    // The suffixes include their dot, so a path that ends in "xpdf" without one matches nothing.
    for (const SheetWriterKind& kind : SheetWriterKinds())
        if (path.endsWith(kind.suffix, Qt::CaseInsensitive) && (!form || kind.form == *form))
            return &kind;
    return nullptr;
}

} // namespace lirk::report
