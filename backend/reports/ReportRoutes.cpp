/*
 * Answers one report request: the query parameters become a WHERE clause with bound values, the
 * mode picks a column table with its grouping and ordering, and the rows go out as JSON text.
 * Faults in the parameters are gathered in one list and thrown together before any SQL is built.
 * The chosen column table feeds both the select list and the answer, so a field is added or
 * renamed there, while a grouped mode also needs it in its GROUP BY.
 */
#include "backend/reports/ReportRoutes.h"

#include "backend/db/Database.h"
#include "backend/db/RowShape.h"
#include "backend/db/SqlValues.h"
#include "backend/http/ApiError.h"
#include "backend/http/HttpServer.h"
#include "backend/reports/ReportFilter.h"
#include "backend/reports/ReportPeriod.h"

namespace backend {

namespace {

using K = ValueKind;

constexpr Column kDetail[] = {
    { "grn_date", K::Date, "g.grn_date" },
    { "grn_no", K::Text, "g.grn_no" },
    { "po_no", K::Text, "p.po_no" },
    { "cc_prj_no", K::Text, "pr.cc_prj_no" },
    { "project_name", K::Text, "pr.prj_name" },
    { "cust_name", K::Text, "pr.cust_name" },
    { "vendor_name", K::Text, "v.partner_name" },
    { "item_name", K::Text, "gd.item_name" },
    { "uom_name", K::Text, "u.uom_name" },
    { "qty", K::Quantity, "gd.qty_accepted" },
    { "total", K::Money, "gd.total" },
};

// PostgreSQL refuses a selected column that is neither aggregated nor grouped, so a plain column
// added here has to go into the GROUP BY of mode 1 as well. It also widens the SUM of a BIGINT to
// NUMERIC; the casts bring both sums back to integers.
constexpr Column kByProject[] = {
    { "cc_prj_no", K::Text, "pr.cc_prj_no" },
    { "cust_name", K::Text, "pr.cust_name" },
    { "project_name", K::Text, "pr.prj_name" },
    { "vendor_name", K::Text, "v.partner_name" },
    { "item_name", K::Text, "gd.item_name" },
    { "uom_name", K::Text, "u.uom_name" },
    { "qty", K::Quantity, "CAST(SUM(gd.qty_accepted) AS BIGINT)" },
    { "total", K::Money, "CAST(SUM(gd.total) AS BIGINT)" },
};

// The six plain columns are the same as in kByProject, and mode 2 groups by the same six
// expressions. Both modes therefore give the same groups and sums and differ only in the order of
// columns and rows.
constexpr Column kByVendor[] = {
    { "vendor_name", K::Text, "v.partner_name" },
    { "cc_prj_no", K::Text, "pr.cc_prj_no" },
    { "project_name", K::Text, "pr.prj_name" },
    { "cust_name", K::Text, "pr.cust_name" },
    { "item_name", K::Text, "gd.item_name" },
    { "uom_name", K::Text, "u.uom_name" },
    { "qty", K::Quantity, "CAST(SUM(gd.qty_accepted) AS BIGINT)" },
    { "total", K::Money, "CAST(SUM(gd.total) AS BIGINT)" },
};

// "p" is the purchase order, as the filter fragment names it.
constexpr auto kFrom = " FROM grn g"
                       " JOIN grn_det gd ON gd.grn_id = g.grn_id"
                       " JOIN purchase_orders p ON p.po_id = g.po_id"
                       " JOIN vendors v ON v.vendor_id = p.vendor_id"
                       " LEFT JOIN projects pr ON pr.cc_prj_id = g.cc_prj_id"
                       " LEFT JOIN uoms u ON u.uom_id = gd.uom_id";

Reply report(const ApiRequest& request)
{
    FieldErrors errors;
    const auto mode = request.query().integer("mode", 1, 3, errors);
    // Only a missing parameter is handled here; a value that is present but outside 1 to 3 is the
    // concern of integer(), which was given the same error list.
    if (!mode && !request.query().has("mode"))
        errors.add(QStringLiteral("mode"), QStringLiteral("is required (1 by project, 2 by vendor, 3 details)"));
    const ReportPeriod period = ReportPeriod::read(request.query(), errors);
    const QString q = request.query().text("q", 200, errors);
    const auto filter = ReportFilter::parse(q);
    if (!filter)
        errors.add(QStringLiteral("q"),
            QStringLiteral("may only hold \" AND p.cc_prj_id=<number>\" and/or "
                           "\" AND p.vendor_id=<number>\""));
    // The dereferences of mode and filter further down rely on this throw.
    errors.throwIfAny();

    QString where
        = QStringLiteral(" WHERE g.is_del = FALSE AND g.data_status <> 7 AND g.grn_date >= ? AND g.grn_date <= ?");
    // Placeholders are positional, so values must grow in the order in which the question marks
    // are appended. With project 5 and vendor 9 the list ends up as from, to, 5, 9.
    QVariantList values { sql::date(period.from), sql::date(period.to) };
    if (filter->projectId) {
        where += QStringLiteral(" AND p.cc_prj_id = ?");
        values << *filter->projectId;
    }
    if (filter->vendorId) {
        where += QStringLiteral(" AND p.vendor_id = ?");
        values << *filter->vendorId;
    }

    std::span<const Column> columns;
    QString tail;
    switch (*mode) {
    case 1:
        columns = kByProject;
        tail = QStringLiteral(" GROUP BY pr.cc_prj_no, pr.cust_name, pr.prj_name, v.partner_name, gd.item_name,"
                              " u.uom_name ORDER BY pr.cc_prj_no, v.partner_name, gd.item_name, u.uom_name");
        break;
    case 2:
        columns = kByVendor;
        tail = QStringLiteral(" GROUP BY v.partner_name, pr.cc_prj_no, pr.prj_name, pr.cust_name, gd.item_name,"
                              " u.uom_name ORDER BY v.partner_name, pr.cc_prj_no, gd.item_name, u.uom_name");
        break;
    default:
        columns = kDetail;
        // The line id comes last so that the lines of one note keep a fixed order.
        tail = QStringLiteral(" ORDER BY g.grn_date, g.grn_no, gd.grn_det_id");
    }
    auto result = Database::current().run(
        QStringLiteral("SELECT ") + selectList(columns) + QLatin1String(kFrom) + where + tail, values);
    return Reply::jsonText(dataAnswer(result, columns));
}

} // namespace

void ReportRoutes::install(HttpServer& server)
{
    server.get("/vek/v1/report/grn", report);
}

} // namespace backend
