#pragma once
// Exports a report as CSV (UTF-8, comma separated, quoted where needed), in either form
// (SheetForm):
// - data (the default): one flat table (BandRows_p.h, DataTable): a heading line from the
//   column or page header, then one line per printed data row, the fields of its group
//   first, so every line carries its group;
// - as printed: one line per row of the printed grid (SheetGrid) that holds a value, a
//   merged cell's value in its first column.
// Numbers are written plainly with their printed decimals ("1250.50"), dates as ISO dates
// ("2027-03-01", "2027-03-01 14:30:00") that spreadsheets read as dates; a text that a
// spreadsheet would run as a formula gets a leading "'".

#include "host/LirkExport.h"
#include "host/report/SheetSink.h"

#include <QString>
#include <memory>

namespace lirk::report {

class LIRK_EXPORT CsvSheetWriter : public SheetSink {
public:
    explicit CsvSheetWriter(QString path, SheetForm form = SheetForm::Data);
    ~CsvSheetWriter() override;
    bool begin(const PageSetup& page, QString* error) override;
    bool addSheet(const Sheet& sheet, QString* error) override;
    bool finish(QString* error) override;
    BandCellSink* cellSink() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lirk::report
