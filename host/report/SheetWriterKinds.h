#pragma once
// The kinds of file a report is written to, in one table: the preview offers them in its
// order (the first is what Save As starts with), the report shell writes them, and
// lirk-report picks one by the output's suffix. A new kind of output is one entry in
// SheetWriterKinds.cpp.

#include "host/LirkExport.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <memory>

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
};

/// Every kind, in the order the preview offers them.
LIRK_EXPORT const QList<SheetWriterKind>& SheetWriterKinds();
/// The kind whose suffix the path ends in (in any case); nullptr when none.
LIRK_EXPORT const SheetWriterKind* SheetWriterKindOf(QStringView path);

} // namespace lirk::report
