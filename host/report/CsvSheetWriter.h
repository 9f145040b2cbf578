#pragma once
// Exports the detail rows of a report as CSV (UTF-8, comma separated, quoted where needed):
// a heading line from the column header or page header, then one line per printed detail
// row with its printed columns, left to right. Numbers are written plainly ("1250.5").

#include "host/LirkExport.h"
#include "host/report/SheetSink.h"

#include <QString>
#include <memory>

namespace lirk::report {

class LIRK_EXPORT CsvSheetWriter : public SheetSink {
public:
    explicit CsvSheetWriter(QString path);
    ~CsvSheetWriter() override;
    bool begin(const PageSetup& page, QString* error) override;
    bool addSheet(const Sheet& sheet, QString* error) override;
    bool finish(QString* error) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lirk::report
