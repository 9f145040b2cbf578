#pragma once
// Writes sheets to a PDF file, each sheet a page of its paper size. The file is written by our
// own PDF writer, not by QPainter: every text is one text operator with its glyphs in the
// embedded subset of its font (so a reader copies and searches it), frames and lines are
// paths, barcodes filled rectangles, pictures images drawn from one copy wherever they recur.
// Glyphs are shaped and placed exactly as SheetPainter places them for the other outputs.

#include "host/LirkExport.h"
#include "host/report/SheetSink.h"

#include <QString>
#include <memory>

namespace lirk::report {

class LIRK_EXPORT PdfSheetWriter : public SheetSink {
public:
    explicit PdfSheetWriter(QString path, QString title = {});
    ~PdfSheetWriter() override;
    bool begin(const PageSetup& page, QString* error) override;
    bool addSheet(const Sheet& sheet, QString* error) override;
    bool finish(QString* error) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lirk::report
