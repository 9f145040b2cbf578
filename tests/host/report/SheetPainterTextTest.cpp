// Drawing a cell's text at a coarse resolution: a text the layout gave one line stays on
// one line, whole, inside its cell, though glyphs come out wider there than on the
// layout's reference resolution.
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

} // namespace
