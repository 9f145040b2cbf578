#pragma once
// Writes sheets to a PDF file through QPdfWriter, each sheet a page of its paper size.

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
