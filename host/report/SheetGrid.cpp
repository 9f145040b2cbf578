#include "host/report/SheetGrid.h"

#include <algorithm>
#include <numeric>

namespace lirk::report {

namespace {

// One axis: the edges sorted and gathered into boundaries, each the first edge of a run of
// edges no further than the tolerance from it.
class Axis {
public:
    Axis(std::vector<double> edges, double tolerance)
    {
        std::sort(edges.begin(), edges.end());
        for (const double edge : edges) {
            if (m_starts.empty() || edge > m_starts.back() + tolerance)
                m_starts.push_back(edge);
        }
    }
    int indexOf(double edge) const
    {
        const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), edge);
        return std::max(0, int(it - m_starts.begin()) - 1);
    }
    int count() const { return int(m_starts.size()); }
    std::vector<double> take() { return std::move(m_starts); }

private:
    std::vector<double> m_starts;
};

} // namespace

SheetGridLayout LayOnGrid(const std::vector<QRectF>& rectsMm, double toleranceMm)
{
    SheetGridLayout out;
    if (rectsMm.empty())
        return out;
    std::vector<double> xs, ys;
    xs.reserve(rectsMm.size() * 2);
    ys.reserve(rectsMm.size() * 2);
    for (const QRectF& rect : rectsMm) {
        xs.push_back(rect.left());
        xs.push_back(rect.right());
        ys.push_back(rect.top());
        ys.push_back(rect.bottom());
    }
    Axis columns(std::move(xs), toleranceMm);
    Axis rows(std::move(ys), toleranceMm);
    out.cells.resize(rectsMm.size());
    for (size_t i = 0; i < rectsMm.size(); ++i) {
        const QRectF& rect = rectsMm[i];
        GridCell& cell = out.cells[i];
        cell.column = std::min(columns.indexOf(rect.left()), columns.count() - 2);
        cell.row = std::min(rows.indexOf(rect.top()), rows.count() - 2);
        // a cell narrower or lower than the tolerance still takes one step
        cell.columnSpan = std::max(1, columns.indexOf(rect.right()) - cell.column);
        cell.rowSpan = std::max(1, rows.indexOf(rect.bottom()) - cell.row);
    }
    out.columnEdgesMm = columns.take();
    out.rowEdgesMm = rows.take();
    if (out.columnEdgesMm.size() < 2)
        out.columnEdgesMm.push_back(out.columnEdgesMm.back() + toleranceMm);
    if (out.rowEdgesMm.size() < 2)
        out.rowEdgesMm.push_back(out.rowEdgesMm.back() + toleranceMm);
    for (GridCell& cell : out.cells) {
        cell.column = std::max(0, cell.column);
        cell.row = std::max(0, cell.row);
    }

    // Overlaps: in reading order, a cell whose place an earlier one holds is shown in it.
    std::vector<int> order(rectsMm.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const GridCell &x = out.cells[size_t(a)], &y = out.cells[size_t(b)];
        return x.row != y.row ? x.row < y.row : x.column < y.column;
    });
    std::vector<int> active; // placed cells that reach down to the current row
    for (const int index : order) {
        GridCell& cell = out.cells[size_t(index)];
        std::erase_if(active, [&](int other) {
            const GridCell& o = out.cells[size_t(other)];
            return o.row + o.rowSpan <= cell.row;
        });
        for (const int other : active) {
            const GridCell& o = out.cells[size_t(other)];
            if (cell.column < o.column + o.columnSpan && o.column < cell.column + cell.columnSpan) {
                cell.joinedTo = other;
                break;
            }
        }
        if (cell.joinedTo < 0)
            active.push_back(index);
    }
    return out;
}

} // namespace lirk::report
