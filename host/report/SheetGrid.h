#pragma once
// Cells on a spreadsheet grid taken from their printed geometry: every distinct left and
// right edge becomes a column boundary and every distinct top and bottom a row boundary, so
// what stands on separate lines on the sheet stands in separate rows, and a cell wider or
// taller than one grid step is merged over the steps it spans. Edges closer than the
// tolerance are one boundary, so float noise makes no sliver columns. Widget-free; the
// as-printed spreadsheet and CSV exports place their cells with it.

#include "host/LirkExport.h"

#include <QRectF>
#include <vector>

namespace lirk::report {

struct LIRK_EXPORT GridCell {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    /// The earlier cell this one overlaps and is shown in (its text joins that cell's); -1 when
    /// it has its own place.
    int joinedTo = -1;
};

struct LIRK_EXPORT SheetGridLayout {
    std::vector<double> columnEdgesMm; // one more than the columns, left to right
    std::vector<double> rowEdgesMm; // one more than the rows, top to bottom
    std::vector<GridCell> cells; // one per rectangle given, in their order
    int columnCount() const { return std::max(0, int(columnEdgesMm.size()) - 1); }
    int rowCount() const { return std::max(0, int(rowEdgesMm.size()) - 1); }
    double columnWidthMm(int column) const { return columnEdgesMm[size_t(column) + 1] - columnEdgesMm[size_t(column)]; }
    double rowHeightMm(int row) const { return rowEdgesMm[size_t(row) + 1] - rowEdgesMm[size_t(row)]; }
};

/// Lays rectangles (in mm) onto the grid of their edges.
LIRK_EXPORT SheetGridLayout LayOnGrid(const std::vector<QRectF>& rectsMm, double toleranceMm = 0.5);

} // namespace lirk::report
