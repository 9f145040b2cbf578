#pragma once
// A band print as a data export reads it: its texts' values left to right, with their types,
// and nothing of their look or their place on a sheet but the columns they print in. The band
// engine yields them straight from the template in its flow (BandEngine::nextCells), without
// making display items; sheets already laid out give the same (BandCellsOf in BandRows_p.h).

#include "host/LirkExport.h"
#include "host/report/DisplayList.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <span>

namespace lirk::report {

/// One text or barcode item of a band print.
struct LIRK_EXPORT FlowCell {
    enum class Kind : unsigned char { Text, Number, Date };
    Kind kind = Kind::Text;
    /// As printed, UTF-8, valid while the band is read. The flow leaves it empty for a number
    /// or date of a data band, which a data export writes by its value.
    QByteArrayView text;
    // a Number's
    double number = 0.0;
    int decimals = -1; // of the number as printed; -1 when printed as it is
    bool grouped = false; // printed with thousands separators
    // a Date's
    QDateTime date; // a date alone at midnight UTC
    bool dateHasTime = false;
    QString datePattern; // as printed, a QDate pattern ("dd/MM/yyyy")
    double leftMm = 0.0; // the printed box's left edge on the sheet and its width
    double widthMm = 0.0;
    bool isEmpty() const { return kind == Kind::Text && text.isEmpty(); }

    /// Kind and value from a formatted value (the engine's, or a laid-out row's cell), which
    /// holds a date, a number or neither; a cell left as text keeps its kind.
    template <typename Value> void takeValue(const Value& value)
    {
        if (value.date.isValid()) {
            kind = Kind::Date;
            date = value.date;
            dateHasTime = value.dateHasTime;
            datePattern = value.datePattern;
        } else if (value.number) {
            kind = Kind::Number;
            number = *value.number;
            decimals = value.decimals;
            grouped = value.grouped;
        }
    }
};

/// The cells of one band print that holds at least one text; a band without texts gives none.
struct LIRK_EXPORT BandCells {
    BandKind band = BandKind::MasterData;
    std::span<const FlowCell> cells; // left to right
    std::span<const GroupField> groupFields; // of a group header, in the order of its items
};

class LIRK_EXPORT BandCellSink {
public:
    virtual ~BandCellSink() = default;
    /// False with *error stops the report (a write failed).
    virtual bool addBand(const BandCells& band, QString* error) = 0;
};

} // namespace lirk::report
