// The PDF writer read back by other programs: qpdf checks the file's structure, Poppler
// lists its fonts, extracts its text and rasterises its pages, which must look like the same
// sheet painted by QPainter (what the preview, the printer and the PNG draw) on Qt's PDF engine.
#include "host/report/PdfSheetWriter.h"

#include "host/report/SheetPainter.h"
#include "tests/host/report/ReportFixture.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace lirk::report;
using namespace reporttest;

namespace {

// A text item framed on all sides with 1 mm of padding left and right and 0.5 mm above and below;
// callers that need another kind or frame change the returned item.
DisplayItem Text(const QString& text, QRectF mm, int alignment = Qt::AlignLeft | Qt::AlignTop, FontStyle font = {})
{
    DisplayItem item;
    item.kind = ItemKind::Text;
    item.text = text;
    item.rectMm = mm;
    item.alignment = alignment;
    item.font = font;
    item.frame = FrameAll;
    item.paddingMm = QMarginsF(1, 0.5, 1, 0.5);
    return item;
}

FontStyle Font(const char* family, double size, bool bold = false, bool italic = false, bool underline = false)
{
    return FontStyle { QString::fromLatin1(family), size, bold, italic, underline };
}

// The right half, x from 20 to 39, can be made fully transparent, so one picture tests both its
// colour and its transparency.
QImage Swatch(QColor colour, bool transparentHalf)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(colour);
    if (transparentHalf)
        for (int y = 0; y < 20; ++y)
            for (int x = 20; x < 40; ++x)
                image.setPixelColor(x, y, Qt::transparent);
    return image;
}

struct Ran {
    int exitCode = -1;
    QString output;
};

// A program that cannot start or runs past two minutes gives the default Ran, and a crash also
// gives -1, so exitCode 0 means that it ran to its end and reported success.
Ran RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {};
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()) };
}

class PdfSheetWriterTest : public ReportTest {
protected:
    // The writer is local, so it is destroyed before the caller opens the path. A failed write is
    // recorded but the path is still returned; the checks that follow then fail on the file as
    // well.
    QString write(const DisplayList& list, const char* name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        PdfSheetWriter pdf(path, QStringLiteral("Penerimaan barang"));
        QString error;
        EXPECT_TRUE(WriteSheets(list, pdf, &error)) << error.toStdString();
        return path;
    }
    QImage rasterise(const QString& pdf, int dpi, bool gray)
    {
        const QString base = m_dir.filePath(QStringLiteral("page"));
        // With -singlefile pdftoppm converts just the first page and adds no page number, so the
        // result is exactly base plus .png. Each call overwrites that file, which is fine because
        // QImage has loaded the pixels before the next call.
        QStringList arguments { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
            QStringLiteral("-singlefile") };
        if (gray)
            arguments << QStringLiteral("-gray");
        const Ran run = RunProgram(QStringLiteral("pdftoppm"), arguments << pdf << base);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return QImage(base + QStringLiteral(".png"));
    }
    // The sheet as QPainter draws it on Qt's own PDF engine, at the writer's resolution.
    QString paintToPdf(const Sheet& sheet, const char* name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QPdfWriter writer(path);
        writer.setResolution(1200);
        // ExactMatch keeps Qt from snapping to a standard paper of nearly the same size, and zero
        // margins put the painter's origin at the paper's corner, where the sheet's millimetres
        // start.
        writer.setPageLayout(
            QPageLayout(QPageSize(sheet.paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        // Declared after the writer, the painter is destroyed first, which ends the document while
        // its device still exists. The scale passed on is dots per millimetre: 1200 / 25.4, about
        // 47.2.
        QPainter painter(&writer);
        SheetPainter::paint(painter, sheet, writer.resolution() / 25.4);
        return path;
    }
    // One A4 portrait sheet numbered 1; a test that wants other paper changes paperMm afterwards.
    static DisplayList OneSheet(std::vector<DisplayItem> items)
    {
        DisplayList list;
        list.sheets.push_back({ 1, QSizeF(210, 297), std::move(items) });
        return list;
    }

    QTemporaryDir m_dir;
};

// The requested families differ from the expected faces: Arial must resolve to Liberation Sans,
// Times New Roman to Liberation Serif and Courier New to Liberation Mono. The result therefore
// depends on the fonts installed where the test runs.
TEST_F(PdfSheetWriterTest, TextsReadBackFromEmbeddedSubsetsOfTheFacesTheLayoutMeasured)
{
    const struct {
        const char* text;
        FontStyle font;
        const char* face; // the embedded face's PostScript name
    } cases[] = {
        { "Baut heksagonal M8 × 40 – galvanis", Font("Arial", 8), "LiberationSans" },
        { "Kabel NYY 4 × 16 mm², gulungan «50 m»", Font("Arial", 9, true), "LiberationSans-Bold" },
        { "Pemeriksaan fisik final: efisien", Font("Times New Roman", 10, false, true), "LiberationSerif-Italic" },
        { "Jumlah Rp 1.250.000,50", Font("Courier New", 8), "LiberationMono" },
    };
    std::vector<DisplayItem> items;
    // The items are 6 mm high and start 8 mm apart, at 10, 18, 26 and 34 mm, so no two overlap and
    // pdftotext can keep each text whole.
    double top = 10;
    for (const auto& c : cases) {
        items.push_back(Text(QString::fromUtf8(c.text), QRectF(10, top, 120, 6), Qt::AlignLeft, c.font));
        top += 8;
    }
    const QString pdf = write(OneSheet(items), "texts.pdf");

    const Ran check = RunProgram(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf });
    EXPECT_EQ(check.exitCode, 0) << "the file's objects, streams and cross references are sound: "
                                 << check.output.toStdString();

    const QString text = RunProgram(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).output;
    const QString fonts = RunProgram(QStringLiteral("pdffonts"), { pdf }).output;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << "copied as written: " << text.toStdString();
        // "ABCDEF+LiberationSans-Bold   CID TrueType   Identity-H   yes yes yes"
        const QRegularExpression line(QStringLiteral("[A-Z]{6}\\+%1\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes")
                                          .arg(QString::fromLatin1(c.face)));
        EXPECT_TRUE(fonts.contains(line)) << "embedded, subset, with a Unicode map: " << fonts.toStdString();
    }
    const Ran info = RunProgram(QStringLiteral("pdfinfo"), { pdf });
    EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Title:\\s+Penerimaan barang\\n"))))
        << info.output.toStdString();
}

// Every kind of item where the painter puts it: texts aligned, squeezed, wrapped, underlined
// and in a face that cannot be embedded, frames on some sides, a line, a barcode's bars and a
// picture.
TEST_F(PdfSheetWriterTest, APageLooksAsTheSheetPaintedWithQPainter)
{
    std::vector<DisplayItem> items;
    items.push_back(Text(QStringLiteral("GOODS RECEIPT NOTE"), QRectF(10, 10, 120, 12),
        Qt::AlignRight | Qt::AlignVCenter, Font("Arial", 14, true)));
    items.push_back(Text(QStringLiteral("Gudang pusat"), QRectF(10, 24, 60, 6), Qt::AlignHCenter));
    // Squeezed because 18 characters must fit in 16 mm: the 18 mm box less 1 mm of padding on each
    // side.
    items.push_back(Text(QStringLiteral("GRN-2026-000000001"), QRectF(70, 24, 18, 6), Qt::AlignLeft)); // squeezed
    items.push_back(Text(QStringLiteral("Pelat baja 6 mm, dipotong sesuai ukuran, dengan sertifikat pabrik dan "
                                        "surat jalan terlampir"),
        QRectF(10, 32, 50, 14), Qt::AlignLeft | Qt::AlignTop));
    items.push_back(Text(
        QStringLiteral("Andi Wijaya"), QRectF(70, 32, 50, 6), Qt::AlignHCenter, Font("Arial", 9, true, false, true)));
    items.back().frame = FrameSides(FrameTop | FrameBottom);
    // a face without TrueType outlines (a CFF font): drawn as its glyphs' outlines
    items.push_back(Text(QStringLiteral("Nimbus 0123"), QRectF(10, 78, 60, 6), Qt::AlignLeft, Font("Nimbus Sans", 10)));
    DisplayItem line;
    line.kind = ItemKind::Line;
    // A rectangle of zero height is a horizontal line, here 110 mm long; its thickness comes from
    // lineWidthMm.
    line.rectMm = QRectF(10, 50, 110, 0);
    line.lineWidthMm = 0.5;
    items.push_back(line);
    DisplayItem barcode = Text(QStringLiteral("(10)LOT0001"), QRectF(10, 55, 60, 20), Qt::AlignHCenter);
    barcode.kind = ItemKind::Barcode;
    barcode.frame = FrameNone;
    // Bars start every 2 mm, from 0 to 58. Those with i divisible by 3 are 1 mm wide and the
    // others 0.5 mm, so the last ends at 58.5 mm, within the item's 60 mm.
    for (int i = 0; i < 30; ++i)
        barcode.barsMm.push_back(QRectF(i * 2.0, 0, i % 3 == 0 ? 1.0 : 0.5, 14));
    items.push_back(barcode);
    DisplayItem picture;
    picture.kind = ItemKind::Picture;
    picture.rectMm = QRectF(80, 55, 40, 20);
    picture.picture = Swatch(QColor(40, 40, 40), false);
    items.push_back(picture);
    DisplayList list = OneSheet(items);
    // The smaller paper still holds all items, the lowest of which ends at 84 mm, and leaves less
    // blank area to compare.
    list.sheets.front().paperMm = QSizeF(140, 85);

    constexpr int kDpi = 300;
    const QImage printed = rasterise(write(list, "page.pdf"), kDpi, true).convertToFormat(QImage::Format_Grayscale8);
    const QImage painted = rasterise(paintToPdf(list.sheets.front(), "painted.pdf"), kDpi, true)
                               .convertToFormat(QImage::Format_Grayscale8);
    // Rounding may make the images differ by a pixel in size. More than that means different
    // paper, and comparing pixel by pixel would be pointless; within it, the smaller width and
    // height keep both reads inside their images.
    ASSERT_LE(std::abs(printed.height() - painted.height()), 1) << "the same page, rounded alike";
    ASSERT_LE(std::abs(printed.width() - painted.width()), 1);
    const int width = std::min(painted.width(), printed.width());
    const int height = std::min(painted.height(), printed.height());
    // Dark on one page with only paper around the same place on the other: ink placed where
    // the other has none. A neighbour of one pixel either way allows for rounding.
    auto paperAround = [&](const QImage& page, int x, int y) {
        // True when all nine pixels are brighter than 200. Coordinates are clamped, so at the
        // page's edge the border pixels are looked at again instead of reading outside the image.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = std::clamp(x + dx, 0, width - 1), py = std::clamp(y + dy, 0, height - 1);
                if (qGray(page.pixel(px, py)) <= 200)
                    return false;
            }
        return true;
    };
    int ink = 0, inkAlone = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int a = qGray(painted.pixel(x, y)), b = qGray(printed.pixel(x, y));
            ink += a < 128 ? 1 : 0;
            // The limits leave a gap on purpose: ink must be darker than 100 and paper lighter
            // than 200, so the grey edges of smoothed glyphs count as neither. A stroke shifted by
            // one pixel still finds dark neighbours and is not counted; one shifted by several
            // pixels is, on both pages.
            inkAlone += (a < 100 && paperAround(printed, x, y)) || (b < 100 && paperAround(painted, x, y)) ? 1 : 0;
        }
    // A floor that nearly empty pages cannot reach. The picture alone, if it fills its 40 x 20 mm,
    // is about 472 x 236 pixels, some 111,000. The next check allows less than half a percent of
    // ink out of place: below 600 pixels for 120,000.
    EXPECT_GT(ink, 100000);
    EXPECT_LT(inkAlone, ink / 200) << "of " << ink << " dark pixels";
}

TEST_F(PdfSheetWriterTest, APictureOnEverySheetIsStoredOnceAndDrawnInItsColours)
{
    DisplayItem picture;
    picture.kind = ItemKind::Picture;
    picture.rectMm = QRectF(10, 10, 80, 40);
    picture.picture = Swatch(QColor(200, 30, 30), true);
    DisplayList list;
    // Each sheet gets its own copy of the item; the QImage copies share one set of pixels.
    for (int n = 1; n <= 3; ++n)
        list.sheets.push_back({ n, QSizeF(210, 297), { picture } });
    const QString pdf = write(list, "pictures.pdf");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Counting in the raw bytes works because an image is a stream object, whose dictionary PDF
    // does not allow inside a compressed object stream. The spelling, without a space between the
    // names, must match what the writer puts out.
    EXPECT_EQ(file.readAll().count("/Subtype/Image"), 2) << "the picture and its transparency, once for 3 sheets";
    const QImage page = rasterise(pdf, 50, false);
    const double dotsPerMm = 50 / 25.4;
    // The picture spans x from 10 to 90 mm, so its halves meet at 50. The samples at 30 and 70 mm
    // lie in the middle of each half, far from the blended edge; at 50 dpi they are pixels 59 and
    // 137, both in row 59.
    const QColor opaque = page.pixelColor(int(30 * dotsPerMm), int(30 * dotsPerMm));
    const QColor clear = page.pixelColor(int(70 * dotsPerMm), int(30 * dotsPerMm));
    // The tolerance of 8 per channel leaves room for small changes of colour on the way through
    // the PDF and the rasteriser.
    EXPECT_NEAR(opaque.red(), 200, 8);
    EXPECT_NEAR(opaque.green(), 30, 8);
    EXPECT_NEAR(opaque.blue(), 30, 8);
    EXPECT_EQ(clear, QColor(Qt::white)) << "the transparent half shows the paper";
}

} // namespace
