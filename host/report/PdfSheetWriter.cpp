#include "host/report/PdfSheetWriter.h"

#include "host/report/SheetPainter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace lirk::report {

namespace {
QPageLayout layoutOf(const QSizeF& paperMm)
{
    return QPageLayout(QPageSize(paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
} // namespace

struct PdfSheetWriter::Private {
    QString path;
    QString title;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    SheetPainter sheetPainter; // kept across sheets: a text is shaped once for the file
    int sheets = 0;
};

PdfSheetWriter::PdfSheetWriter(QString path, QString title)
    : d(std::make_unique<Private>())
{
    d->path = std::move(path);
    d->title = std::move(title);
}

PdfSheetWriter::~PdfSheetWriter()
{
    if (d->painter.isActive())
        d->painter.end();
}

bool PdfSheetWriter::begin(const PageSetup& page, QString* error)
{
    // QPdfWriter reports an unwritable path only by drawing nothing; ask first.
    QFile probe(d->path);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot write: %2").arg(d->path, probe.errorString());
        return false;
    }
    probe.close();
    d->writer = std::make_unique<QPdfWriter>(d->path);
    d->writer->setTitle(d->title);
    d->writer->setCreator(QStringLiteral("lirk report"));
    d->writer->setResolution(1200);
    d->writer->setPageLayout(layoutOf(page.paperMm));
    return true;
}

bool PdfSheetWriter::addSheet(const Sheet& sheet, QString* error)
{
    if (!d->writer && !begin(PageSetup { sheet.paperMm, false, {}, true }, error))
        return false;
    if (d->sheets == 0) {
        d->writer->setPageLayout(layoutOf(sheet.paperMm));
        if (!d->painter.begin(d->writer.get())) {
            if (error)
                *error = QStringLiteral("%1: cannot start the PDF").arg(d->path);
            return false;
        }
    } else {
        if (d->writer->pageLayout().fullRectPoints().size() != layoutOf(sheet.paperMm).fullRectPoints().size())
            d->writer->setPageLayout(layoutOf(sheet.paperMm));
        d->writer->newPage();
    }
    ++d->sheets;
    d->sheetPainter.draw(d->painter, sheet, d->writer->resolution() / 25.4);
    return true;
}

bool PdfSheetWriter::finish(QString* error)
{
    if (!d->writer)
        return true;
    if (d->sheets == 0 && !d->painter.begin(d->writer.get())) {
        if (error)
            *error = QStringLiteral("%1: cannot start the PDF").arg(d->path);
        return false;
    }
    if (!d->painter.end()) {
        if (error)
            *error = QStringLiteral("%1: writing the PDF failed").arg(d->path);
        return false;
    }
    return true;
}

} // namespace lirk::report
