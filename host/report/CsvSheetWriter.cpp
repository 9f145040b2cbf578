#include "host/report/CsvSheetWriter.h"

#include "host/report/BandRows_p.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cstdio>

namespace lirk::report {

namespace {

bool looksLikeNumber(const QString& text)
{
    bool ok = false;
    QLocale::c().toDouble(text, &ok);
    return ok;
}

// The shortest exact form a fixed number of decimals allows, as QString::number gives it
// at a fraction of its cost (a long list is mostly numbers).
QString numberField(double value, int decimals)
{
    char buffer[64];
    const std::to_chars_result done = decimals >= 0
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (done.ec != std::errc())
        return decimals >= 0 ? QString::number(value, 'f', decimals) : QString::number(value, 'g', 15);
    return QString::fromLatin1(buffer, done.ptr - buffer);
}

// ISO 8601 as a spreadsheet reads it ("2025-03-01", "2025-03-01 08:30:00"), without the
// pattern interpreter of QDateTime::toString.
QString isoField(const QDateTime& moment, bool withTime)
{
    const QDate date = moment.date();
    if (date.year() < 0 || date.year() > 9999)
        return moment.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    char buffer[24];
    int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    if (withTime) {
        const QTime time = moment.time();
        length += std::snprintf(buffer + length, sizeof buffer - size_t(length), " %02d:%02d:%02d", time.hour(),
            time.minute(), time.second());
    }
    return QString::fromLatin1(buffer, length);
}

QString csvField(const RowCell& cell)
{
    if (cell.date.isValid())
        return isoField(cell.date, cell.dateHasTime);
    if (cell.number)
        return numberField(*cell.number, cell.decimals);
    QString text = cell.text;
    // A text a spreadsheet would run as a formula is kept as text.
    const QChar first = text.isEmpty() ? QChar() : text.front();
    if (first == u'=' || first == u'+' || first == u'@' || first == u'\t' || first == u'\r'
        || (first == u'-' && !looksLikeNumber(text)))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        text.replace(u"\""_qs, u"\"\""_qs);
        text = u'"' + text + u'"';
    }
    return text;
}

} // namespace

struct CsvSheetWriter::Private {
    QString path;
    SheetForm form = SheetForm::Data;
    QFile file;
    DataTable table;
    PrintedCells printed;
    bool failed = false;
    QString line; // the line being made, its room kept from line to line
    QByteArray pending; // lines made, written out in blocks

    void writeLine(const std::vector<const RowCell*>& cells)
    {
        line.clear();
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                line += u',';
            if (cells[i])
                line += csvField(*cells[i]);
        }
        line += u"\r\n"_qs;
        pending += line.toUtf8();
        if (pending.size() >= 64 * 1024)
            flushPending();
    }

    void flushPending()
    {
        failed = failed || file.write(pending) < 0;
        pending.clear();
    }

    void writeLines(const std::vector<DataTable::Line>& lines)
    {
        std::vector<const RowCell*> fields;
        for (const DataTable::Line& line : lines) {
            fields.assign(std::max<size_t>(line.size(), 1), nullptr);
            for (size_t i = 0; i < line.size(); ++i)
                fields[i] = &line[i];
            writeLine(fields);
        }
    }

    void writePrinted()
    {
        const SheetGridLayout grid = printed.layout();
        const std::vector<RowCell> all = printed.take(grid);
        std::vector<size_t> order;
        order.reserve(all.size());
        for (size_t i = 0; i < all.size(); ++i)
            if (grid.cells[i].joinedTo < 0 && !all[i].isEmpty())
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const GridCell &x = grid.cells[a], &y = grid.cells[b];
            return x.row != y.row ? x.row < y.row : x.column < y.column;
        });
        std::vector<const RowCell*> line(size_t(std::max(grid.columnCount(), 1)), nullptr);
        for (size_t i = 0; i < order.size();) {
            const int row = grid.cells[order[i]].row;
            std::fill(line.begin(), line.end(), nullptr);
            for (; i < order.size() && grid.cells[order[i]].row == row; ++i)
                line[size_t(grid.cells[order[i]].column)] = &all[order[i]];
            writeLine(line);
        }
    }
};

CsvSheetWriter::CsvSheetWriter(QString path, SheetForm form)
    : d(std::make_unique<Private>())
{
    d->path = std::move(path);
    d->form = form;
}

CsvSheetWriter::~CsvSheetWriter() = default;

bool CsvSheetWriter::begin(const PageSetup&, QString* error)
{
    d->file.setFileName(d->path);
    if (!d->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("%1: cannot write: %2").arg(d->path, d->file.errorString());
        return false;
    }
    return true;
}

bool CsvSheetWriter::addSheet(const Sheet& sheet, QString* error)
{
    if (!d->file.isOpen() && !begin({}, error))
        return false;
    if (d->form == SheetForm::AsPrinted)
        d->printed.addSheet(sheet);
    else
        d->writeLines(d->table.addSheet(sheet));
    if (d->failed) {
        if (error)
            *error = QStringLiteral("%1: writing failed: %2").arg(d->path, d->file.errorString());
        return false;
    }
    return true;
}

bool CsvSheetWriter::finish(QString* error)
{
    if (!d->file.isOpen() && !begin({}, error))
        return false;
    if (d->form == SheetForm::AsPrinted)
        d->writePrinted();
    else
        d->writeLines(d->table.finish());
    d->flushPending();
    if (!d->file.flush() || d->failed) {
        if (error)
            *error = QStringLiteral("%1: writing failed: %2").arg(d->path, d->file.errorString());
        return false;
    }
    d->file.close();
    return true;
}

bool CsvSheetWriter::readsCellsOnly() const
{
    return d->form == SheetForm::Data;
}

} // namespace lirk::report
