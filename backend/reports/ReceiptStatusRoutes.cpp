#include "backend/reports/ReceiptStatusRoutes.h"

#include "backend/db/Database.h"
#include "backend/db/PagedSelect.h"
#include "backend/db/SqlValues.h"
#include "backend/http/DateRangeParams.h"
#include "backend/http/HttpServer.h"
#include "backend/http/SearchPattern.h"
#include "backend/masters/PurchaseOrderRoutes.h"
#include "core/NoteStatus.h"

namespace backend {

namespace {

using K = ValueKind;

constexpr Column kRow[] = {
    { "po_det_id", K::Integer, "r.po_det_id" },
    { "po_id", K::Integer, "r.po_id" },
    { "po_no", K::Text, "po.po_no" },
    { "po_date", K::Date, "po.po_date" },
    { "po_rev", K::Integer, "po.po_rev" },
    { "cc_prj_no", K::Text, "p.cc_prj_no" },
    { "tr_name", K::Text, "t.tr_name" },
    { "data_status_name", K::Text, "ds.status_name" },
    { "item_code", K::Text, "i.item_code" },
    { "item_name", K::Text, "i.item_name" },
    { "uom_name", K::Text, "u.uom_name" },
    { "qty", K::Real, "r.qty" },
    { "qty_gr", K::Real, "r.qty_gr" },
    { "delv_date", K::Date, "COALESCE(r.delv_date, po.delv_date)" },
    { "po_type", K::Text, "po.po_type" },
    { "remarks", K::Text, "r.remarks" },
    { "vendor_name", K::Text, "v.partner_name" },
};

Reply statusList(const ApiRequest& request)
{
    FieldErrors errors;
    const QueryParams& query = request.query();
    const QString search = query.text("q", 200, errors).trimmed();
    const auto project = query.integer("cc_prj_id", 0, std::numeric_limits<qint32>::max(), errors);
    const DateRangeParams dates = DateRangeParams::read(query, errors);
    const int status = static_cast<int>(query.integer("status", 0, 7, errors).value_or(0));
    const PageRequest page = PageRequest::read(query, errors, 20);
    errors.throwIfAny();

    PagedSelect select;
    select.columns = kRow;
    select.from = QStringLiteral(" FROM (SELECT d.*, %1 AS qty_gr FROM po_details d) r"
                                 " JOIN purchase_orders po ON po.po_id = r.po_id"
                                 " JOIN vendors v ON v.vendor_id = po.vendor_id"
                                 " JOIN items i ON i.item_id = r.item_id"
                                 " JOIN uoms u ON u.uom_id = r.uom_id"
                                 " LEFT JOIN projects p ON p.cc_prj_id = po.cc_prj_id"
                                 " LEFT JOIN tr_codes t ON t.tr_code = po.tr_code")
                      .arg(QLatin1String(PurchaseOrderRoutes::receivedExpression()));
    if (status == 0) {
        select.from
            += QStringLiteral(" LEFT JOIN data_statuses ds ON ds.status_key = 'receipt_status' AND ds.status_id ="
                              " CASE WHEN r.qty_gr <= 0 THEN 0 WHEN r.qty_gr < r.qty THEN 1 ELSE 2 END");
        select.where = QStringLiteral(" WHERE po.data_status = %1").arg(core::note::Approved);
    } else {
        select.from
            += QStringLiteral(" LEFT JOIN data_statuses ds ON ds.status_key = 'grn_status' AND ds.status_id = ?");
        select.values << status;
        select.where = QStringLiteral(" WHERE EXISTS (SELECT 1 FROM grn_det gd JOIN grn g ON g.grn_id = gd.grn_id"
                                      " WHERE gd.po_det_id = r.po_det_id AND g.is_del = FALSE AND g.data_status = ?)");
        select.values << status;
    }
    if (!search.isEmpty()) {
        select.where
            += QStringLiteral(" AND (lower(po.po_no) LIKE ? ESCAPE '\\' OR lower(i.item_code) LIKE ? ESCAPE '\\'"
                              " OR lower(i.item_name) LIKE ? ESCAPE '\\' OR lower(v.partner_name) LIKE ? ESCAPE"
                              " '\\' OR lower(p.cc_prj_no) LIKE ? ESCAPE '\\')");
        for (int i = 0; i < 5; ++i)
            select.values << containsPattern(search);
    }
    if (project.value_or(0) != 0) {
        select.where += QStringLiteral(" AND po.cc_prj_id = ?");
        select.values << *project;
    }
    if (dates.applies) {
        select.where += QStringLiteral(" AND po.po_date >= ? AND po.po_date <= ?");
        select.values << sql::date(dates.start) << sql::date(dates.end);
    }
    select.orderBy = QStringLiteral("po.po_no, r.po_det_id");
    return Reply::json(select.run(Database::current(), page));
}

} // namespace

void ReceiptStatusRoutes::install(HttpServer& server)
{
    server.get("/vek/v1/trans/grn/status/list", statusList);
}

} // namespace backend
