/*
 * Writes a report as CSV in one of two forms. In the data form each band, taken from a laid-out
 * sheet or received through cellSink(), goes to the DataTable, which calls back with finished
 * lines; in the printed form sheets are only gathered, and finish() writes them. Both forms build
 * their lines in one buffer that goes out in blocks. A failed write sets a flag that stays set,
 * and finish() must be called to write what is left and report the outcome.
 */
#include "host/report/CsvSheetWriter.h"

#include "host/report/BandRows_p.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string>

namespace lirk::report {

namespace {

constexpr size_t kBlockBytes = 64 * 1024; // lines are written out in blocks of about this

bool looksLikeNumber(QByteArrayView text)
{
    bool ok = false;
    QLocale::c().toDouble(QString::fromUtf8(text), &ok);
    return ok;
}

// The shortest exact form a fixed number of decimals allows, as QString::number gives it
// at a fraction of its cost (a long list is mostly numbers).
void appendNumber(std::string& out, double value, int decimals)
{
    // The whole-number path needs at most 37 of these bytes: a sign, 15 digits, the point and 20
    // zeros. The float path can need more, as 1e300 with decimals does; to_chars then returns an
    // error and the QString call at the end takes over.
    char buffer[64];
    // A whole number (most of a list's) is its digits and the decimals' zeros, exactly what
    // the float printer gives, without it.
    if (value == std::trunc(value) && std::abs(value) < 1e15 && !(value == 0 && std::signbit(value))
        && decimals <= 20) {
        // 1250 with 2 decimals becomes 1250.00. Negative zero does not come here, because the cast
        // would drop its sign.
        char* end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value)).ptr;
        if (decimals > 0) {
            *end++ = '.';
            end = std::fill_n(end, decimals, '0');
        }
        out.append(buffer, size_t(end - buffer));
        return;
    }
    const std::to_chars_result done = decimals >= 0
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (done.ec == std::errc()) {
        out.append(buffer, size_t(done.ptr - buffer));
        return;
    }
    out += (decimals >= 0 ? QString::number(value, 'f', decimals) : QString::number(value, 'g', 15)).toStdString();
}

// Fills from the right, so 7 in 2 digits gives 07. The buffer holds 4 digits and a wider value
// would lose its high ones, which is why appendIso leaves years past 9999 to Qt.
void appendDigits(std::string& out, int value, int digits)
{
    char buffer[4];
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        buffer[i] = char('0' + value % 10);
    out.append(buffer, size_t(digits));
}

// ISO 8601 as a spreadsheet reads it ("2025-03-01", "2025-03-01 08:30:00"), without the
// pattern interpreter of QDateTime::toString.
void appendIso(std::string& out, const QDateTime& moment, bool withTime)
{
    int year = 0, month = 0, day = 0;
    moment.date().getDate(&year, &month, &day);
    if (year < 0 || year > 9999) {
        out += moment.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"))
                   .toStdString();
        return;
    }
    appendDigits(out, year, 4);
    out += '-';
    appendDigits(out, month, 2);
    out += '-';
    appendDigits(out, day, 2);
    if (withTime) {
        const QTime time = moment.time();
        out += ' ';
        appendDigits(out, time.hour(), 2);
        out += ':';
        appendDigits(out, time.minute(), 2);
        out += ':';
        appendDigits(out, time.second(), 2);
    }
}

void appendText(std::string& out, QByteArrayView text)
{
    // A text a spreadsheet would run as a formula is kept as text.
    const char first = text.isEmpty() ? '\0' : text.front();
    // A leading minus is ambiguous: -12.5 reads as a number and stays as it is, while -A1 gets the
    // apostrophe.
    const bool formula = first == '=' || first == '+' || first == '@' || first == '\t' || first == '\r'
        || (first == '-' && !looksLikeNumber(text));
    const bool quoted
        = std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; });
    if (quoted)
        out += '"';
    // Goes inside the quotes, so that it is the field's first character once a reader has removed
    // them: =SUM(A1,B1) is written "'=SUM(A1,B1)".
    if (formula)
        out += '\'';
    if (!quoted) {
        out.append(text.data(), size_t(text.size()));
        return;
    }
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendField(std::string& out, const FlowCell& cell)
{
    switch (cell.kind) {
    case FlowCell::Kind::Date:
        appendIso(out, cell.date, cell.dateHasTime);
        break;
    case FlowCell::Kind::Number:
        appendNumber(out, cell.number, cell.decimals);
        break;
    case FlowCell::Kind::Text:
        appendText(out, cell.text);
        break;
    }
}

// A RowCell has no kind tag: a valid date wins over a number, and either over the printed text.
void appendField(std::string& out, const RowCell& cell)
{
    if (cell.date.isValid())
        appendIso(out, cell.date, cell.dateHasTime);
    else if (cell.number)
        appendNumber(out, *cell.number, cell.decimals);
    else
        appendText(out, cell.text.toUtf8());
}

} // namespace

struct CsvSheetWriter::Private : BandCellSink {
    QString path;
    SheetForm form = SheetForm::Data;
    QFile file;
    DataTable table;
    PrintedCells printed;
    bool failed = false;
    std::string pending; // lines made, written out in blocks
    // The cells of a line are valid only until the table's next call, so they are turned into text
    // at once. Returning false after a failed block tells the table to stop.
    const DataTable::LineWriter writeTableLine = [this](DataTable::Line line) {
        writeLine(line);
        return !failed;
    };

    // A null cell still gets its comma, so a, null, b gives a,,b and later values keep their
    // columns.
    template <typename Cell> void writeLine(std::span<const Cell* const> cells)
    {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                pending += ',';
            if (cells[i])
                appendField(pending, *cells[i]);
        }
        pending += "\r\n";
        if (pending.size() >= kBlockBytes)
            flushPending();
    }

    void flushPending()
    {
        // After one failure the short circuit skips further writes; the buffer is emptied all the
        // same, so it cannot keep growing.
        failed = failed || file.write(pending.data(), qint64(pending.size())) < 0;
        pending.clear();
    }

    bool writeFailed(QString* error) const
    {
        if (error)
            *error = QStringLiteral("%1: writing failed: %2").arg(path, file.errorString());
        return false;
    }

    bool addBand(const BandCells& band, QString* error) override
    {
        return table.add(band, writeTableLine) || writeFailed(error);
    }

    void writePrinted()
    {
        // The layout must come before take(), which needs it to join overlapping texts. Both
        // results share one index: grid.cells[i] is the place of all[i].
        const SheetGridLayout grid = printed.layout();
        const std::vector<RowCell> all = printed.take(grid);
        std::vector<size_t> order;
        order.reserve(all.size());
        // A joined cell's text is already in the earlier cell and would appear twice. With empty
        // cells dropped too, a grid row without values gives no line.
        for (size_t i = 0; i < all.size(); ++i)
            if (grid.cells[i].joinedTo < 0 && !all[i].isEmpty())
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const GridCell &x = grid.cells[a], &y = grid.cells[b];
            return x.row != y.row ? x.row < y.row : x.column < y.column;
        });
        std::vector<const RowCell*> line(size_t(std::max(grid.columnCount(), 1)), nullptr);
        // The inner loop moves i to the first cell of the next row: cells in rows 0, 0 and 2 make
        // two lines.
        for (size_t i = 0; i < order.size();) {
            const int row = grid.cells[order[i]].row;
            std::fill(line.begin(), line.end(), nullptr);
            for (; i < order.size() && grid.cells[order[i]].row == row; ++i)
                line[size_t(grid.cells[order[i]].column)] = &all[order[i]];
            // The cell type is spelled out because it cannot be deduced from a vector, only from a
            // span.
            writeLine<RowCell>(line);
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
    // Opens the file when begin() was not called; the page setup is unused, so an empty one will
    // do. Add nothing after finish(): the file is closed by then, and opening it again would empty
    // it.
    if (!d->file.isOpen() && !begin({}, error))
        return false;
    if (d->form == SheetForm::AsPrinted) {
        d->printed.addSheet(sheet);
        return true;
    }
    return GiveBandCells(sheet, *d, error);
}

bool CsvSheetWriter::finish(QString* error)
{
    if (!d->file.isOpen() && !begin({}, error))
        return false;
    if (d->form == SheetForm::AsPrinted)
        d->writePrinted();
    else
        d->table.finish(d->writeTableLine);
    d->flushPending();
    // QFile has a buffer of its own, so a full disk may show only at this flush, after the last
    // block was accepted.
    if (!d->file.flush() || d->failed)
        return d->writeFailed(error);
    d->file.close();
    return true;
}

// The sink belongs to this writer and lives no longer than it. Bands given to it do not open the
// file, so begin() has to come first. Null in the printed form, which needs whole sheets through
// addSheet().
BandCellSink* CsvSheetWriter::cellSink()
{
    return d->form == SheetForm::Data ? d.get() : nullptr;
}

} // namespace lirk::report
