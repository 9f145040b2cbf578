#include "host/report/CsvSheetWriter.h"

#include "host/report/BandRows_p.h"

#include <QFile>
#include <QLocale>

namespace lirk::report {

namespace {

bool looksLikeNumber(const QString& text)
{
    bool ok = false;
    QLocale::c().toDouble(text, &ok);
    return ok;
}

QString csvField(const RowCell* cell)
{
    if (!cell)
        return {};
    if (cell->number)
        return cell->decimals >= 0 ? QString::number(*cell->number, 'f', cell->decimals)
                                   : QString::number(*cell->number, 'g', 15);
    QString text = cell->text;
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
    QFile file;
    ColumnMap columns;
    std::optional<BandRow> heading;
    bool failed = false;

    void writeLine(const BandRow& row)
    {
        std::vector<const RowCell*> line(size_t(std::max(columns.columnCount(), 1)), nullptr);
        const std::vector<int> places = columns.place(row);
        for (size_t i = 0; i < row.cells.size(); ++i) {
            const size_t column = size_t(places[i]);
            if (column >= line.size())
                line.resize(column + 1, nullptr);
            line[column] = &row.cells[i];
        }
        QString text;
        for (size_t i = 0; i < line.size(); ++i) {
            if (i > 0)
                text += u',';
            text += csvField(line[i]);
        }
        text += u"\r\n"_qs;
        failed = failed || file.write(text.toUtf8()) < 0;
    }
};

CsvSheetWriter::CsvSheetWriter(QString path)
    : d(std::make_unique<Private>())
{
    d->path = std::move(path);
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
    for (const BandRow& row : BandRowsOf(sheet)) {
        if (row.band == BandKind::ColumnHeader || row.band == BandKind::PageHeader) {
            if (!d->columns.known())
                d->heading = row;
            continue;
        }
        if (!row.isData())
            continue;
        if (!d->columns.known()) {
            d->columns.setColumns(row);
            if (d->heading)
                d->writeLine(*d->heading);
        }
        d->writeLine(row);
    }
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
    if (!d->columns.known() && d->heading) {
        d->columns.setColumns(*d->heading);
        d->writeLine(*d->heading);
    }
    if (!d->file.flush() || d->failed) {
        if (error)
            *error = QStringLiteral("%1: writing failed: %2").arg(d->path, d->file.errorString());
        return false;
    }
    d->file.close();
    return true;
}

} // namespace lirk::report
