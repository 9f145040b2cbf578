#pragma once
// What the spreadsheet and CSV exports share: a sheet's texts grouped into one row per
// printed band; the report as printed on one continuous page (for the grid of SheetGrid);
// and the report as one flat table of its data rows, read from the band cells of the
// engine's flow or of sheets already laid out.

#include "host/report/BandCells.h"
#include "host/report/DisplayList.h"
#include "host/report/SheetGrid.h"

#include <QByteArray>
#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>
#include <span>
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
/// The same band prints as the flow gives them, to sink; false with *error when it refuses one.
bool GiveBandCells(const Sheet& sheet, BandCellSink& sink, QString* error);

/// Cells kept past the band they came with, their texts copied.
class KeptCells {
public:
    void assign(std::span<const FlowCell> cells);
    /// A cell of text alone.
    void addText(QByteArrayView text);
    /// A group field's value as a cell (a number, a date or its text).
    void addGroupField(const GroupField& field);
    void clear();
    std::span<const FlowCell> cells() const { return m_cells; }

private:
    void keepText(FlowCell& cell, QByteArrayView text);

    std::vector<FlowCell> m_cells;
    std::vector<QByteArray> m_texts; // as m_cells
};

/// Columns from the left edges of a detail row's cells; every other row's cells are put in
/// the column they start in.
class ColumnMap {
public:
    void setColumns(std::span<const FlowCell> dataRow);
    bool known() const { return !m_starts.empty(); }
    int columnCount() const { return int(m_starts.size()); }
    double widthMm(int column) const { return m_widths[size_t(column)]; }
    /// The column of each cell of a row, in order, to place(cell index, column) (a cell that
    /// finds its column taken goes to the next free one).
    template <typename Place> void place(std::span<const FlowCell> row, Place&& put) const
    {
        int next = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const int column = std::max(known() ? columnOf(row[i].leftMm) : int(i), next);
            put(i, column);
            next = column + 1;
        }
    }

private:
    int columnOf(double leftMm) const;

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
    /// A cell per column, null where the line has none; valid until the next call.
    using Line = std::span<const FlowCell* const>;
    using LineWriter = std::function<bool(Line)>;
    /// Reads a band print and writes the line it completes (the heading comes with the first
    /// data row). False when write is.
    bool add(const BandCells& band, const LineWriter& write);
    /// Writes the heading alone when no data row was printed.
    bool finish(const LineWriter& write);
    int columnCount() const;
    /// The printed width of a column (a group field's: the group header's, shared out).
    double widthMm(int column) const;

private:
    bool writeHeading(const LineWriter& write);

    ColumnMap m_columns;
    std::optional<KeptCells> m_heading;
    std::vector<GroupField> m_group; // the current group's fields
    KeptCells m_groupCells; // their values
    int m_groupColumns = -1; // fixed by the first data row
    double m_groupWidthMm = 0.0;
    bool m_headingWritten = false;
    std::vector<const FlowCell*> m_line; // its room kept from line to line
};

} // namespace lirk::report
