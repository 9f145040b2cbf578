#pragma once
// Exports a report to a spreadsheet (libxlsxwriter), in either form (SheetForm):
// - as printed: the texts on the grid of their printed edges (SheetGrid), so each stands in
//   the row and column it prints in and a label beside its value; cells that span several
//   steps are merged, column widths and row heights follow the printed sizes, frames become
//   borders, bold and alignment carry over. Page footers are left out, and page and column
//   headers repeated on later sheets written once. The whole report is kept until finish(),
//   for the grid is made from every cell's edges.
// - data: one flat table to analyse (BandRows_p.h, DataTable), its heading bold, frozen and
//   filtered, written row by row as the sheets come.
// Either way numbers are numbers under the template's format, dates and date-times date
// cells under its date pattern, empty values empty cells.

#include "host/LirkExport.h"
#include "host/report/SheetSink.h"

#include <QString>
#include <memory>

namespace lirk::report {

class LIRK_EXPORT XlsxSheetWriter : public SheetSink {
public:
    explicit XlsxSheetWriter(QString path, SheetForm form = SheetForm::AsPrinted);
    ~XlsxSheetWriter() override;
    bool begin(const PageSetup& page, QString* error) override;
    bool addSheet(const Sheet& sheet, QString* error) override;
    bool finish(QString* error) override;
    BandCellSink* cellSink() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lirk::report
