#pragma once
// What the band engine produces and every output draws: the sheets of a report, each with
// its drawn items (texts, frames, lines, pictures, barcodes) at their places in millimetres on the
// sheet, margins included. Tests read it; renderers and exporters consume it.

#include "host/LirkExport.h"
#include "host/report/ReportVocabulary.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace lirk::report {

/// A field a group header prints, with its value: a data export repeats it on every row of
/// the group, so the rows can be filtered by it.
struct LIRK_EXPORT GroupField {
    QString label; // the words before it in the header ("Project / CC"), else the field's name
    QString text; // as printed
    QVariant value;
    QString format; // the cell's display format
};

struct LIRK_EXPORT DisplayItem {
    ItemKind kind = ItemKind::Text;
    int sheet = 0; // 1-based number of the sheet it is drawn on
    BandKind band = BandKind::MasterData; // which kind of band printed it
    /// Counts the printed bands through the whole report (0, 1, ...): the items of one band
    /// print share it, so an exporter makes one spreadsheet row of them.
    int bandPrint = 0;
    int dataRow = -1; // row of the band's data set; -1 outside data bands
    QRectF rectMm; // Line: from topLeft to bottomRight
    QString name; // the template item's name, when it has one
    // Text
    QString text;
    FontStyle font;
    int alignment = 0; // Qt::Alignment flags
    bool wordWrap = true;
    QMarginsF paddingMm;
    /// The cell's value when it is a single number expression, so an export keeps a number.
    std::optional<double> number;
    int decimals = -1; // of number as printed; -1 when printed as it is
    bool grouped = false; // number printed with thousands separators
    /// The cell's value when it is a single date or date-time field, so an export keeps a date.
    QDateTime date;
    bool dateHasTime = false;
    QString datePattern; // as printed, a QDate pattern ("dd/MM/yyyy")
    std::vector<GroupField> groupFields; // of a group header's texts
    // Text, Frame and Picture
    FrameSides frame = FrameNone;
    double lineWidthMm = 0.2;
    // Picture
    QImage picture;
    bool keepAspect = true;
    // Barcode: `text` is its human-readable line, printed under the bars; the bars are
    // filled rectangles in millimetres from rectMm's top-left (none when the data could not
    // be encoded: the text alone then says what it held)
    std::vector<QRectF> barsMm;
};

/// A barcode's human-readable line: its text item, in the room below the bars.
inline DisplayItem BarcodeTextLine(const DisplayItem& barcode)
{
    DisplayItem line = barcode;
    line.kind = ItemKind::Text;
    line.barsMm.clear();
    if (!barcode.barsMm.empty())
        line.rectMm.setTop(barcode.rectMm.top() + barcode.barsMm.front().bottom());
    return line;
}

/// Where a picture is drawn in its box (in any unit): the whole box, or centred in it at its
/// own proportions when it keeps them.
inline QRectF PictureTarget(const DisplayItem& picture, const QRectF& box)
{
    if (!picture.keepAspect || picture.picture.isNull())
        return box;
    QRectF target(box.topLeft(), QSizeF(picture.picture.size()).scaled(box.size(), Qt::KeepAspectRatio));
    target.moveCenter(box.center());
    return target;
}

struct LIRK_EXPORT Sheet {
    int number = 0; // 1-based
    QSizeF paperMm;
    std::vector<DisplayItem> items;
};

struct LIRK_EXPORT DisplayList {
    PageSetup page;
    std::vector<Sheet> sheets;
    /// Every item of every sheet, in drawing order (for tests and find).
    std::vector<const DisplayItem*> allItems() const;
};

} // namespace lirk::report
