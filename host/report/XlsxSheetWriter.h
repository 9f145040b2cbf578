#pragma once
// Exports a report to a spreadsheet (libxlsxwriter): one row per printed band that shows
// text (title, headings, every detail row, the summary), the cells in the columns the
// detail rows print in, numbers as numbers. Page headers and column headers repeated on
// later sheets are written once.

#include "host/LirkExport.h"
#include "host/report/SheetSink.h"

#include <QString>
#include <memory>

namespace lirk::report {

class LIRK_EXPORT XlsxSheetWriter : public SheetSink {
public:
    explicit XlsxSheetWriter(QString path);
    ~XlsxSheetWriter() override;
    bool begin(const PageSetup& page, QString* error) override;
    bool addSheet(const Sheet& sheet, QString* error) override;
    bool finish(QString* error) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lirk::report
