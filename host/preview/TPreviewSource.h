#pragma once
// TPreviewSource: what the preview window shows and writes: a report being laid out onto
// sheets. The preview asks for more layout a slice at a time, so it shows the first sheet
// while the rest is still being laid out and never freezes; every output takes a progress
// callback that may cancel it.

#include "host/LirkExport.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;
class QPrinter;

namespace lirk::report {
struct SheetWriterKind;
} // namespace lirk::report

namespace lirk {

/// One printed text cell of a sheet, in millimetres from the sheet's top left corner.
struct LIRK_EXPORT TPreviewText {
    QRectF RectMm;
    QString Text;
};

/// Told how far a long piece of work is (done of total, total 0 when unknown); false
/// cancels it.
using TProgressProc = std::function<bool(int done, int total)>;

class LIRK_EXPORT TPreviewSource {
public:
    virtual ~TPreviewSource() = default;

    /// The paper of every sheet.
    virtual QSizeF SheetSizeMm() const = 0;
    /// Sheets laid out so far.
    virtual int SheetCount() const = 0;
    virtual bool Finished() const = 0;
    /// Lays out a slice more; false once finished or failed (then Error() tells).
    virtual bool LayOutMore() = 0;
    /// How far the layout is, as done of total (rows, say); total 0 when unknown.
    virtual std::pair<int, int> LayoutProgress() const = 0;
    virtual QString Error() const = 0;

    /// Draws one sheet with its corner at the painter's origin, dotsPerMm device pixels a
    /// millimetre.
    virtual void PaintSheet(QPainter& painter, int sheet, double dotsPerMm) const = 0;
    virtual QList<TPreviewText> Texts(int sheet) const = 0;

    /// Writes the whole report (laying out the rest first) as a file of one of the kinds in
    /// host/report/SheetWriterKinds.h. False with error when it failed or was cancelled; a
    /// cancelled output leaves no partial file (PNG, one file a sheet, keeps those written).
    virtual bool Export(
        const report::SheetWriterKind& kind, const QString& fileName, const TProgressProc& progress, QString* error)
        = 0;
    /// Prints every sheet on the printer as it is set up.
    virtual bool Print(QPrinter& printer, const TProgressProc& progress, QString* error) = 0;
};

} // namespace lirk
