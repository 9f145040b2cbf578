#include "host/report/BandRows_p.h"
#include "host/report/CellFormat_p.h"

#include <algorithm>

namespace lirk::report {

RowCell CellOf(const DisplayItem& item)
{
    RowCell cell;
    cell.rectMm = item.rectMm;
    cell.text = item.text;
    cell.number = item.number;
    cell.decimals = item.decimals;
    cell.grouped = item.grouped;
    cell.date = item.date;
    cell.dateHasTime = item.dateHasTime;
    cell.datePattern = item.datePattern;
    cell.bold = item.font.bold;
    cell.italic = item.font.italic;
    cell.alignment = item.alignment;
    cell.frame = item.frame;
    cell.wordWrap = item.wordWrap;
    return cell;
}

RowCell CellOf(const GroupField& field)
{
    RowCell cell;
    cell.text = field.text;
    if (IsNumber(field.value)) {
        const NumberFormat format = ParseNumberFormat(field.format);
        cell.number = field.value.toDouble();
        cell.decimals = format.decimals;
        cell.grouped = format.grouped;
    } else if (field.value.typeId() == QMetaType::QDate || field.value.typeId() == QMetaType::QDateTime) {
        cell.dateHasTime = field.value.typeId() == QMetaType::QDateTime;
        cell.date = cell.dateHasTime ? field.value.toDateTime() : field.value.toDate().startOfDay(Qt::UTC);
        cell.datePattern = DatePattern(field.value, field.format);
    }
    return cell;
}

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
        if (item.kind != ItemKind::Text)
            continue;
        if (item.bandPrint != current || rows.empty()) {
            rows.push_back({ item.band, {}, {} });
            current = item.bandPrint;
        }
        rows.back().cells.push_back(CellOf(item));
        rows.back().groupFields.insert(rows.back().groupFields.end(), item.groupFields.begin(), item.groupFields.end());
    }
    const auto leftOf = [](const RowCell& a, const RowCell& b) { return a.rectMm.left() < b.rectMm.left(); };
    for (BandRow& row : rows) {
        if (!std::is_sorted(row.cells.begin(), row.cells.end(), leftOf))
            std::stable_sort(row.cells.begin(), row.cells.end(), leftOf);
    }
    return rows;
}

void ColumnMap::setColumns(const BandRow& dataRow)
{
    m_starts.clear();
    m_widths.clear();
    for (const RowCell& cell : dataRow.cells) {
        if (m_starts.empty() || cell.rectMm.left() > m_starts.back() + 0.01) {
            m_starts.push_back(cell.rectMm.left());
            m_widths.push_back(cell.rectMm.width());
        }
    }
}

std::vector<int> ColumnMap::place(const BandRow& row) const
{
    std::vector<int> out;
    int next = 0;
    for (const RowCell& cell : row.cells) {
        int column = int(out.size());
        if (known()) {
            const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), cell.rectMm.left() + 0.01);
            column = std::max(0, int(it - m_starts.begin()) - 1);
        }
        column = std::max(column, next);
        out.push_back(column);
        next = column + 1;
    }
    return out;
}

void PrintedCells::addSheet(const Sheet& sheet)
{
    const size_t first = m_cells.size();
    double top = std::numeric_limits<double>::max();
    for (BandRow& row : BandRowsOf(sheet)) {
        if (row.band == BandKind::PageFooter)
            continue;
        if (row.band == BandKind::PageHeader || row.band == BandKind::ColumnHeader) {
            const QString key = row.key();
            if (m_headers.contains(key))
                continue;
            m_headers.insert(key);
        }
        for (RowCell& cell : row.cells) {
            top = std::min(top, cell.rectMm.top());
            m_cells.push_back(std::move(cell));
        }
    }
    // the sheet's cells follow the last sheet's, without the margins and the footer between
    double bottom = m_bottomMm;
    for (size_t i = first; i < m_cells.size(); ++i) {
        m_cells[i].rectMm.translate(0.0, m_bottomMm - top);
        bottom = std::max(bottom, m_cells[i].rectMm.bottom());
    }
    m_bottomMm = bottom;
}

SheetGridLayout PrintedCells::layout() const
{
    std::vector<QRectF> rects;
    rects.reserve(m_cells.size());
    for (const RowCell& cell : m_cells)
        rects.push_back(cell.rectMm);
    return LayOnGrid(rects);
}

std::vector<RowCell> PrintedCells::take(const SheetGridLayout& grid)
{
    std::vector<RowCell> all = std::exchange(m_cells, {});
    for (size_t i = 0; i < all.size() && i < grid.cells.size(); ++i) {
        const int owner = grid.cells[i].joinedTo;
        if (owner < 0 || all[i].text.isEmpty())
            continue;
        RowCell& into = all[size_t(owner)];
        into.text = into.text.isEmpty() ? all[i].text : into.text + u' ' + all[i].text;
        into.number.reset();
        into.date = {};
    }
    return all;
}

std::vector<DataTable::Line> DataTable::addSheet(const Sheet& sheet)
{
    std::vector<Line> lines;
    for (BandRow& row : BandRowsOf(sheet)) {
        if (row.band == BandKind::ColumnHeader || row.band == BandKind::PageHeader) {
            if (!m_columns.known())
                m_heading = row;
            continue;
        }
        if (row.band == BandKind::GroupHeader) {
            m_group = row.groupFields;
            for (const RowCell& cell : row.cells)
                m_groupWidthMm = std::max(m_groupWidthMm, cell.rectMm.width());
            continue;
        }
        if (!row.isData())
            continue;
        if (!m_columns.known()) {
            m_columns.setColumns(row);
            m_groupColumns = int(m_group.size());
            m_headingWritten = true;
            lines.push_back(headingLine());
        }
        lines.push_back(lineOf(std::move(row)));
    }
    return lines;
}

std::vector<DataTable::Line> DataTable::finish()
{
    if (m_headingWritten || !m_heading)
        return {};
    m_columns.setColumns(*m_heading);
    m_groupColumns = 0;
    m_headingWritten = true;
    return { headingLine() };
}

int DataTable::columnCount() const
{
    return std::max(0, m_groupColumns) + m_columns.columnCount();
}

double DataTable::widthMm(int column) const
{
    const int groups = std::max(0, m_groupColumns);
    if (column < groups)
        return std::clamp(m_groupWidthMm / groups, 15.0, 40.0);
    return m_columns.widthMm(column - groups);
}

DataTable::Line DataTable::headingLine() const
{
    Line line(static_cast<size_t>(columnCount()));
    for (int i = 0; i < m_groupColumns && i < int(m_group.size()); ++i)
        line[size_t(i)].text = m_group[size_t(i)].label;
    if (m_heading) {
        const std::vector<int> places = m_columns.place(*m_heading);
        for (size_t i = 0; i < m_heading->cells.size(); ++i) {
            const size_t column = size_t(std::max(0, m_groupColumns) + places[i]);
            if (column >= line.size())
                line.resize(column + 1);
            line[column].text = m_heading->cells[i].text;
        }
    }
    return line;
}

DataTable::Line DataTable::lineOf(BandRow&& row) const
{
    const int groups = std::max(0, m_groupColumns);
    Line line(static_cast<size_t>(columnCount()));
    for (int i = 0; i < groups && i < int(m_group.size()); ++i)
        line[size_t(i)] = CellOf(m_group[size_t(i)]);
    const std::vector<int> places = m_columns.place(row);
    for (size_t i = 0; i < row.cells.size(); ++i) {
        const size_t column = size_t(groups + places[i]);
        if (column >= line.size())
            line.resize(column + 1);
        line[column] = std::move(row.cells[i]);
    }
    return line;
}

} // namespace lirk::report
