#pragma once
// TNoteScan: one scan taken into a note's lines, without widgets. What the scanner typed
// (core::gs1::readScan) names an order line by the item's GTIN or its item code; the
// matching line of the note gets the scanned count (one unit without a count) and the
// scan's lot and expiry, a line of the same order line with another lot gets a split line
// beside it, and an order line not on the note yet is added from the order's lines. A scan
// past what the order allows, of an item not on the order, or unreadable changes nothing.
//
// The lines carry their order line's figures (`qty_ordered`, `qty_before` received on
// other notes, `qty_allowed` by all notes together, `barcode`), as the note's document and
// the order's lines give them.

#include "host/lang/Langresu.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

namespace lirk {
class TRecordSet;
}

namespace core::gs1 {
struct Scan;
}

struct TScanResult {
    enum class Kind {
        Nothing, ///< an empty scan (a stray Enter)
        Received, ///< a line of the note got more
        LineAdded, ///< the order line came onto the note
        SplitAdded, ///< a line of another lot beside the order line's first
        Refused,
    };
    Kind kind = Kind::Nothing;
    lirk::Langresu::TTextId text = lirk::Langresu::_sMsgScanRefused;
    QStringList args;

    bool Taken() const { return kind == Kind::Received || kind == Kind::LineAdded || kind == Kind::SplitAdded; }
    /// The text in the current language.
    QString Message() const;
};

class TNoteScan {
public:
    /// The order's lines (as po/items answers them), asked for only when a scan names an
    /// item the note does not hold yet; null when they cannot be had (the failure is told
    /// by the caller's error handler).
    using OrderLines = std::function<lirk::TRecordSet*()>;

    TNoteScan(lirk::TRecordSet& lines, OrderLines orderLines, QString orderNo);

    TScanResult Apply(QStringView typed, QDate today);

    /// Appends a line for the order line of row `row` of `lines` (item, unit, price and the
    /// order line's figures, nothing received yet) and posts it; false (LastError tells)
    /// when refused.
    static bool AppendSplit(lirk::TRecordSet& lines, int row);

private:
    int FindOnNote(const core::gs1::Scan& scan, bool byCode) const;
    TScanResult Receive(int row, const core::gs1::Scan& scan);
    /// The scan's lot and expiry onto the line being edited, which is posted; the refusal
    /// (the line's edit cancelled) when `set` is false or anything fails.
    std::optional<TScanResult> PostScanned(bool set, const core::gs1::Scan& scan);
    TScanResult AddLine(const lirk::TRecordSet& from, int fromRow, const core::gs1::Scan& scan, TScanResult::Kind kind);

    lirk::TRecordSet& m_lines;
    OrderLines m_orderLines;
    QString m_orderNo;
};
