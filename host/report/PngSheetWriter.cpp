/*
 * Renders each sheet to an image in memory and saves it as its own PNG, so no state carries over
 * between sheets.
 */
#include "host/report/PngSheetWriter.h"

#include "host/report/SheetPainter.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

namespace lirk::report {

PngSheetWriter::PngSheetWriter(QString path, int dotsPerInch)
    : m_path(std::move(path))
    , m_dpi(dotsPerInch)
{
}

QString PngSheetWriter::pathOf(int sheetNumber) const
{
    if (sheetNumber <= 1)
        return m_path;
    const QFileInfo info(m_path);
    // The extra 1 drops the dot: "out/list.png" gives base "out/list", and sheet 2 goes to
    // "out/list-2.png".
    const QString base
        = info.completeSuffix().isEmpty() ? m_path : m_path.left(m_path.size() - info.completeSuffix().size() - 1);
    return QStringLiteral("%1-%2.png").arg(base).arg(sheetNumber);
}

QImage PngSheetWriter::renderSheet(const Sheet& sheet, int dotsPerInch)
{
    // At 150 dpi, 297 x 210 mm becomes 1754 x 1240 pixels.
    const double dotsPerMm = dotsPerInch / 25.4;
    QImage image(
        qRound(sheet.paperMm.width() * dotsPerMm), qRound(sheet.paperMm.height() * dotsPerMm), QImage::Format_RGB32);
    // Set before painting, because SheetPainter divides font sizes by the image's logical dpi,
    // which comes from this value.
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    SheetPainter::paint(painter, sheet, dotsPerMm);
    return image;
}

bool PngSheetWriter::addSheet(const Sheet& sheet, QString* error)
{
    const QString path = pathOf(sheet.number);
    QImageWriter writer(path, "png");
    if (!writer.write(renderSheet(sheet, m_dpi))) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}

} // namespace lirk::report
