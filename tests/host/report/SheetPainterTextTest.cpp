// Drawing a cell's text at a coarse resolution: a text the layout gave one line stays on
// one line, whole, inside its cell, though glyphs come out wider there than on the
// layout's reference resolution.
#include "host/report/ReportFonts.h"
#include "host/report/SheetPainter.h"
#include "tests/host/report/ReportFixture.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace lirk::report;
using namespace reporttest;

namespace {

constexpr double kDotsPerMm = 150.0 / 25.4; // a PNG page or a preview zoomed out

DisplayItem Cell(const QString& text, double widthMm)
{
    DisplayItem item;
    item.kind = ItemKind::Text;
    item.rectMm = QRectF(2, 2, widthMm, 5);
    item.text = text;
    item.paddingMm = QMarginsF(1.06, 0.53, 1.06, 0.53);
    item.alignment = Qt::AlignLeft;
    return item;
}

struct Ink {
    int total = 0;
    int pastRightPadding = 0; // dark pixels right of the cell's text box
};

Ink Painted(const DisplayItem& item)
{
    QImage image(int(60 * kDotsPerMm), int(12 * kDotsPerMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(kDotsPerMm * 1000));
    image.setDotsPerMeterY(int(kDotsPerMm * 1000));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        SheetPainter::paintItem(painter, item, kDotsPerMm);
    }
    const double boxRight = (item.rectMm.right() - item.paddingMm.right()) * kDotsPerMm;
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink.total;
                ink.pastRightPadding += x > boxRight + 1 ? 1 : 0;
            }
    return ink;
}

TEST_F(ReportTest, AOneLineTextIsDrawnWholeInsideItsCellAtACoarseResolution)
{
    struct Case {
        const char* name;
        const char* whole;
        const char* part; // what is left when the end is lost
        double widthMm;
        double moreInkThanPart; // the whole text's ink against the part's
    };
    const Case cases[] = {
        // fits the cell on the layout's resolution, a little too wide on 150 dpi
        { "a name that just fits", "Riverside Warehouse Extension", "Riverside Warehouse", 43, 1.2 },
        // no place to break: the layout keeps it on one line although it is wider, and
        // it is drawn a little narrower rather than under the next cell
        { "a number too wide to break", "GRN-2026-00001", "GRN-2026-0000", 24, 0.9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ink whole = Painted(Cell(QString::fromLatin1(c.whole), c.widthMm));
        const Ink part = Painted(Cell(QString::fromLatin1(c.part), c.widthMm));
        EXPECT_GT(whole.total, part.total * c.moreInkThanPart) << "the end of the text is drawn";
        EXPECT_EQ(whole.pastRightPadding, 0) << "the text stays in its cell";
    }
}

// A painter kept across cells draws most texts of a long list without a text layout: they
// must come out exactly where QPainter's own text drawing puts them.
TEST_F(ReportTest, TextsDrawnWithoutALayoutLookAsQPainterDrawsThem)
{
    constexpr double kFine = 600 / 25.4;
    const char* const texts[] = { "GRN/2025/03/00017", "1,234,567.89", "05/03/2025", "PT Sumber Makmur Abadi",
        "AVAWAY To Ty Yo LT: Wa.", "Hex bolt M8 x 40 (galvanised) #12; 50% @ $3", "W.A.T.T. \"quoted\" [x] {y} |z| ~",
        "office staff: fine fish" };
    const FontStyle fonts[] = { FontStyle {}, FontStyle { QStringLiteral("Arial"), 9, true },
        FontStyle { QStringLiteral("Times New Roman"), 10, false, true },
        FontStyle { QStringLiteral("Courier New"), 8 } };
    Sheet sheet;
    double top = 2;
    for (const FontStyle& font : fonts)
        for (const char* text : texts) {
            for (int alignment : { int(Qt::AlignLeft), int(Qt::AlignRight | Qt::AlignVCenter) }) {
                DisplayItem item = Cell(QString::fromLatin1(text), 90);
                item.rectMm.moveTop(top);
                item.font = font;
                item.alignment = alignment;
                sheet.items.push_back(item);
                top += 6;
            }
        }
    auto canvas = [&] {
        QImage image(int(100 * kFine), int((top + 2) * kFine), QImage::Format_Grayscale8);
        image.setDotsPerMeterX(qRound(kFine * 1000));
        image.setDotsPerMeterY(qRound(kFine * 1000));
        image.fill(Qt::white);
        return image;
    };
    QImage kept = canvas();
    {
        QPainter painter(&kept);
        SheetPainter().draw(painter, sheet, kFine);
    }
    QImage drawn = canvas();
    {
        QPainter painter(&drawn);
        for (const DisplayItem& item : sheet.items) {
            QFont font = ToQFont(item.font);
            font.setPointSizeF(item.font.pointSize * kFine * 25.4 / drawn.logicalDpiY());
            painter.setFont(font);
            const QRectF box((item.rectMm.left() + item.paddingMm.left()) * kFine,
                (item.rectMm.top() + item.paddingMm.top()) * kFine,
                (item.rectMm.width() - item.paddingMm.left() - item.paddingMm.right()) * kFine,
                (item.rectMm.height() - item.paddingMm.top() - item.paddingMm.bottom()) * kFine);
            painter.drawText(box, item.alignment, item.text);
        }
    }
    int differing = 0, ink = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            const int a = qGray(kept.pixel(x, y)), b = qGray(drawn.pixel(x, y));
            ink += a < 128 ? 1 : 0;
            differing += std::abs(a - b) > 64 ? 1 : 0;
        }
    EXPECT_GT(ink, 10000);
    EXPECT_LT(differing, ink / 1000) << "of " << ink << " dark pixels";
}

} // namespace
