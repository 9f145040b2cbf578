#pragma once
// The in-memory form of a report template: the page, the bands in printing order and the
// items in them. Built by TemplateLoader from the XML in reports/ (see reports/README.md);
// read by BandEngine. Every length is in millimetres, positions relative to the band's
// top-left corner inside the page margins.

#include "host/LirkExport.h"
#include "host/report/TextExpression.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace lirk::report {

/// Which sides of a rectangle carry a frame line.
enum FrameSide : unsigned char {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom,
};
using FrameSides = unsigned char;

struct LIRK_EXPORT FontStyle {
    QString family = QStringLiteral("Arial"); // as the template names it; ReportFonts maps it
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

struct LIRK_EXPORT PageSetup {
    QSizeF paperMm { 297.0, 210.0 }; // as printed: width and height after the orientation
    bool landscape = true;
    QMarginsF marginsMm { 10.0, 10.0, 10.0, 10.0 };
    /// The layout grows downwards with its content; it is always cut onto sheets of the paper.
    bool grows = true;
    QSizeF printableMm() const
    {
        return { paperMm.width() - marginsMm.left() - marginsMm.right(),
            paperMm.height() - marginsMm.top() - marginsMm.bottom() };
    }
};

enum class ItemKind : unsigned char { Text, Frame, Line, Picture };

/// One item of a band. Which members count depends on the kind.
struct LIRK_EXPORT TemplateItem {
    ItemKind kind = ItemKind::Text;
    QString name; // optional; a report shell may set a named text cell's text (memPeriods)
    int sourceLine = 0; // line in the template file, for errors found while laying out
    QRectF rectMm; // Line: from topLeft to bottomRight
    // Text
    TextExpression text;
    FontStyle font;
    int alignment = 0; // Qt::Alignment flags; 0 = left, top
    QString format; // "%2.2n" and kin for numbers, a date pattern for dates; empty = plain
    bool wordWrap = true;
    bool grows = false; // takes the height of the tallest growing cell of its band
    QMarginsF paddingMm { 1.0, 0.5, 1.0, 0.5 };
    // Text, Frame and Picture
    FrameSides frame = FrameNone;
    double lineWidthMm = 0.2; // frame and line
    // Picture: the data set and field holding the image
    QString pictureDataSet;
    QString pictureField;
    bool keepAspect = true;
};

enum class BandKind : unsigned char {
    ReportTitle, // once, at the start
    PageHeader, // at the top of every sheet (below the title on the first)
    ColumnHeader, // before the rows of the data band that follows it, again on every sheet it runs on
    MasterData, // once per row of its data set
    DetailData, // once per row of its data set, inside each row of the master band before it
    ReportSummary, // once, after the last row
    PageFooter, // at the bottom of every sheet
    GroupHeader, // before the first row of every group of the master band that follows it
    GroupFooter, // after the last row of every group of the master band before it
};

struct LIRK_EXPORT Band {
    BandKind kind = BandKind::MasterData;
    QString name; // e.g. "MasterData1"; SUM(...) names its band by this
    QString dataSet; // data bands only
    /// Group headers: rows of the master band whose field holds the same value in a row
    /// form one group (the rows come sorted by it).
    QString conditionDataSet;
    QString conditionField;
    double heightMm = 0.0;
    bool stretches = false; // grows to its tallest growing cell
    int sourceLine = 0;
    std::vector<TemplateItem> items;
};

struct LIRK_EXPORT ReportTemplate {
    QString fileName; // for messages
    QString title;
    PageSetup page;
    std::vector<Band> bands; // printing order
    const Band* findBand(const QString& name) const;
};

} // namespace lirk::report
