/*
 * Turns one scan into a posted change of the note's lines or a refusal. Apply decodes the typed
 * text, looks for its row among the note's lines and, failing that, among the order's, and checks
 * the quantity against the order line's allowance before anything is written. Control then goes to
 * Receive for a row that can take the scan or to AddLine for a new one, and both finish in
 * PostScanned, which posts the row or cancels it.
 */
#include "grn/TNoteScan.h"

#include "core/Gs1Scan.h"
#include "host/data/TRecordSet.h"

using namespace lirk;
using namespace lirk::Langresu;
using core::Quantity;
using core::gs1::Scan;
using core::gs1::ScanError;
using core::gs1::ScanKind;

namespace {

// Copied by position: OrderLineValues and SetOrderLine both walk this array, so its order ties
// each value to its field. Received quantity, lot and expiry are left out because they belong to a
// single line of the note.
constexpr const char16_t* kOrderLineFields[] = { u"po_det_id", u"item_id", u"item_code", u"item_name", u"item_spec",
    u"uom_id", u"uom_name", u"unit_price", u"qty_ordered", u"qty_before", u"qty_allowed", u"barcode" };

TScanResult Refused(TTextId text, QStringList args = {})
{
    return { TScanResult::Kind::Refused, text, std::move(args) };
}

// An absent field, a null or a number that Quantity cannot hold reads as zero.
Quantity QuantityAt(const TRecordSet& set, int row, int field)
{
    if (field < 0 || set.IsNullAt(row, field))
        return {};
    return Quantity::fromNumber(set.ValueAt(row, field).toDouble()).value_or(Quantity());
}

/// What one scan adds: its count, a net weight for goods received by the kilogram, else one.
Quantity ScannedQuantity(const Scan& scan, const QString& uom)
{
    if (scan.count)
        return *scan.count;
    if (scan.netWeightKg && uom.compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0)
        return *scan.netWeightKg;
    // Quantities are kept in units of 1/kScale, so kScale units make one piece.
    return Quantity::fromUnits(Quantity::kScale);
}

bool RowMatches(const TRecordSet& set, int row, const Scan& scan, bool byCode)
{
    if (byCode) {
        const int code = set.FieldIndex(u"item_code");
        return code >= 0 && set.ValueAt(row, code).toString().compare(scan.text, Qt::CaseInsensitive) == 0;
    }
    const int barcode = set.FieldIndex(u"barcode");
    // Both codes are compared in their 14-digit form, so a shorter stored barcode still matches.
    // The empty check keeps a scan without a GTIN from matching a row without a usable barcode.
    return barcode >= 0 && !scan.gtin.isEmpty() && core::gs1::gtin14(set.ValueAt(row, barcode).toString()) == scan.gtin;
}

int FindInOrder(const TRecordSet& order, const Scan& scan, bool byCode)
{
    for (int row = 0; row < order.RecordCount(); ++row)
        if (RowMatches(order, row, scan, byCode))
            return row;
    return -1;
}

/// What a line takes from its order line, read from row `row` of `from`.
QVariantList OrderLineValues(const TRecordSet& from, int row)
{
    QVariantList values;
    for (const char16_t* name : kOrderLineFields) {
        const int field = from.FieldIndex(name);
        // An absent field still adds an invalid value, which keeps the later values in step with
        // their names.
        values << (field >= 0 ? from.ValueAt(row, field) : QVariant());
    }
    return values;
}

/// Into the row `to` is editing.
bool SetOrderLine(TRecordSet& to, const QVariantList& values)
{
    int i = 0;
    for (const char16_t* name : kOrderLineFields) {
        const QVariant& value = values.at(i++);
        // A field that either side lacks is skipped; only a refused SetValue fails the copy.
        if (to.FindField(name) && value.isValid() && !to.SetValue(name, value))
            return false;
    }
    return true;
}

TScanResult Unreadable(const Scan& scan)
{
    switch (scan.error) {
    case ScanError::BadCheckDigit:
        return Refused(_sMsgScanBadCheckDigit, { scan.text });
    case ScanError::UnknownAi:
        return Refused(_sMsgScanUnknownAi, { scan.ai });
    case ScanError::BadDate:
        return Refused(_sMsgScanBadDate, { scan.ai });
    default:
        return Refused(_sMsgScanBadElement, { scan.ai });
    }
}

} // namespace

QString TScanResult::Message() const
{
    QString message = Text(text);
    // Each arg() fills the lowest-numbered placeholder left, so the order of args has to follow
    // the numbers in the text.
    for (const QString& arg : args)
        message = message.arg(arg);
    return message;
}

TNoteScan::TNoteScan(TRecordSet& lines, OrderLines orderLines, QString orderNo)
    : m_lines(lines)
    , m_orderLines(std::move(orderLines))
    , m_orderNo(std::move(orderNo))
{
}

bool TNoteScan::AppendSplit(TRecordSet& lines, int row)
{
    // Taken before Append, since `row` is an index into the very set that is about to grow.
    const QVariantList values = OrderLineValues(lines, row);
    if (!lines.Append())
        return false;
    if (SetOrderLine(lines, values) && lines.SetValue(u"qty_received", 0) && lines.SetValue(u"qty_rejected", 0)
        && lines.Post())
        return true;
    lines.Cancel();
    return false;
}

// With a lot, the row of that lot wins, then the first row without one, then the first match.
// Without a lot, the current row wins if it matches, else the first match. With rows of lots A,
// none and B, a scan of lot B gives row 2, one of lot C gives row 1; -1 means no row matches.
int TNoteScan::FindOnNote(const Scan& scan, bool byCode) const
{
    const int count = m_lines.RecordCount();
    const int current = m_lines.RecNo();
    const int lot = m_lines.FieldIndex(u"prod_no");
    int first = -1;
    int unlotted = -1;
    for (int row = 0; row < count; ++row) {
        if (!RowMatches(m_lines, row, scan, byCode))
            continue;
        const QString rowLot = m_lines.ValueAt(row, lot).toString();
        if (scan.lot.isEmpty() ? row == current : rowLot == scan.lot)
            return row;
        if (first < 0)
            first = row;
        if (unlotted < 0 && rowLot.isEmpty())
            unlotted = row;
    }
    // A lot of its own goes onto the line still without one; another lot splits the line.
    return scan.lot.isEmpty() || unlotted < 0 ? first : unlotted;
}

TScanResult TNoteScan::Apply(QStringView typed, QDate today)
{
    Scan scan = core::gs1::readScan(typed, today);
    if (scan.error == ScanError::Empty)
        return {};
    // A text, or digits that are no GTIN, may still be an item code.
    bool byCode = scan.kind == ScanKind::Text || (scan.kind == ScanKind::Gtin && !scan.ok());
    if (!byCode && !scan.ok())
        return Unreadable(scan);
    // A well-formed scan can carry a lot or a date and still name no item.
    if (!byCode && scan.gtin.isEmpty())
        return Refused(_sMsgScanNoItem);

    int row = FindOnNote(scan, byCode);
    TRecordSet* order = nullptr;
    int orderRow = -1;
    if (row < 0) {
        order = m_orderLines ? m_orderLines() : nullptr;
        if (!order)
            return byCode && !scan.ok() ? Unreadable(scan) : Refused(_sMsgScanOrderUnread);
        orderRow = FindInOrder(*order, scan, byCode);
        if (orderRow < 0) {
            // These are digits that failed as a GTIN and are no item code either, so the scan's
            // own error is told.
            if (byCode && !scan.ok())
                return Unreadable(scan);
            return Refused(_sMsgScanNotOnOrder, { scan.text, m_orderNo });
        }
    }

    // What the order line would hold on this note with the scan, against what it allows.
    const TRecordSet& source = order ? *order : m_lines;
    const int sourceRow = order ? orderRow : row;
    const Quantity added = ScannedQuantity(scan, source.ValueAt(sourceRow, source.FieldIndex(u"uom_name")).toString());
    const QVariant poDetId = source.ValueAt(sourceRow, source.FieldIndex(u"po_det_id"));
    const int poDetField = m_lines.FieldIndex(u"po_det_id");
    const int receivedField = m_lines.FieldIndex(u"qty_received");
    // Sums every line of this order line, splits included, because the allowance covers them
    // together. An overflow counts as the maximum, so it cannot pass for room left.
    Quantity onNote;
    for (int line = 0; line < m_lines.RecordCount(); ++line)
        if (m_lines.ValueAt(line, poDetField) == poDetId)
            onNote = onNote.plus(QuantityAt(m_lines, line, receivedField)).value_or(Quantity::max());
    const int allowedField = source.FieldIndex(u"qty_allowed");
    if (allowedField >= 0 && !source.IsNullAt(sourceRow, allowedField)) {
        const Quantity allowed = QuantityAt(source, sourceRow, allowedField);
        const Quantity before = QuantityAt(source, sourceRow, source.FieldIndex(u"qty_before"));
        // Allowed 100, received before 60 and 30 on this note leave 10: a scan of 10 passes, one
        // of 12 is refused. A note already past its allowance gives a negative rest, shown as
        // zero.
        const Quantity left = allowed.minus(before).value_or(Quantity()).minus(onNote).value_or(Quantity());
        if (added > left) {
            const QString name = source.ValueAt(sourceRow, source.FieldIndex(u"item_name")).toString();
            return Refused(_sMsgScanPastOrder, { name, added.toString(), std::max(left, Quantity()).toString() });
        }
    }

    if (order)
        return AddLine(*order, orderRow, scan, TScanResult::Kind::LineAdded);
    const QString rowLot = m_lines.ValueAt(row, m_lines.FieldIndex(u"prod_no")).toString();
    // FindOnNote returns a row of another lot only when no matching row has this lot or an empty
    // one, so the scan needs its own line.
    if (!scan.lot.isEmpty() && !rowLot.isEmpty() && rowLot != scan.lot)
        return AddLine(m_lines, row, scan, TScanResult::Kind::SplitAdded);
    return Receive(row, scan);
}

// Expects a row already in edit or append. Each step runs only if the one before succeeded, and
// one failure cancels the whole row.
std::optional<TScanResult> TNoteScan::PostScanned(bool set, const Scan& scan)
{
    if (set && !scan.lot.isEmpty())
        set = m_lines.SetValue(u"prod_no", scan.lot);
    if (set && scan.expiry)
        set = m_lines.SetValue(u"expiry_date", *scan.expiry);
    if (set && m_lines.Post())
        return std::nullopt;
    // Read before Cancel, so that the reason told is the failed step's own.
    const QString why = m_lines.LastError();
    m_lines.Cancel();
    return Refused(_sMsgScanRefused, { why });
}

TScanResult TNoteScan::Receive(int row, const Scan& scan)
{
    // This also makes the row current, so a following scan of the item without a lot lands here
    // again.
    if (!m_lines.SetRecNo(row) || !m_lines.Edit())
        return Refused(_sMsgScanRefused, { m_lines.LastError() });
    const Quantity added = ScannedQuantity(scan, m_lines.AsString(u"uom_name"));
    const auto total = m_lines.AsCurrency(u"qty_received").plus(added);
    // An overflowing sum leaves `total` empty, which passes false and cancels the edit just
    // opened.
    if (auto refused = PostScanned(total && m_lines.SetCurrency(u"qty_received", *total), scan))
        return *refused;
    return { TScanResult::Kind::Received, _sMsgScanReceived,
        { m_lines.AsString(u"item_name"), added.toString(), m_lines.AsCurrency(u"qty_received").toString() } };
}

TScanResult TNoteScan::AddLine(const TRecordSet& from, int fromRow, const Scan& scan, TScanResult::Kind kind)
{
    // Read before the new row exists: `from` may be the note's own lines.
    const QVariantList values = OrderLineValues(from, fromRow);
    const Quantity added = ScannedQuantity(scan, from.ValueAt(fromRow, from.FieldIndex(u"uom_name")).toString());
    if (!m_lines.Append())
        return Refused(_sMsgScanRefused, { m_lines.LastError() });
    const bool set = SetOrderLine(m_lines, values) && m_lines.SetCurrency(u"qty_received", added)
        && m_lines.SetValue(u"qty_rejected", 0);
    if (auto refused = PostScanned(set, scan))
        return *refused;
    // The new line holds this scan alone, so the added and total quantities are the same.
    return { kind, _sMsgScanReceived, { m_lines.AsString(u"item_name"), added.toString(), added.toString() } };
}
