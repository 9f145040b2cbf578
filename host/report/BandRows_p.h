#pragma once
// What the spreadsheet and CSV exports share: a sheet's texts grouped into one row per
// printed band; the report as printed on one continuous page (for the grid of SheetGrid);
// and the report as one flat table of its data rows.

#include "host/report/DisplayList.h"
#include "host/report/SheetGrid.h"

#include <QSet>
#include <optional>
#include <vector>

namespace lirk::report {

/// One text as an export writes it: its value with its type, its place and its look.
struct RowCell {
    QRectF rectMm;
    QString text; // as printed
    std::optional<double> number;
    int decimals = -1;
    bool grouped = false;
    QDateTime date; // valid for a date or date-time value
    bool dateHasTime = false;
    QString datePattern;
    bool bold = false;
    bool italic = false;
    int alignment = 0;
    FrameSides frame = FrameNone;
    bool wordWrap = false;
    bool isEmpty() const { return text.isEmpty() && !number && !date.isValid(); }
};

RowCell CellOf(const DisplayItem& item);
/// A group field's value as a cell (a number, a date or its text).
RowCell CellOf(const GroupField& field);

struct BandRow {
    BandKind band = BandKind::MasterData;
    std::vector<RowCell> cells; // left to right
    std::vector<GroupField> groupFields; // of a group header
    bool isData() const { return IsDataBand(band); }
    /// The row's texts joined, to tell a repeated page or column header from a new one.
    QString key() const;
};

/// The band prints of sheet that hold text items (empty texts kept: they keep their column),
/// in printing order.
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

/// The report as printed, its sheets one below the other as one page: the title, the headings
/// once (a page or column header repeated on a later sheet is left out), every band, the
/// summary; no page footers. Kept whole, for the grid is made from every cell's edges.
class PrintedCells {
public:
    void addSheet(const Sheet& sheet);
    const std::vector<RowCell>& cells() const { return m_cells; }
    /// The cells, each one that overlaps an earlier (GridCell::joinedTo) joining its text to it.
    std::vector<RowCell> take(const SheetGridLayout& grid);
    SheetGridLayout layout() const;

private:
    std::vector<RowCell> m_cells;
    QSet<QString> m_headers;
    double m_bottomMm = 0.0;
};

/// The report as one table to analyse: a heading line, then one line per data row in the
/// columns the data rows print in, the fields of the row's group (from its group header)
/// first; no title, no group footers, no totals.
class DataTable {
public:
    using Line = std::vector<RowCell>;
    /// The lines sheet completes; the heading comes with the first data row.
    std::vector<Line> addSheet(const Sheet& sheet);
    /// The heading alone when no data row was printed.
    std::vector<Line> finish();
    int columnCount() const;
    /// The printed width of a column (a group field's: the group header's, shared out).
    double widthMm(int column) const;

private:
    Line lineOf(BandRow&& row) const;
    Line headingLine() const;

    ColumnMap m_columns;
    std::optional<BandRow> m_heading;
    std::vector<GroupField> m_group; // the current group's fields
    int m_groupColumns = -1; // fixed by the first data row
    double m_groupWidthMm = 0.0;
    bool m_headingWritten = false;
};

} // namespace lirk::report
