#pragma once
// Prints sheets on a QPrinter set up by the caller (print dialog); a sheet per page.

#include "host/LirkExport.h"
#include "host/report/SheetSink.h"

#include <memory>

class QPrinter;

namespace lirk::report {

class LIRK_EXPORT PrinterSheetWriter : public SheetSink {
public:
    explicit PrinterSheetWriter(QPrinter& printer);
    ~PrinterSheetWriter() override;
    bool begin(const PageSetup& page, QString* error) override;
    bool addSheet(const Sheet& sheet, QString* error) override;
    bool finish(QString* error) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lirk::report
