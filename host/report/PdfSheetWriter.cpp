/*
 * Streams a report into a PDF, one page per sheet, so that finished pages need not stay in memory.
 * begin() opens the file and reserves the numbers of the page tree and of one resource dictionary
 * shared by all pages; addSheet() draws the items into a content stream and writes it with its
 * page object. Fonts and images keep accumulating until the last sheet, so finish() writes the
 * fonts, the dictionary and the page tree at the end.
 */
#include "host/report/PdfSheetWriter.h"

#include "host/report/PdfContent_p.h"
#include "host/report/PdfFile_p.h"
#include "host/report/PdfFonts_p.h"

#include <QDateTime>
#include <QHash>

namespace lirk::report {

namespace {
// A PDF point is 1/72 inch: a width of 210 mm becomes 595.28 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Rows of an image's pixels in one of PDF's colour spaces, without the padding QImage keeps.
QByteArray PixelsOf(const QImage& image, int bytesPerPixel)
{
    QByteArray pixels;
    // QImage pads scan lines to a multiple of four bytes: five RGB pixels are 15 bytes in a line
    // of 16, and copying the padding would skew the picture.
    const qsizetype row = qsizetype(image.width()) * bytesPerPixel;
    pixels.reserve(row * image.height());
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), row);
    return pixels;
}

QByteArray ImageEntries(const QImage& image, const char* colourSpace)
{
    return "/Type/XObject/Subtype/Image/Width " + QByteArray::number(image.width()) + "/Height "
        + QByteArray::number(image.height()) + "/ColorSpace/" + colourSpace + "/BitsPerComponent 8";
}
} // namespace

// Members are destroyed in reverse order, so the content and the fonts go before the file that the
// fonts refer to.
struct PdfSheetWriter::Private {
    QString path;
    QString title;
    QSizeF firstPaperMm;
    std::unique_ptr<PdfFile> file;
    std::unique_ptr<PdfFonts> fonts;
    std::unique_ptr<PdfContent> content; // kept across sheets: a text is shaped once for the file
    int pagesObject = 0;
    int resourcesObject = 0;
    QByteArray kids;
    int pageCount = 0;
    QHash<qint64, QByteArray> imageNames; // by QImage::cacheKey: a logo on every sheet is one image
    QByteArray imageResources;

    QByteArray imageName(const QImage& picture);
    void addPage(const QSizeF& paperMm, const QByteArray& stream);
};

// Called while a sheet is being drawn, yet its objects cannot land inside the page's stream,
// because addPage() writes that stream only after drawing has ended.
QByteArray PdfSheetWriter::Private::imageName(const QImage& picture)
{
    auto it = imageNames.constFind(picture.cacheKey());
    if (it != imageNames.constEnd())
        return *it;
    QByteArray entries;
    QByteArray pixels;
    // PDF keeps transparency in a separate gray image. It is written first because the picture's
    // own entries must name its number.
    if (picture.hasAlphaChannel()) {
        const QImage alpha = picture.convertToFormat(QImage::Format_Alpha8);
        const int mask = file->writeStream(0, ImageEntries(alpha, "DeviceGray"), PixelsOf(alpha, 1));
        entries = "/SMask " + QByteArray::number(mask) + " 0 R";
    }
    // A picture without colour is stored with one byte per pixel instead of three.
    if (picture.allGray()) {
        const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
        entries = ImageEntries(gray, "DeviceGray") + entries;
        pixels = PixelsOf(gray, 1);
    } else {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        entries = ImageEntries(rgb, "DeviceRGB") + entries;
        pixels = PixelsOf(rgb, 3);
    }
    const int object = file->writeStream(0, entries, pixels);
    // Entries are never removed, so the count gives a fresh name each time: Im1, Im2 and so on.
    const QByteArray name = "Im" + QByteArray::number(imageNames.size() + 1);
    imageResources += '/' + name + ' ' + QByteArray::number(object) + " 0 R";
    return *imageNames.insert(picture.cacheKey(), name);
}

void PdfSheetWriter::Private::addPage(const QSizeF& paperMm, const QByteArray& stream)
{
    const int contents = file->writeStream(0, {}, stream);
    QByteArray page = "<</Type/Page/Parent " + QByteArray::number(pagesObject) + " 0 R/MediaBox[0 0 ";
    AppendPdfNumber(page, paperMm.width() * kPointsPerMm, 2);
    page += ' ';
    AppendPdfNumber(page, paperMm.height() * kPointsPerMm, 2);
    page += "]/Resources " + QByteArray::number(resourcesObject) + " 0 R/Contents " + QByteArray::number(contents)
        + " 0 R>>";
    // Each reference ends in a space that separates it from the next; finish() cuts off the last
    // one.
    kids += QByteArray::number(file->write(0, page)) + " 0 R ";
    ++pageCount;
}

PdfSheetWriter::PdfSheetWriter(QString path, QString title)
    : d(std::make_unique<Private>())
{
    d->path = std::move(path);
    d->title = std::move(title);
}

PdfSheetWriter::~PdfSheetWriter() = default;

bool PdfSheetWriter::begin(const PageSetup& page, QString* error)
{
    // Held locally until it is open, so a failed first begin() leaves d->file null and the writer
    // still counts as not started.
    auto file = std::make_unique<PdfFile>();
    if (!file->open(d->path, error))
        return false;
    d->file = std::move(file);
    d->firstPaperMm = page.paperMm;
    d->pagesObject = d->file->reserve();
    d->resourcesObject = d->file->reserve();
    d->fonts = std::make_unique<PdfFonts>(*d->file);
    d->content = std::make_unique<PdfContent>(*d->fonts, [this](const QImage& image) { return d->imageName(image); });
    return true;
}

bool PdfSheetWriter::addSheet(const Sheet& sheet, QString* error)
{
    // Calling begin() beforehand is optional: the first sheet opens the file with its own paper
    // size.
    if (!d->file && !begin(PageSetup { sheet.paperMm, false, {}, true }, error))
        return false;
    d->content->begin(sheet.paperMm.height() * kPointsPerMm);
    for (const DisplayItem& item : sheet.items)
        d->content->draw(item);
    d->addPage(sheet.paperMm, d->content->finish());
    return true;
}

bool PdfSheetWriter::finish(QString* error)
{
    // With neither begin() nor a sheet there is no file to complete, and that counts as success.
    if (!d->file)
        return true;
    if (d->pageCount == 0) // a report without sheets is one blank page, as a printer gives it
        d->addPage(d->firstPaperMm, {});
    // Must come after the last page is drawn, since the subsets hold only the glyphs marked so
    // far.
    d->fonts->finish();
    d->file->write(d->resourcesObject,
        "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<" + d->fonts->resources() + ">>/XObject<<" + d->imageResources
            + ">>>>");
    // At least one page exists by now, so there is always a trailing space to remove.
    d->kids.chop(1);
    d->file->write(
        d->pagesObject, "<</Type/Pages/Kids[" + d->kids + "]/Count " + QByteArray::number(d->pageCount) + ">>");
    const int catalog = d->file->write(0, "<</Type/Catalog/Pages " + QByteArray::number(d->pagesObject) + " 0 R>>");
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const int info = d->file->write(0,
        "<</Title" + PdfTextString(d->title) + "/Creator" + PdfTextString(QStringLiteral("lirk report")) + "/Producer"
            + PdfTextString(QStringLiteral("lirk report")) + "/CreationDate(D:" + now.toLatin1() + ")>>");
    const bool written = d->file->finish(catalog, info, error);
    // With the file gone, a repeated finish() returns true at once.
    d->file.reset();
    return written;
}

} // namespace lirk::report
