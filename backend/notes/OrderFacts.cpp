/*
 * Reads a purchase order and its lines with two queries into one in-memory value, from which
 * ReceiptLimit::check takes the ordered quantities; a separate lookup finds the order of a single
 * line.
 */
#include "backend/notes/OrderFacts.h"

#include "backend/db/Database.h"

namespace backend {

// The status is handed back unjudged, so the caller must test it; an order without lines still
// loads, with an empty hash.
std::optional<OrderFacts> OrderFacts::load(Database& database, qint32 poId)
{
    OrderFacts facts;
    {
        auto order = database.run(
            u"SELECT po_id, po_no, cc_prj_id, curr_id, ex_rate, data_status FROM purchase_orders WHERE po_id = ?",
            { poId });
        if (!order.next())
            return std::nullopt;
        facts.poId = static_cast<qint32>(order.integer(0));
        facts.poNo = order.text(1);
        // A null project or currency stays unset instead of becoming id 0.
        if (!order.isNull(2))
            facts.ccPrjId = order.integer(2);
        if (!order.isNull(3))
            facts.currId = order.integer(3);
        facts.exRate = order.real(4);
        facts.status = static_cast<int>(order.integer(5));
    }
    // The line's own spec wins over the item's. Columns are read by position below, so reordering
    // this list means renumbering them.
    auto lines = database.run(u"SELECT d.po_det_id, d.item_id, i.item_name, COALESCE(d.item_spec, i.item_spec),"
                              u" d.uom_id, d.unit_price, i.item_code, d.qty"
                              u" FROM po_details d JOIN items i ON i.item_id = d.item_id WHERE d.po_id = ?",
        { poId });
    while (lines.next()) {
        OrderLineFacts line;
        line.itemId = lines.integer(1);
        line.itemName = lines.text(2);
        line.itemSpec = lines.text(3);
        line.uomId = lines.integer(4);
        line.unitPrice = core::Currency::fromUnits(lines.integer(5));
        line.itemCode = lines.text(6);
        line.qtyOrdered = core::Quantity::fromUnits(lines.integer(7));
        // ReceiptLimit::check looks lines up by this po_det_id and skips those not found.
        facts.lines.insert(lines.integer(0), line);
    }
    return facts;
}

std::optional<qint64> OrderFacts::orderOfLine(Database& database, qint64 poDetId)
{
    auto line = database.run(u"SELECT po_id FROM po_details WHERE po_det_id = ?", { poDetId });
    if (!line.next())
        return std::nullopt;
    return line.integer(0);
}

} // namespace backend
