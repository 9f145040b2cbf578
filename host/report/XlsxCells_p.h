#pragma once
// Writing cells to a libxlsxwriter sheet with their types: numbers under the template's
// number format, dates as date cells under its date pattern, the rest as text; a cell's
// look (bold, alignment, frame sides as borders) where the writer keeps it. Formats are
// made once per look.

#include "host/report/BandRows_p.h"

#include <QHash>
#include <string>
#include <xlsxwriter.h>

namespace lirk::report {

/// An Excel number format for a QDate pattern ("dd/MM/yyyy HH:mm" -> "dd/mm/yyyy hh:mm").
QString ExcelDatePattern(const QString& qtPattern);

class XlsxCells {
public:
    enum class Look : unsigned char { Plain, Printed, Heading };

    explicit XlsxCells(lxw_workbook* workbook)
        : m_workbook(workbook)
    {
    }
    lxw_format* formatOf(const RowCell& cell, Look look);
    /// Writes cell's value (nothing for an empty one but its format); false with *error.
    bool write(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const RowCell& cell, Look look, QString* error);
    /// The same for a cell of the data form (Look::Plain or Look::Heading: it has no look of its own).
    bool write(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const FlowCell& cell, Look look, QString* error);

private:
    struct ValueType {
        bool date = false;
        const QString* datePattern = nullptr;
        bool number = false;
        int decimals = -1;
        bool grouped = false;
    };
    lxw_format* formatOf(const ValueType& type, Look look, const RowCell* cellLook);
    bool written(lxw_error status, QString* error) const;

    lxw_workbook* m_workbook;
    QHash<quint64, lxw_format*> m_formats;
    QHash<QString, int> m_patterns;
    std::string m_text; // a text to write, ended by a nul
};

} // namespace lirk::report
