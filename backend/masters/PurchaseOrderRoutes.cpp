/*
 * Lists the purchase orders that can still be received against and the open lines of one order.
 * Both handlers work out what is left as the ordered quantity minus receivedExpression(), a
 * correlated subquery that needs the order line under the alias d. browse() uses it to keep orders
 * with at least one open line; items() uses the form that leaves out one note, so a note being
 * edited does not count against itself. ReceiptAllowance supplies the upper limit shown with each
 * line.
 */
#include "backend/masters/PurchaseOrderRoutes.h"

#include "backend/db/Database.h"
#include "backend/db/PagedSelect.h"
#include "backend/db/SearchPattern.h"
#include "backend/http/ApiError.h"
#include "backend/http/HttpServer.h"
#include "backend/http/PageParams.h"
#include "backend/masters/ReceiptAllowance.h"
#include "core/NoteStatus.h"

namespace backend {

namespace {

using K = ValueKind;

constexpr Column kOrder[] = {
    { "po_id", K::Integer, "po.po_id" },
    { "po_no", K::Text, "po.po_no" },
    { "po_date", K::Date, "po.po_date" },
    { "vendor_id", K::Integer, "po.vendor_id" },
    { "vendor_name", K::Text, "v.partner_name" },
    { "cc_prj_id", K::Integer, "po.cc_prj_id" },
    { "cc_prj_no", K::Text, "p.cc_prj_no" },
    { "delv_loc_id", K::Integer, "po.delv_loc_id" },
    { "delv_date", K::Date, "po.delv_date" },
    { "curr_id", K::Integer, "po.curr_id" },
    { "ex_rate", K::Real, "po.ex_rate" },
    { "po_type", K::Text, "po.po_type" },
};

// The alias r is the derived table in items(), which supplies qty_left and qty_allowed. The line's
// own item_spec wins over the item's when it has one.
constexpr Column kItem[] = {
    { "po_id", K::Integer, "r.po_id" },
    { "po_det_id", K::Integer, "r.po_det_id" },
    { "item_id", K::Integer, "r.item_id" },
    { "uom_id", K::Integer, "r.uom_id" },
    { "unit_price", K::Money, "r.unit_price" },
    { "item_spec", K::Text, "COALESCE(r.item_spec, i.item_spec)" },
    { "item_code", K::Text, "i.item_code" },
    { "item_name", K::Text, "i.item_name" },
    { "barcode", K::Text, "i.barcode" },
    { "uom_name", K::Text, "u.uom_name" },
    { "qty", K::Quantity, "r.qty_left" },
    { "qty_ordered", K::Quantity, "r.qty" },
    // What other live notes received, and the most all of them together may receive.
    { "qty_before", K::Quantity, "r.qty - r.qty_left" },
    { "qty_allowed", K::Quantity, "r.qty_allowed" },
    // A default line receives what is left, all of it accepted until inspected.
    { "qty_received", K::Quantity, "r.qty_left" },
    { "qty_rejected", K::Quantity, "0" },
    { "qty_accepted", K::Quantity, "r.qty_left" },
};

Reply browse(const ApiRequest& request)
{
    FieldErrors errors;
    const QString search = request.query().text("q", 200, errors).trimmed();
    const PageRequest page = readPageRequest(request.query(), errors, 0);
    errors.throwIfAny();

    PagedSelect select;
    select.columns = kOrder;
    select.from = QStringLiteral(" FROM purchase_orders po"
                                 " JOIN vendors v ON v.vendor_id = po.vendor_id"
                                 " LEFT JOIN projects p ON p.cc_prj_id = po.cc_prj_id");
    // %1 takes the status number and %2 the received quantity. The subquery must call po_details
    // d, because the inserted expression refers to d.po_det_id.
    select.where = QStringLiteral(" WHERE po.data_status = %1 AND EXISTS (SELECT 1 FROM po_details d"
                                  " WHERE d.po_id = po.po_id AND d.qty - %2 > 0)")
                       .arg(core::note::Approved)
                       .arg(QLatin1String(PurchaseOrderRoutes::receivedExpression()));
    if (!search.isEmpty()) {
        // The brackets keep the status and open-line conditions in force for all three
        // alternatives, and the pattern is bound once for each. An order without a project has a
        // null number there but can still match by its own number or vendor.
        select.where += QStringLiteral(" AND (lower(po.po_no) LIKE ? ESCAPE '\\' OR lower(v.partner_name) LIKE ? ESCAPE"
                                       " '\\' OR lower(p.cc_prj_no) LIKE ? ESCAPE '\\')");
        const QString pattern = containsPattern(search);
        select.values = { pattern, pattern, pattern };
    }
    select.orderBy = QStringLiteral("po.po_date DESC, po.po_id DESC");
    return Reply::jsonText(select.run(Database::current(), page));
}

Reply items(const ApiRequest& request)
{
    FieldErrors errors;
    const auto poId = request.query().integer("po_id", 1, std::numeric_limits<qint32>::max(), errors);
    // Only an absent po_id is reported here; integer() is left to report a bad one. grn_id is
    // optional, so its absence is no error.
    if (!poId && !request.query().has("po_id"))
        errors.add(QStringLiteral("po_id"), QStringLiteral("is required"));
    // The note being edited: what it holds itself is not taken as received before.
    const auto grnId = request.query().integer("grn_id", 1, std::numeric_limits<qint32>::max(), errors);
    const QString search = request.query().text("q", 200, errors).trimmed();
    const PageRequest page = readPageRequest(request.query(), errors, 0);
    errors.throwIfAny();

    Database& database = Database::current();
    {
        // Tells an unknown order from one that is not approved, so neither looks like an order
        // with nothing left to receive.
        auto order = database.run(u"SELECT po_no, data_status FROM purchase_orders WHERE po_id = ?", { *poId });
        if (!order.next())
            throw ApiError::notFound(QStringLiteral("There is no purchase order %1.").arg(*poId));
        if (order.integer(1) != core::note::Approved)
            throw ApiError::conflict(QStringLiteral("order_not_approved"),
                QStringLiteral("The purchase order %1 is not approved, so its lines cannot be received.")
                    .arg(order.text(0)));
    }
    PagedSelect select;
    select.columns = kItem;
    // Working out qty_left inside the derived table lets the columns and the WHERE below refer to
    // it by name. With 100 ordered, 30 received on live notes and 10 of those on the note being
    // edited, qty_left is 100 - 20 = 80 and qty_before 20. An allowance of 5 percent makes
    // qty_allowed 105.
    select.from = QStringLiteral(" FROM (SELECT d.*, d.qty - %1 AS qty_left, CAST(round(d.qty * ?) AS BIGINT)"
                                 " AS qty_allowed FROM po_details d WHERE d.po_id = ?) r"
                                 " JOIN items i ON i.item_id = r.item_id"
                                 " JOIN uoms u ON u.uom_id = r.uom_id")
                      .arg(QLatin1String(PurchaseOrderRoutes::receivedExpression(true)));
    // The count of a page past the end repeats the FROM, so every value is bound there.
    select.values = { grnId.value_or(0), ReceiptAllowance::factor(), *poId };
    // Goes by the ordered quantity, not the allowance: a line with 100 of 100 received is left out
    // even when 105 are allowed.
    select.where = QStringLiteral(" WHERE r.qty_left > 0");
    if (!search.isEmpty()) {
        select.where += QStringLiteral(" AND (lower(i.item_code) LIKE ? ESCAPE '\\' OR lower(i.item_name) LIKE ? ESCAPE"
                                       " '\\')");
        // These values come after the three of the FROM, as their placeholders do in the finished
        // statement.
        select.values << containsPattern(search) << containsPattern(search);
    }
    select.orderBy = QStringLiteral("r.po_det_id");
    return Reply::jsonText(select.run(database, page));
}

} // namespace

// COALESCE matters for a line nobody has received yet: SUM over no rows is NULL, qty minus NULL is
// NULL, and such a line would fail the "> 0" tests and vanish from both lists. The caller must
// have the line in scope as d and, with exceptNote, bind the note's id where the text is inserted.
// The two texts differ only in that last condition, so a change to what counts as received belongs
// in both.
const char* PurchaseOrderRoutes::receivedExpression(bool exceptNote)
{
    // PostgreSQL sums BIGINT into NUMERIC; the sum is read back as the count it is.
    if (exceptNote)
        return "COALESCE(CAST((SELECT SUM(gd.qty_received) FROM grn_det gd JOIN grn g ON g.grn_id = gd.grn_id"
               " WHERE gd.po_det_id = d.po_det_id AND g.is_del = FALSE AND g.data_status <> 7 AND g.grn_id <> ?)"
               " AS BIGINT), 0)";
    return "COALESCE(CAST((SELECT SUM(gd.qty_received) FROM grn_det gd JOIN grn g ON g.grn_id = gd.grn_id"
           " WHERE gd.po_det_id = d.po_det_id AND g.is_del = FALSE AND g.data_status <> 7) AS BIGINT), 0)";
}

void PurchaseOrderRoutes::install(HttpServer& server)
{
    server.get("/vek/v1/trans/grn/po/browse", browse);
    server.get("/vek/v1/trans/grn/po/items", items);
}

} // namespace backend
