#include "host/report/SheetWriterKinds.h"

#include "host/report/CsvSheetWriter.h"
#include "host/report/PdfSheetWriter.h"
#include "host/report/PngSheetWriter.h"
#include "host/report/XlsxSheetWriter.h"

namespace lirk::report {

const QList<SheetWriterKind>& SheetWriterKinds()
{
    static const QList<SheetWriterKind> kinds {
        { QStringLiteral("pdf"), QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("actExportPdf"),
            QStringLiteral("Export PDF..."), false,
            [](const QString& path, const SheetWriterOptions& options) -> std::unique_ptr<SheetSink> {
                return std::make_unique<PdfSheetWriter>(path, options.title);
            } },
        { QStringLiteral("xlsx"), QStringLiteral(".xlsx"), QStringLiteral("Spreadsheet (*.xlsx)"),
            QStringLiteral("actExportXlsx"), QStringLiteral("Export Spreadsheet..."), false,
            [](const QString& path, const SheetWriterOptions&) -> std::unique_ptr<SheetSink> {
                return std::make_unique<XlsxSheetWriter>(path);
            } },
        { QStringLiteral("csv"), QStringLiteral(".csv"), QStringLiteral("CSV, UTF-8 (*.csv)"),
            QStringLiteral("actExportCsv"), QStringLiteral("Export CSV..."), false,
            [](const QString& path, const SheetWriterOptions&) -> std::unique_ptr<SheetSink> {
                return std::make_unique<CsvSheetWriter>(path);
            } },
        { QStringLiteral("png"), QStringLiteral(".png"), QStringLiteral("PNG pictures (*.png)"),
            QStringLiteral("actSavePng"), QStringLiteral("Save as PNG..."), true,
            [](const QString& path, const SheetWriterOptions& options) -> std::unique_ptr<SheetSink> {
                return std::make_unique<PngSheetWriter>(path, options.dotsPerInch);
            } },
    };
    return kinds;
}

const SheetWriterKind* SheetWriterKindOf(QStringView path)
{
    for (const SheetWriterKind& kind : SheetWriterKinds())
        if (path.endsWith(kind.suffix, Qt::CaseInsensitive))
            return &kind;
    return nullptr;
}

} // namespace lirk::report
