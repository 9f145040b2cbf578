// The grid the as-printed exports lay cells on: boundaries from the printed edges, merged
// spans, snapped float noise, overlaps shown in the earlier cell.
#include "host/report/SheetGrid.h"

#include <gtest/gtest.h>

using namespace lirk::report;

namespace {

// Each literal gives the four grid numbers, and joinedTo only where a cell is shown in another. It
// then holds the index of that earlier cell, and -1 means the cell stands by itself.
struct Expected {
    int row, column, rowSpan, columnSpan, joinedTo = -1;
};

// cells[i] is what rects[i] must become, so the two lists keep the same order and length. Columns
// and rows count the steps between boundaries, including steps no cell starts in.
struct GridCase {
    const char* name;
    std::vector<QRectF> rects;
    std::vector<Expected> cells;
    int columns, rows;
};

} // namespace

TEST(SheetGrid, CellsTakeTheRowsAndColumnsOfTheirPrintedEdges)
{
    // In the overlap case the vertical edges are 0, 10, 20, 40 and 50, so there are four columns:
    // the first cell spans three, the second lies in column 1 and points back to cell 0. In the
    // tolerance case 20 and 20.3 make one boundary, as do 5, 5.1 and 5.2, which leaves two columns
    // and two rows. The gap case has edges at 0, 5, 8 and 13, so the second cell starts in row 2.
    const GridCase cases[] = {
        { "summary labels each beside their amount, one line each",
            { { 211, 0, 27, 5 }, { 238, 0, 39, 5 }, { 211, 5, 27, 5 }, { 238, 5, 39, 5 }, { 211, 10, 27, 5 },
                { 238, 10, 39, 5 } },
            { { 0, 0, 1, 1 }, { 0, 1, 1, 1 }, { 1, 0, 1, 1 }, { 1, 1, 1, 1 }, { 2, 0, 1, 1 }, { 2, 1, 1, 1 } }, 2, 3 },
        { "a title over the columns below it is merged across them",
            { { 0, 0, 90, 10 }, { 0, 10, 30, 5 }, { 30, 10, 30, 5 }, { 60, 10, 30, 5 } },
            { { 0, 0, 1, 3 }, { 1, 0, 1, 1 }, { 1, 1, 1, 1 }, { 1, 2, 1, 1 } }, 3, 2 },
        { "a cell as tall as two lines beside it spans both rows",
            { { 0, 0, 20, 10 }, { 20, 0, 20, 5 }, { 20, 5, 20, 5 } },
            { { 0, 0, 2, 1 }, { 0, 1, 1, 1 }, { 1, 1, 1, 1 } }, 2, 2 },
        { "edges closer than the tolerance are one boundary: no sliver column or row",
            { { 0, 0, 20, 5 }, { 20.3, 0.2, 20, 5 }, { 0.1, 5.1, 40.2, 5 } },
            { { 0, 0, 1, 1 }, { 0, 1, 1, 1 }, { 1, 0, 1, 2 } }, 2, 2 },
        { "a cell over an earlier one is shown in it", { { 0, 0, 40, 5 }, { 10, 0, 10, 5 }, { 40, 0, 10, 5 } },
            { { 0, 0, 1, 3 }, { 0, 1, 1, 1, 0 }, { 0, 3, 1, 1 } }, 4, 1 },
        { "a gap between bands is a row of its own", { { 0, 0, 10, 5 }, { 0, 8, 10, 5 } },
            { { 0, 0, 1, 1 }, { 2, 0, 1, 1 } }, 1, 3 },
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetGridLayout grid = LayOnGrid(c.rects);
        EXPECT_EQ(grid.columnCount(), c.columns);
        EXPECT_EQ(grid.rowCount(), c.rows);
        // The loop below indexes both lists by i, so a different count has to stop the test here.
        ASSERT_EQ(grid.cells.size(), c.cells.size());
        for (size_t i = 0; i < c.cells.size(); ++i) {
            const GridCell& got = grid.cells[i];
            const Expected& want = c.cells[i];
            EXPECT_EQ(std::tuple(got.row, got.column, got.rowSpan, got.columnSpan, got.joinedTo),
                std::tuple(want.row, want.column, want.rowSpan, want.columnSpan, want.joinedTo))
                << "cell " << i;
        }
    }
}

TEST(SheetGrid, StepsHaveThePrintedSizes)
{
    // The printed edges are 10, 19 and 79 across and 20, 27 and 32 down. The 10 and 20 before the
    // first edges make no column or row.
    const SheetGridLayout grid = LayOnGrid({ { 10, 20, 9, 7 }, { 19, 20, 60, 7 }, { 10, 27, 69, 5 } });
    ASSERT_EQ(grid.columnCount(), 2);
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_DOUBLE_EQ(grid.columnWidthMm(0), 9);
    EXPECT_DOUBLE_EQ(grid.columnWidthMm(1), 60);
    EXPECT_DOUBLE_EQ(grid.rowHeightMm(0), 7);
    EXPECT_DOUBLE_EQ(grid.rowHeightMm(1), 5);
    // No rectangles give an empty grid instead of a failure.
    EXPECT_EQ(LayOnGrid({}).cells.size(), 0u);
    EXPECT_EQ(LayOnGrid({}).columnCount(), 0);
}
