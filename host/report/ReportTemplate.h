#pragma once
// The in-memory form of a report template: the page, the bands in printing order and the
// items in them. Built by TemplateLoader from the XML in reports/ (see reports/README.md);
// read by BandEngine. Every length is in millimetres, positions relative to the band's
// top-left corner inside the page margins.

#include "host/LirkExport.h"
#include "host/report/ReportVocabulary.h"
#include "host/report/TextExpression.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

namespace lirk::report {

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
    // Barcode: its data is `text`, printed under the bars as their human-readable line
    Symbology symbology = Symbology::Code128;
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
