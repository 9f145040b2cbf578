#pragma once
// What the spreadsheet and CSV exports share: a sheet's texts grouped into one row per
// printed band, and the columns that the detail rows print in.

#include "host/report/DisplayList.h"

#include <optional>
#include <vector>

namespace lirk::report {

struct RowCell {
    double xMm = 0.0;
    double widthMm = 0.0;
    QString text;
    std::optional<double> number;
    int decimals = -1;
    bool grouped = false;
    bool bold = false;
};

struct BandRow {
    BandKind band = BandKind::MasterData;
    std::vector<RowCell> cells; // left to right; only cells that print text
    bool isData() const { return IsDataBand(band); }
    /// The row's texts joined, to tell a repeated page or column header from a new one.
    QString key() const;
};

/// The band prints of sheet that show any text, in printing order.
std::vector<BandRow> BandRowsOf(const Sheet& sheet);

/// Columns from the left edges of a detail row's cells; every other row's cells are put in
/// the column they start in.
class ColumnMap {
public:
    void setColumns(const BandRow& dataRow);
    bool known() const { return !m_starts.empty(); }
    int columnCount() const { return int(m_starts.size()); }
    double widthMm(int column) const { return m_widths[size_t(column)]; }
    /// The column of each cell of row (a cell that finds its column taken goes to the next free one).
    std::vector<int> place(const BandRow& row) const;

private:
    std::vector<double> m_starts;
    std::vector<double> m_widths;
};

} // namespace lirk::report
