/*
 * Turns laid-out sheets and band prints into rows of cells that an export can write. Sheet items
 * are first regrouped into band rows, left to right; from there they either go to a sink as flow
 * cells or gather, sheet under sheet, in one continuous column that is then laid on a grid. For a
 * data table, bands arrive one at a time: headings and group fields are held back until the first
 * data band fixes the columns, then each data band becomes one line. Flow cells refer to text
 * bytes held elsewhere, so much of the code is about keeping those bytes alive long enough.
 */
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

// The separator after each text keeps cell boundaries in the key: "ab", "c" and "a", "bc" give
// different keys. Positions and fonts do not count.
QString BandRow::key() const
{
    QString out;
    for (const RowCell& cell : cells) {
        out += cell.text;
        out += QChar(0x1f);
    }
    return out;
}

// Expects the items of one band print to follow each other: a row ends as soon as bandPrint
// changes, so prints 1, 1, 2 give two rows. Lines, pictures and other items that are neither text
// nor barcode are left out.
std::vector<BandRow> BandRowsOf(const Sheet& sheet)
{
    std::vector<BandRow> rows;
    int current = -1;
    for (const DisplayItem& item : sheet.items) {
        if (item.kind != ItemKind::Text && item.kind != ItemKind::Barcode)
            continue;
        // The empty check opens the first row even if its bandPrint equals the starting value -1.
        if (item.bandPrint != current || rows.empty()) {
            rows.push_back({ item.band, {}, {} });
            current = item.bandPrint;
        }
        rows.back().cells.push_back(CellOf(item));
        rows.back().groupFields.insert(rows.back().groupFields.end(), item.groupFields.begin(), item.groupFields.end());
    }
    // The stable sort leaves cells with the same left edge in their printed order. Group fields
    // stay in item order.
    const auto leftOf = [](const RowCell& a, const RowCell& b) { return a.rectMm.left() < b.rectMm.left(); };
    for (BandRow& row : rows) {
        if (!std::is_sorted(row.cells.begin(), row.cells.end(), leftOf))
            std::stable_sort(row.cells.begin(), row.cells.end(), leftOf);
    }
    return rows;
}

bool GiveBandCells(const Sheet& sheet, BandCellSink& sink, QString* error)
{
    std::vector<FlowCell> cells;
    // Holds the UTF-8 bytes the flow cells point to. Both vectors are reused for the next band, so
    // a sink that needs the cells after addBand() returns must copy them.
    std::vector<QByteArray> texts;
    for (const BandRow& row : BandRowsOf(sheet)) {
        cells.assign(row.cells.size(), FlowCell {});
        texts.resize(row.cells.size());
        for (size_t i = 0; i < row.cells.size(); ++i) {
            const RowCell& from = row.cells[i];
            FlowCell& cell = cells[i];
            cell.takeValue(from);
            texts[i] = from.text.toUtf8();
            cell.text = texts[i];
            cell.leftMm = from.rectMm.left();
            cell.widthMm = from.rectMm.width();
        }
        if (!sink.addBand({ row.band, cells, row.groupFields }, error))
            return false;
    }
    return true;
}

// The copied cells still point to the caller's bytes, so each text is copied and its cell pointed
// to the copy. The texts get their full size first and do not move during the loop.
void KeptCells::assign(std::span<const FlowCell> cells)
{
    m_cells.assign(cells.begin(), cells.end());
    m_texts.resize(m_cells.size());
    for (size_t i = 0; i < m_cells.size(); ++i) {
        m_texts[i] = QByteArray(m_cells[i].text.data(), m_cells[i].text.size());
        m_cells[i].text = m_texts[i];
    }
}

void KeptCells::keepText(FlowCell& cell, QByteArrayView text)
{
    m_texts.emplace_back(text.data(), text.size());
    cell.text = m_texts.back();
    // the texts kept before moved with their vector, their bytes did not
    m_cells.push_back(std::move(cell));
}

void KeptCells::addText(QByteArrayView text)
{
    FlowCell cell;
    keepText(cell, text);
}

// Keeps a number or date as a typed value beside its printed text; other values stay text.
void KeptCells::addGroupField(const GroupField& field)
{
    FlowCell cell;
    if (IsNumber(field.value)) {
        const NumberFormat format = ParseNumberFormat(field.format);
        cell.kind = FlowCell::Kind::Number;
        cell.number = field.value.toDouble();
        cell.decimals = format.decimals;
        cell.grouped = format.grouped;
    } else if (field.value.typeId() == QMetaType::QDate || field.value.typeId() == QMetaType::QDateTime) {
        cell.kind = FlowCell::Kind::Date;
        cell.dateHasTime = field.value.typeId() == QMetaType::QDateTime;
        // A plain date becomes midnight UTC, which does not depend on the machine's time zone.
        cell.date = cell.dateHasTime ? field.value.toDateTime() : field.value.toDate().startOfDay(Qt::UTC);
        cell.datePattern = DatePattern(field.value, field.format);
    }
    keepText(cell, field.text.toUtf8());
}

void KeptCells::clear()
{
    m_cells.clear();
    m_texts.clear();
}

// Needs the cells sorted by left edge. Cells starting within 0.01 mm of the last column share it,
// and the first one sets the width: left edges 10, 10.005 and 30 give columns at 10 and 30.
void ColumnMap::setColumns(std::span<const FlowCell> dataRow)
{
    m_starts.clear();
    m_widths.clear();
    for (const FlowCell& cell : dataRow) {
        if (m_starts.empty() || cell.leftMm > m_starts.back() + 0.01) {
            m_starts.push_back(cell.leftMm);
            m_widths.push_back(cell.widthMm);
        }
    }
}

// Gives the last column that starts at or before the cell. With columns at 10 and 30, a cell at 25
// falls in column 0 and one at 30 in column 1; one at 5, left of them all, also goes to column 0.
int ColumnMap::columnOf(double leftMm) const
{
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), leftMm + 0.01);
    return std::max(0, int(it - m_starts.begin()) - 1);
}

void PrintedCells::addSheet(const Sheet& sheet)
{
    const size_t first = m_cells.size();
    double top = std::numeric_limits<double>::max();
    for (BandRow& row : BandRowsOf(sheet)) {
        if (row.band == BandKind::PageFooter)
            continue;
        if (row.band == BandKind::PageHeader || row.band == BandKind::ColumnHeader) {
            // A header whose texts were already printed on this or an earlier sheet is dropped, so
            // a repeated header appears once while one with changed text is kept.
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
        // With 200 mm filled and the sheet's topmost kept cell at 15 mm, everything moves down by
        // 185 mm and that cell starts at 200.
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

// Needs the grid that layout() gave for the same cells, since the two are matched by index. The
// cells are moved out, so call layout() first.
std::vector<RowCell> PrintedCells::take(const SheetGridLayout& grid)
{
    std::vector<RowCell> all = std::exchange(m_cells, {});
    for (size_t i = 0; i < all.size() && i < grid.cells.size(); ++i) {
        const int owner = grid.cells[i].joinedTo;
        if (owner < 0 || all[i].text.isEmpty())
            continue;
        RowCell& into = all[size_t(owner)];
        into.text = into.text.isEmpty() ? all[i].text : into.text + u' ' + all[i].text;
        // The joined text no longer stands for a single value, so the owner becomes plain text.
        into.number.reset();
        into.date = {};
    }
    return all;
}

// Returns false when the writer refuses a line; bands that give no line return true.
bool DataTable::add(const BandCells& band, const LineWriter& write)
{
    if (band.band == BandKind::ColumnHeader || band.band == BandKind::PageHeader) {
        // A later header replaces an earlier one until the first data band, so the header nearest
        // the data gives the headings.
        if (!m_columns.known())
            m_heading.emplace().assign(band.cells);
        return true;
    }
    if (band.band == BandKind::GroupHeader) {
        m_group.assign(band.groupFields.begin(), band.groupFields.end());
        m_groupCells.clear();
        for (const GroupField& field : m_group)
            m_groupCells.addGroupField(field);
        for (const FlowCell& cell : band.cells)
            m_groupWidthMm = std::max(m_groupWidthMm, cell.widthMm);
        return true;
    }
    if (!IsDataBand(band.band))
        return true;
    if (!m_columns.known()) {
        m_columns.setColumns(band.cells);
        // The number of group columns is fixed here. A later group with more fields is cut to it;
        // one with fewer leaves null entries.
        m_groupColumns = int(m_group.size());
        if (!writeHeading(write))
            return false;
    }
    const size_t groups = size_t(std::max(0, m_groupColumns));
    // The line holds pointers to cells, null where a column is empty. They point into the band and
    // the kept group, so the writer must use them during the call.
    m_line.assign(size_t(columnCount()), nullptr);
    const std::span<const FlowCell> group = m_groupCells.cells();
    for (size_t i = 0; i < groups && i < group.size(); ++i)
        m_line[i] = &group[i];
    m_columns.place(band.cells, [&](size_t cell, int column) {
        const size_t at = groups + size_t(column);
        if (at >= m_line.size())
            m_line.resize(at + 1, nullptr);
        m_line[at] = &band.cells[cell];
    });
    return write(m_line);
}

// Writes the heading of a table that got no data line; its columns then come from the heading's
// own cells, without group columns.
bool DataTable::finish(const LineWriter& write)
{
    if (m_headingWritten || !m_heading)
        return true;
    m_columns.setColumns(m_heading->cells());
    m_groupColumns = 0;
    return writeHeading(write);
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

bool DataTable::writeHeading(const LineWriter& write)
{
    m_headingWritten = true;
    // every heading is a text, whatever the header printed
    KeptCells texts;
    // Records the target column of each text by index. Pointers are taken after the last text is
    // added, because adding can move the cells.
    std::vector<size_t> columns;
    for (int i = 0; i < m_groupColumns && i < int(m_group.size()); ++i) {
        texts.addText(m_group[size_t(i)].label.toUtf8());
        columns.push_back(size_t(i));
    }
    if (m_heading) {
        const std::span<const FlowCell> heading = m_heading->cells();
        m_columns.place(heading, [&](size_t cell, int column) {
            texts.addText(heading[cell].text);
            columns.push_back(size_t(std::max(0, m_groupColumns) + column));
        });
    }
    m_line.assign(size_t(columnCount()), nullptr);
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] >= m_line.size())
            m_line.resize(columns[i] + 1, nullptr);
        m_line[columns[i]] = &texts.cells()[i];
    }
    return write(m_line);
}

} // namespace lirk::report
