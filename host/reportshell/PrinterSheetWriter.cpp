/*
 * Turns each sheet into one printer page with a single QPainter that lives from the first sheet to
 * the end of the job. begin() sets the page layout before that painter starts, addSheet() starts
 * it or turns the page and then paints, and finish() ends it and reports whether printing worked.
 * The printer is borrowed, so it must outlive the writer.
 */
#include "host/reportshell/PrinterSheetWriter.h"

#include "host/report/SheetPainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace lirk::report {

struct PrinterSheetWriter::Private {
    QPrinter* printer = nullptr;
    QPainter painter;
    int sheets = 0;
};

PrinterSheetWriter::PrinterSheetWriter(QPrinter& printer)
    : d(std::make_unique<Private>())
{
    d->printer = &printer;
}

PrinterSheetWriter::~PrinterSheetWriter()
{
    // Still active when the job stopped before finish(), for example after a cancel.
    if (d->painter.isActive())
        d->painter.end();
}

bool PrinterSheetWriter::begin(const PageSetup& page, QString*)
{
    // The sheet is laid out to the paper's edge; the margins are already in it.
    d->printer->setFullPage(true);
    d->printer->setPageLayout(
        QPageLayout(QPageSize(page.paperMm, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch),
            page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return true;
}

bool PrinterSheetWriter::addSheet(const Sheet& sheet, QString* error)
{
    // A started painter already stands on page one, so newPage() is asked for from the second
    // sheet on.
    if (d->sheets == 0) {
        if (!d->painter.begin(d->printer)) {
            if (error)
                *error = QStringLiteral("cannot start printing on %1").arg(d->printer->printerName());
            return false;
        }
    } else if (!d->printer->newPage()) {
        if (error)
            *error = QStringLiteral("the printer refused sheet %1").arg(sheet.number);
        return false;
    }
    ++d->sheets;
    // The printer's paper may be given the other way round; the sheet keeps its own axes.
    const QRectF paper = d->printer->paperRect(QPrinter::DevicePixel);
    const double dotsPerMm = d->printer->resolution() / 25.4;
    d->painter.save();
    // Sheet point (x, y) lands at (paper width - y, x): on upright A4, the right end of a 297 mm
    // wide sheet's top edge comes to the bottom right corner.
    if ((paper.width() > paper.height()) != (sheet.paperMm.width() > sheet.paperMm.height())) {
        d->painter.translate(paper.width(), 0);
        d->painter.rotate(90);
    }
    SheetPainter::paint(d->painter, sheet, dotsPerMm);
    d->painter.restore();
    return true;
}

bool PrinterSheetWriter::finish(QString* error)
{
    // Without any sheet the painter was not started, and this succeeds with nothing printed.
    if (d->painter.isActive() && !d->painter.end()) {
        if (error)
            *error = QStringLiteral("printing failed");
        return false;
    }
    return true;
}

} // namespace lirk::report
