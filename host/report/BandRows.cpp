#include "host/report/BandRows_p.h"

#include <algorithm>

namespace lirk::report {

QString BandRow::key() const
{
    QString out;
    for (const RowCell& cell : cells) {
        out += cell.text;
        out += QChar(0x1f);
    }
    return out;
}

std::vector<BandRow> BandRowsOf(const Sheet& sheet)
{
    std::vector<BandRow> rows;
    int current = -1;
    for (const DisplayItem& item : sheet.items) {
        if (item.kind != ItemKind::Text || item.text.isEmpty())
            continue;
        if (item.bandPrint != current || rows.empty()) {
            rows.push_back({ item.band, {} });
            current = item.bandPrint;
        }
        rows.back().cells.push_back({ item.rectMm.left(), item.rectMm.width(), item.text, item.number, item.decimals,
            item.grouped, item.font.bold });
    }
    for (BandRow& row : rows) {
        std::stable_sort(
            row.cells.begin(), row.cells.end(), [](const RowCell& a, const RowCell& b) { return a.xMm < b.xMm; });
    }
    return rows;
}

void ColumnMap::setColumns(const BandRow& dataRow)
{
    m_starts.clear();
    m_widths.clear();
    for (const RowCell& cell : dataRow.cells) {
        if (m_starts.empty() || cell.xMm > m_starts.back() + 0.01) {
            m_starts.push_back(cell.xMm);
            m_widths.push_back(cell.widthMm);
        }
    }
}

std::vector<int> ColumnMap::place(const BandRow& row) const
{
    std::vector<int> out;
    std::vector<bool> taken;
    int next = 0;
    for (const RowCell& cell : row.cells) {
        int column = int(out.size());
        if (known()) {
            const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), cell.xMm + 0.01);
            column = std::max(0, int(it - m_starts.begin()) - 1);
        }
        column = std::max(column, next);
        out.push_back(column);
        next = column + 1;
    }
    return out;
}

} // namespace lirk::report
