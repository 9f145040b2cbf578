#include "host/report/XlsxSheetWriter.h"

#include "host/report/BandRows_p.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <xlsxwriter.h>

namespace lirk::report {

namespace {
constexpr lxw_row_t kMaxRows = 1048576;
}

struct XlsxSheetWriter::Private {
    QString path;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* worksheet = nullptr;
    ColumnMap columns;
    std::vector<BandRow> waiting; // rows before the first detail row fixes the columns
    QSet<QString> headersWritten;
    QHash<int, lxw_format*> formats;
    lxw_row_t nextRow = 0;
    QString error;

    ~Private()
    {
        if (workbook)
            workbook_close(workbook);
    }

    lxw_format* formatOf(const RowCell& cell)
    {
        const int key
            = (cell.bold ? 1 : 0) | (cell.number ? 2 : 0) | (cell.grouped ? 4 : 0) | ((cell.decimals + 1) << 3);
        if (auto it = formats.constFind(key); it != formats.constEnd())
            return *it;
        lxw_format* format = workbook_add_format(workbook);
        if (cell.bold)
            format_set_bold(format);
        if (cell.number && cell.decimals >= 0) {
            QString pattern = cell.grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
            if (cell.decimals > 0)
                pattern += u'.' + QString(cell.decimals, u'0');
            format_set_num_format(format, pattern.toUtf8().constData());
        }
        formats.insert(key, format);
        return format;
    }

    bool write(const BandRow& row)
    {
        if (nextRow >= kMaxRows) {
            error
                = QStringLiteral("%1: the report has more rows than a spreadsheet holds (%2)").arg(path).arg(kMaxRows);
            return false;
        }
        const std::vector<int> places = columns.place(row);
        for (size_t i = 0; i < row.cells.size(); ++i) {
            const RowCell& cell = row.cells[i];
            const lxw_col_t column = lxw_col_t(places[i]);
            lxw_error status = cell.number
                ? worksheet_write_number(worksheet, nextRow, column, *cell.number, formatOf(cell))
                : worksheet_write_string(worksheet, nextRow, column, cell.text.toUtf8().constData(), formatOf(cell));
            if (status != LXW_NO_ERROR) {
                error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(lxw_strerror(status)));
                return false;
            }
        }
        ++nextRow;
        return true;
    }

    bool fixColumns(const BandRow& row)
    {
        columns.setColumns(row);
        for (int c = 0; c < columns.columnCount(); ++c)
            worksheet_set_column(
                worksheet, lxw_col_t(c), lxw_col_t(c), std::max(4.0, columns.widthMm(c) / 2.0), nullptr);
        for (const BandRow& early : std::exchange(waiting, {})) {
            if (!write(early))
                return false;
        }
        return true;
    }
};

XlsxSheetWriter::XlsxSheetWriter(QString path)
    : d(std::make_unique<Private>())
{
    d->path = std::move(path);
}

XlsxSheetWriter::~XlsxSheetWriter() = default;

bool XlsxSheetWriter::begin(const PageSetup&, QString* error)
{
    QFile probe(d->path);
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
    return true;
}

bool XlsxSheetWriter::addSheet(const Sheet& sheet, QString* error)
{
    if (!d->workbook && !begin({}, error))
        return false;
    for (BandRow& row : BandRowsOf(sheet)) {
        if (row.band == BandKind::PageFooter)
            continue;
        if (row.band == BandKind::PageHeader || row.band == BandKind::ColumnHeader) {
            if (d->headersWritten.contains(row.key()))
                continue;
            d->headersWritten.insert(row.key());
        }
        bool ok = true;
        if (d->columns.known())
            ok = d->write(row);
        else if (row.isData())
            ok = d->fixColumns(row) && d->write(row);
        else
            d->waiting.push_back(std::move(row));
        if (!ok) {
            if (error)
                *error = d->error;
            return false;
        }
    }
    return true;
}

bool XlsxSheetWriter::finish(QString* error)
{
    if (!d->workbook && !begin({}, error))
        return false;
    if (!d->columns.known() && !d->waiting.empty()) {
        const BandRow first = d->waiting.front();
        if (!d->fixColumns(first)) {
            if (error)
                *error = d->error;
            return false;
        }
    }
    const lxw_error status = workbook_close(std::exchange(d->workbook, nullptr));
    if (status != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(d->path, QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    return true;
}

} // namespace lirk::report
