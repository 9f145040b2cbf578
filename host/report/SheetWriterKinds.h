#pragma once
// The kinds of file a report is written to, in one table: the preview offers them in its
// order (the first is what Save As starts with), the report shell writes them, and
// lirk-report picks one by the output's suffix (and --flat or --as-printed). A spreadsheet and a
// CSV come in both forms (SheetForm): the spreadsheet as printed by default, the CSV as data. A new kind of output is
// one entry in SheetWriterKinds.cpp.

#include "host/LirkExport.h"
#include "host/report/SheetSink.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

namespace lirk::report {

class SheetSink;

/// What a writer may use besides its file.
struct LIRK_EXPORT SheetWriterOptions {
    QString title; // the document's title, where the file keeps one
    int dotsPerInch = 150; // the resolution of pictures
};

struct LIRK_EXPORT SheetWriterKind {
    QString name; // "pdf"
    QString suffix; // ".pdf"
    QString filter; // for a file dialog: "PDF (*.pdf)"
    QString actionName; // the preview's menu entry for it: "actExportPdf"
    QString actionText; // "Export PDF..."
    /// One file a sheet, numbered from the name given ("a.png", "a-2.png", ...); a failed
    /// one's files are not taken back.
    bool filePerSheet = false;
    std::unique_ptr<SheetSink> (*create)(const QString& path, const SheetWriterOptions& options) = nullptr;
    /// As printed or the data alone; a suffix's first kind is what a file of it gets by default.
    SheetForm form = SheetForm::AsPrinted;
};

/// Every kind, in the order the preview offers them.
LIRK_EXPORT const QList<SheetWriterKind>& SheetWriterKinds();
/// The kind whose suffix the path ends in (in any case), of form when given (else the
/// suffix's first); nullptr when none.
LIRK_EXPORT const SheetWriterKind* SheetWriterKindOf(QStringView path, std::optional<SheetForm> form = std::nullopt);

} // namespace lirk::report
