#include "backend/reports/ReceiptStatusRoutes.h"

#include "backend/db/Database.h"
#include "backend/db/RowShape.h"
#include "backend/db/SearchPattern.h"
#include "backend/db/SqlFragment.h"
#include "backend/db/SqlValues.h"
#include "backend/http/DateRangeParams.h"
#include "backend/http/HttpServer.h"
#include "backend/http/PageParams.h"
#include "backend/masters/LocalNames.h"
#include "backend/masters/PurchaseOrderRoutes.h"
#include "backend/notes/NoteSearch.h"
#include "backend/notes/NoteSearchPlan.h"
#include "core/NoteStatus.h"

#include <iterator>
#include <string_view>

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
    { "qty", K::Quantity, "r.qty" },
    { "qty_gr", K::Quantity, "r.qty_gr" },
    { "qty_remaining", K::Quantity, "CASE WHEN r.qty_gr >= r.qty THEN 0 ELSE r.qty - r.qty_gr END" },
    { "delv_date", K::Date, "COALESCE(r.delv_date, po.delv_date)" },
    { "po_type", K::Text, "po.po_type" },
    { "remarks", K::Text, "r.remarks" },
    { "vendor_name", K::Text, "v.partner_name" },
};

// Where the stored status name stands in kRow; the status it names is read right after the
// row's columns, before any extra ones.
constexpr int kStatusNameColumn = 7;
static_assert(std::string_view(kRow[kStatusNameColumn].member) == "data_status_name");
constexpr int kStatusIdColumn = static_cast<int>(std::size(kRow));
constexpr int kFirstExtraColumn = kStatusIdColumn + 1;

/// 0 not received, 1 partly, 2 fully: the one rule for the filter and for the shown name.
QString receiptState(const QString& received, const QString& ordered)
{
    return QStringLiteral("CASE WHEN %1 <= 0 THEN 0 WHEN %1 < %2 THEN 1 ELSE 2 END").arg(received, ordered);
}

/// The rows of the lines `lines` picks (a condition on "d"), in list order. Each line's
/// received quantity is summed once (a step of its own), though the status name reads it
/// again; the named status's id follows the row's columns, then the `extra` ones.
QString rowsOf(const QString& lines, bool ofNoteStatus, const QString& extra = {})
{
    return QStringLiteral("WITH r AS MATERIALIZED (SELECT d.*, %1 AS qty_gr FROM po_details d WHERE %2) SELECT ")
               .arg(QLatin1String(PurchaseOrderRoutes::receivedExpression()), lines)
        + selectList(kRow) + QStringLiteral(", ds.status_id") + extra
        + QStringLiteral(" FROM r"
                         " JOIN purchase_orders po ON po.po_id = r.po_id"
                         " JOIN vendors v ON v.vendor_id = po.vendor_id"
                         " JOIN items i ON i.item_id = r.item_id"
                         " JOIN uoms u ON u.uom_id = r.uom_id"
                         " LEFT JOIN projects p ON p.cc_prj_id = po.cc_prj_id"
                         " LEFT JOIN tr_codes t ON t.tr_code = po.tr_code")
        + (ofNoteStatus ? QStringLiteral(" LEFT JOIN data_statuses ds ON ds.status_key = 'grn_status' AND"
                                         " ds.status_id = ?")
                        : QStringLiteral(" LEFT JOIN data_statuses ds ON ds.status_key = 'receipt_status' AND"
                                         " ds.status_id = ")
                    + receiptState(QStringLiteral("r.qty_gr"), QStringLiteral("r.qty")))
        + QStringLiteral(" ORDER BY po.po_no, r.po_det_id");
}

/// The rows of a page's lines, bound as one list of keys: the same text for every page and
/// filter, planned once per connection.
const QString& rowsStatement(const Dialect& dialect, bool ofNoteStatus)
{
    const auto made
        = [](const Dialect& kind, bool noteStatus) { return rowsOf(kind.keyInList("d.po_det_id"), noteStatus); };
    const Dialect sqlite(Dialect::Kind::Sqlite);
    const Dialect postgres(Dialect::Kind::Postgres);
    static const QString statements[2][2]
        = { { made(sqlite, false), made(sqlite, true) }, { made(postgres, false), made(postgres, true) } };
    return statements[dialect.isPostgres() ? 1 : 0][ofNoteStatus ? 1 : 0];
}

/// Every line of the approved orders (of a project when `ofProject`), from the counts the
/// writes keep.
QString keptCount(bool ofProject)
{
    return QStringLiteral("SELECT COALESCE(SUM(lines), 0) FROM po_line_counts WHERE data_status = %1")
               .arg(core::note::Approved)
        + (ofProject ? QStringLiteral(" AND cc_prj_id = ?") : QString());
}

/// The unfiltered list (of a project) in one statement: a page of the approved orders'
/// lines, picked by their keys alone along the order number's index, with the kept count
/// of all of them beside each row. Values: the project when `ofProject`, the page's limit
/// and offset, the project again.
const QString& approvedPageStatement(const Dialect& dialect, bool ofProject)
{
    const auto made = [](const Dialect& kind, bool project) {
        const QString page = QStringLiteral("SELECT d.po_det_id FROM po_details d JOIN purchase_orders po ON po.po_id ="
                                            " d.po_id WHERE po.data_status = %1")
                                 .arg(core::note::Approved)
            + (project ? QStringLiteral(" AND po.cc_prj_id = ?") : QString())
            + QStringLiteral(" ORDER BY po.po_no, d.po_det_id LIMIT ? OFFSET ?");
        return rowsOf(kind.keyIn("d.po_det_id", page), false, QStringLiteral(", (") + keptCount(project) + u')');
    };
    const Dialect sqlite(Dialect::Kind::Sqlite);
    const Dialect postgres(Dialect::Kind::Postgres);
    static const QString statements[2][2]
        = { { made(sqlite, false), made(sqlite, true) }, { made(postgres, false), made(postgres, true) } };
    return statements[dialect.isPostgres() ? 1 : 0][ofProject ? 1 : 0];
}

/// The current row, its stored (English) status name of `key` in the language asked for.
void writeLocalRow(core::json::Writer& out, const SqlResult& row, const QString& key, const QString& language)
{
    QJsonObject name;
    if (!row.isNull(kStatusNameColumn))
        name.insert(QStringLiteral("data_status_name"),
            LocalStatusName(key, row.integer(kStatusIdColumn), row.text(kStatusNameColumn), language));
    writeRow(out, row, kRow, 0, name);
}

/// The unfiltered list: one round trip while the page holds rows.
Reply approvedPage(Database& database, qint64 project, const PageRequest& page, const QString& language)
{
    QVariantList values;
    if (project != 0)
        values << project;
    values << page.limit() << page.offset();
    if (project != 0)
        values << project;
    QByteArray text;
    core::json::Writer out(text);
    out.beginObject();
    out.name("data");
    out.beginArray();
    qint64 total = -1;
    {
        auto result
            = database.run(approvedPageStatement(database.dialect(), project != 0), values, Database::Planning::Once);
        while (result.next()) {
            writeLocalRow(out, result, QStringLiteral("receipt_status"), language);
            total = result.integer(kFirstExtraColumn);
        }
    }
    out.endArray();
    if (total < 0) {
        // A page past the end has no row to carry the count.
        auto count = database.run(keptCount(project != 0), project != 0 ? QVariantList { project } : QVariantList {},
            Database::Planning::Once);
        total = count.next() ? count.integer(0) : 0;
    }
    out.name("paging");
    out.object(page.block(total));
    out.endObject();
    return Reply::jsonText(std::move(text));
}

Reply statusList(const ApiRequest& request)
{
    FieldErrors errors;
    const QueryParams& query = request.query();
    const QString search = query.text("q", 200, errors).trimmed();
    const auto project = query.integer("cc_prj_id", 0, std::numeric_limits<qint32>::max(), errors);
    const DateRangeParams dates = DateRangeParams::read(query, errors);
    const int status = static_cast<int>(query.integer("status", 0, 7, errors).value_or(0));
    const auto receipt = query.integer("receipt_status", 0, 2, errors);
    const PageRequest page = readPageRequest(query, errors, 20);
    errors.throwIfAny();
    const QString language = RequestedLanguage(request.header("Accept-Language"));
    Database& database = Database::current();
    if (status == 0 && !receipt && search.isEmpty() && !dates.applies)
        return approvedPage(database, project.value_or(0), page, language);

    // The lines that pass the filter, found without working out any received quantity: a
    // status narrows to the lines on notes in that status, taken from the notes' own index.
    QString lines = QStringLiteral(" FROM po_details d JOIN purchase_orders po ON po.po_id = d.po_id");
    QString where;
    QVariantList values;
    if (status == 0) {
        where = QStringLiteral(" WHERE po.data_status = %1").arg(core::note::Approved);
    } else {
        where = QStringLiteral(" WHERE d.po_det_id IN (SELECT gd.po_det_id FROM grn g JOIN grn_det gd ON gd.grn_id ="
                               " g.grn_id WHERE g.is_del = FALSE AND g.data_status = ?)");
        values << status;
    }
    if (!search.isEmpty()) {
        // Looked up in the orders, vendors, projects and items, never line by line: the
        // lines come by their order's or item's key.
        const Dialect& dialect = database.dialect();
        const QString pattern = containsPattern(search);
        const SqlFragment orders = NoteSearch::orders(dialect, NoteSearchPlan::of(search))
            + SqlFragment(" UNION SELECT fp.po_id FROM purchase_orders fp WHERE fp.cc_prj_id IN (SELECT cc_prj_id"
                          " FROM projects WHERE lower(cc_prj_no) LIKE ? ESCAPE '\\')",
                { pattern });
        const SqlFragment found = "SELECT fd.po_det_id FROM po_details fd WHERE " + dialect.keyIn("fd.po_id", orders)
            + SqlFragment(" UNION SELECT fi.po_det_id FROM po_details fi WHERE fi.item_id IN (SELECT item_id FROM"
                          " items WHERE lower(item_code) LIKE ? ESCAPE '\\' OR lower(item_name) LIKE ? ESCAPE '\\')",
                { pattern, pattern });
        const SqlFragment condition = " AND " + dialect.keyIn("d.po_det_id", found);
        where += condition.text();
        values << condition.values();
    }
    if (project.value_or(0) != 0) {
        where += QStringLiteral(" AND po.cc_prj_id = ?");
        values << *project;
    }
    if (dates.applies) {
        where += QStringLiteral(" AND po.po_date >= ? AND po.po_date <= ?");
        values << sql::date(dates.start) << sql::date(dates.end);
    }
    if (receipt) {
        where += QStringLiteral(" AND %1 = ?")
                     .arg(receiptState(
                         QLatin1String(PurchaseOrderRoutes::receivedExpression()), QStringLiteral("d.qty")));
        values << static_cast<int>(*receipt);
    }

    qint64 total = 0;
    {
        auto count = database.run(QStringLiteral("SELECT COUNT(*)") + lines + where, values);
        total = count.next() ? count.integer(0) : 0;
    }
    // The page's lines by their keys alone, in list order; no received quantity is summed
    // for a line off the page.
    QList<qint64> keys;
    if (page.offset() < total) {
        QVariantList pageValues = values;
        pageValues << page.limit() << page.offset();
        auto found = database.run(QStringLiteral("SELECT d.po_det_id") + lines + where
                + QStringLiteral(" ORDER BY po.po_no, d.po_det_id LIMIT ? OFFSET ?"),
            pageValues);
        while (found.next())
            keys.append(found.integer(0));
    }
    QByteArray text;
    core::json::Writer out(text);
    out.beginObject();
    out.name("data");
    if (keys.isEmpty()) {
        out.beginArray();
        out.endArray();
    } else {
        const Dialect& dialect = database.dialect();
        QVariantList rowValues { dialect.keyList(keys) };
        if (status != 0)
            rowValues << status;
        auto result = database.run(rowsStatement(dialect, status != 0), rowValues, Database::Planning::Once);
        const QString key = status != 0 ? QStringLiteral("grn_status") : QStringLiteral("receipt_status");
        out.beginArray();
        while (result.next())
            writeLocalRow(out, result, key, language);
        out.endArray();
    }
    out.name("paging");
    out.object(page.block(total));
    out.endObject();
    return Reply::jsonText(std::move(text));
}

} // namespace

void ReceiptStatusRoutes::install(HttpServer& server)
{
    server.get("/vek/v1/trans/grn/status/list", statusList);
}

} // namespace backend
