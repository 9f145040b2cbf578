/*
 * A report becomes one worksheet in either of two ways. In the data form bands pass through a
 * table whose lines are written as soon as it gives them out, the first as a heading. In the
 * printed form sheets are gathered, and finish() lays all of them out on one grid and writes it
 * row by row. begin() opens the workbook and is called by addSheet() or finish() if it has not
 * been; finish() closes it, which is when the library assembles the file.
 */
#include "host/report/XlsxSheetWriter.h"

#include "host/report/BandRows_p.h"
#include "host/report/XlsxCells_p.h"

#include <QFile>
#include <algorithm>
#include <numeric>
#include <optional>

namespace lirk::report {

namespace {
constexpr lxw_row_t kMaxRows = 1048576;
constexpr double kMmPerCharacter = 1.9; // a column's width unit: one digit of the default font
constexpr double kPointsPerMm = 72.0 / 25.4;

struct Merge {
    lxw_row_t firstRow, lastRow;
    lxw_col_t firstColumn, lastColumn;
    // An index rather than a pointer; it serves both the grid's cells and the list of their
    // contents, which run in parallel.
    size_t cell;
};
} // namespace

// As a BandCellSink it receives the data form's bands itself, whether they come from addSheet() or
// straight through cellSink().
struct XlsxSheetWriter::Private : BandCellSink {
    QString path;
    SheetForm form = SheetForm::AsPrinted;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* worksheet = nullptr;
    // Empty until begin() has a workbook to make formats in.
    std::optional<XlsxCells> cells;
    PrintedCells printed;
    DataTable table;
    lxw_row_t nextRow = 0;
    int columns = 0;
    QString error;

    ~Private()
    {
        // Reached with a workbook when finish() was not called or failed before closing; closing
        // is also what frees the library's memory. finish() clears the pointer, so nothing is
        // closed twice.
        if (workbook)
            workbook_close(workbook);
    }

    bool fail(const QString& why)
    {
        // The result is false in each case, so that a caller can report and leave with one return
        // statement.
        error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }

    bool tooManyRows(size_t rows)
    {
        if (rows <= kMaxRows)
            return false;
        fail(QStringLiteral("the report has more rows than a spreadsheet holds (%1)").arg(kMaxRows));
        return true;
    }

    // It captures this, so a Private must stay where it was made; the writer holds it by pointer.
    const DataTable::LineWriter writeTableLine = [this](DataTable::Line line) { return writeLine(line); };

    bool writeLine(DataTable::Line line)
    {
        static const FlowCell empty;
        if (tooManyRows(size_t(nextRow) + 1))
            return false;
        if (nextRow == 0) {
            columns = table.columnCount();
            // The widths are set once, with the first line: 38 mm gives 20 units, while 5 mm would
            // give 2.6 and is raised to 6.
            for (int c = 0; c < columns; ++c)
                worksheet_set_column(
                    worksheet, lxw_col_t(c), lxw_col_t(c), std::max(6.0, table.widthMm(c) / kMmPerCharacter), nullptr);
        }
        const auto look = nextRow == 0 ? XlsxCells::Look::Heading : XlsxCells::Look::Plain;
        QString why;
        for (size_t c = 0; c < line.size(); ++c) {
            // A null entry in the line is written as an empty cell, which puts nothing in the
            // sheet but keeps the later columns in place.
            if (!cells->write(worksheet, nextRow, lxw_col_t(c), line[c] ? *line[c] : empty, look, &why))
                return fail(why);
        }
        ++nextRow;
        return true;
    }

    bool addBand(const BandCells& band, QString* error) override
    {
        if (table.add(band, writeTableLine))
            return true;
        // The table's callback has no way to pass a message, so writeLine leaves it in the member
        // and it is copied out here; the parameter hides the member, hence this->.
        if (error)
            *error = this->error;
        return false;
    }

    bool finishData()
    {
        // The table may still give out lines here, so the filter's range is taken afterwards, when
        // nextRow is final. Without lines there is no heading to freeze or filter.
        if (!table.finish(writeTableLine))
            return false;
        if (nextRow > 0 && columns > 0) {
            worksheet_freeze_panes(worksheet, 1, 0);
            worksheet_autofilter(worksheet, 0, 0, nextRow - 1, lxw_col_t(columns - 1));
        }
        return true;
    }

    bool finishPrinted()
    {
        const SheetGridLayout grid = printed.layout();
        std::vector<RowCell> all = printed.take(grid);
        if (tooManyRows(size_t(grid.rowCount())))
            return false;
        for (int c = 0; c < grid.columnCount(); ++c)
            worksheet_set_column(
                worksheet, lxw_col_t(c), lxw_col_t(c), grid.columnWidthMm(c) / kMmPerCharacter, nullptr);
        // Indexes are sorted rather than the cells, which keeps the two lists in step.
        std::vector<size_t> order(all.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const GridCell &x = grid.cells[a], &y = grid.cells[b];
            return x.row != y.row ? x.row < y.row : x.column < y.column;
        });
        // Rows go out in order (constant memory): a merge over several rows is declared once
        // its rows are written, the cells under it written blank in its look for its borders.
        std::vector<Merge> tall;
        size_t next = 0;
        QString why;
        for (int r = 0; r < grid.rowCount(); ++r) {
            const lxw_row_t row = lxw_row_t(r);
            for (auto it = tall.begin(); it != tall.end();) {
                // A merge over rows 5 to 7 is declared when row 8 begins.
                if (it->lastRow < row) {
                    worksheet_merge_range(worksheet, it->firstRow, it->firstColumn, it->lastRow, it->lastColumn, "",
                        cells->formatOf(all[it->cell], XlsxCells::Look::Printed));
                    it = tall.erase(it);
                } else {
                    ++it;
                }
            }
            worksheet_set_row(worksheet, row, grid.rowHeightMm(r) * kPointsPerMm, nullptr);
            // The cells are sorted by row, so next moves through them once over the whole loop and
            // stops at the first cell of a later row.
            for (; next < order.size() && grid.cells[order[next]].row == r; ++next) {
                const size_t index = order[next];
                const GridCell& place = grid.cells[index];
                if (place.joinedTo >= 0)
                    continue;
                const RowCell& cell = all[index];
                const lxw_col_t column = lxw_col_t(place.column);
                // The last column is inclusive: column 2 with a span of 3 ends at 4.
                const lxw_col_t lastColumn = lxw_col_t(place.column + place.columnSpan - 1);
                lxw_format* format = cells->formatOf(cell, XlsxCells::Look::Printed);
                if (place.rowSpan > 1) {
                    tall.push_back({ row, lxw_row_t(r + place.rowSpan - 1), column, lastColumn, index });
                    // The first column is left out, as the value is written there below; the
                    // others carry the look so that the border runs along the whole merge.
                    for (lxw_col_t c = column + 1; c <= lastColumn; ++c)
                        worksheet_write_blank(worksheet, row, c, format);
                } else if (place.columnSpan > 1) {
                    // Merging writes an empty text into the first cell, so it has to come before
                    // the value, which then replaces it.
                    worksheet_merge_range(worksheet, row, column, row, lastColumn, "", format);
                }
                if (!cells->write(worksheet, row, column, cell, XlsxCells::Look::Printed, &why))
                    return fail(why);
            }
            for (const Merge& merge : tall) {
                // A merge that starts in this row already has its value and blanks; writing over
                // it here would erase the value.
                if (merge.firstRow < row) {
                    lxw_format* format = cells->formatOf(all[merge.cell], XlsxCells::Look::Printed);
                    for (lxw_col_t c = merge.firstColumn; c <= merge.lastColumn; ++c)
                        worksheet_write_blank(worksheet, row, c, format);
                }
            }
        }
        // Merges that reach the last row have no later row to declare them in the loop.
        for (const Merge& merge : tall)
            worksheet_merge_range(worksheet, merge.firstRow, merge.firstColumn, merge.lastRow, merge.lastColumn, "",
                cells->formatOf(all[merge.cell], XlsxCells::Look::Printed));
        return true;
    }
};

XlsxSheetWriter::XlsxSheetWriter(QString path, SheetForm form)
    : d(std::make_unique<Private>())
{
    d->path = std::move(path);
    d->form = form;
}

XlsxSheetWriter::~XlsxSheetWriter() = default;

bool XlsxSheetWriter::begin(const PageSetup& page, QString* error)
{
    QFile probe(d->path);
    // The library creates the file when the workbook is closed, so opening it here reports an
    // unwritable path before any work is done, with the system's reason. This also empties a file
    // already there.
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot write: %2").arg(d->path, probe.errorString());
        return false;
    }
    probe.close();
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE; // rows go out as they come
    d->workbook = workbook_new_opt(d->path.toUtf8().constData(), &options);
    d->worksheet = d->workbook ? workbook_add_worksheet(d->workbook, nullptr) : nullptr;
    if (!d->worksheet) {
        if (error)
            *error = QStringLiteral("%1: cannot start the spreadsheet").arg(d->path);
        return false;
    }
    d->cells.emplace(d->workbook);
    // printed from the spreadsheet, it comes out on the report's paper, as wide as a sheet
    if (page.landscape)
        worksheet_set_landscape(d->worksheet);
    // One page wide, and 0 lets the height run to as many pages as it needs.
    if (d->form == SheetForm::AsPrinted)
        worksheet_fit_to_pages(d->worksheet, 1, 0);
    return true;
}

bool XlsxSheetWriter::addSheet(const Sheet& sheet, QString* error)
{
    if (!d->workbook && !begin({}, error))
        return false;
    // The printed form needs all sheets before it can set the grid's columns, so this just
    // collects them and errors in writing appear in finish().
    if (d->form == SheetForm::AsPrinted) {
        d->printed.addSheet(sheet);
        return true;
    }
    return GiveBandCells(sheet, *d, error);
}

bool XlsxSheetWriter::finish(QString* error)
{
    // A report without sheets still gets its file this way.
    if (!d->workbook && !begin({}, error))
        return false;
    const bool ok = d->form == SheetForm::AsPrinted ? d->finishPrinted() : d->finishData();
    if (!ok) {
        if (error)
            *error = d->error;
        return false;
    }
    // The pointer is cleared before the close, since the library frees the workbook even when
    // closing fails and the destructor must not close it again.
    const lxw_error status = workbook_close(std::exchange(d->workbook, nullptr));
    if (status != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(d->path, QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    return true;
}

BandCellSink* XlsxSheetWriter::cellSink()
{
    // Null tells the caller that the printed form takes whole sheets. The sink belongs to the
    // writer and lives as long as it does.
    return d->form == SheetForm::Data ? d.get() : nullptr;
}

} // namespace lirk::report
