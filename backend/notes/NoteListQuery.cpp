#include "backend/notes/NoteListQuery.h"

#include "backend/db/Database.h"
#include "backend/db/RowShape.h"
#include "backend/db/SqlValues.h"
#include "backend/http/SearchPattern.h"

#include <QJsonArray>

namespace backend {

namespace {

using K = ValueKind;

constexpr Column kRow[] = {
    { "grn_id", K::Integer, "g.grn_id" },
    { "grn_date", K::Date, "g.grn_date" },
    { "cc_prj_no", K::Text, "p.cc_prj_no" },
    { "po_id", K::Integer, "g.po_id" },
    { "po_no", K::Text, "po.po_no" },
    { "delv_date", K::Date, "g.delv_date" },
    { "delv_note_no", K::Text, "g.delv_note_no" },
    { "grand_total", K::Money, "g.grand_total" },
    { "grn_no", K::Text, "g.grn_no" },
    { "vendor_name", K::Text, "v.partner_name" },
    { "data_status_name", K::Text, "s.status_name" },
    { "user_upd", K::Text, "uu.full_name" },
    { "date_upd", K::Stamp, "g.date_upd" },
    { "data_status", K::Integer, "g.data_status" },
    { "cc_prj_id", K::Integer, "g.cc_prj_id" },
};

constexpr auto kJoins = " JOIN purchase_orders po ON po.po_id = g.po_id"
                        " JOIN vendors v ON v.vendor_id = po.vendor_id"
                        " LEFT JOIN projects p ON p.cc_prj_id = g.cc_prj_id"
                        " LEFT JOIN data_statuses s ON s.status_key = 'grn_status' AND s.status_id = g.data_status"
                        " LEFT JOIN users uu ON uu.user_id = g.user_upd";

constexpr auto kOrder = " ORDER BY g.grn_date DESC, g.grn_id DESC";

/// The notes that pass the filter, from fixed fragments only; every value is bound.
QString filtered(const NoteListFilter& filter, QVariantList& values)
{
    QString from = QStringLiteral(" FROM grn g");
    QString where = QStringLiteral(" WHERE g.is_del = FALSE");
    if (!filter.search.isEmpty()) {
        from += QStringLiteral(
            " JOIN purchase_orders po ON po.po_id = g.po_id JOIN vendors v ON v.vendor_id = po.vendor_id");
        where += QStringLiteral(" AND (lower(g.grn_no) LIKE ? ESCAPE '\\' OR lower(po.po_no) LIKE ? ESCAPE '\\'"
                                " OR lower(v.partner_name) LIKE ? ESCAPE '\\')");
        const QString pattern = containsPattern(filter.search);
        values << pattern << pattern << pattern;
    }
    if (filter.ccPrjId != 0) {
        where += QStringLiteral(" AND g.cc_prj_id = ?");
        values << filter.ccPrjId;
    }
    if (filter.dates.applies) {
        where += QStringLiteral(" AND g.grn_date >= ? AND g.grn_date <= ?");
        values << sql::date(filter.dates.start) << sql::date(filter.dates.end);
    }
    if (filter.status != 0) {
        where += QStringLiteral(" AND g.data_status = ?");
        values << filter.status;
    }
    return from + where;
}

} // namespace

NoteListFilter NoteListFilter::read(const QueryParams& query)
{
    FieldErrors errors;
    NoteListFilter filter;
    filter.search = query.text("q", 200, errors).trimmed();
    filter.ccPrjId
        = static_cast<qint32>(query.integer("cc_prj_id", 0, std::numeric_limits<qint32>::max(), errors).value_or(0));
    filter.dates = DateRangeParams::read(query, errors);
    filter.status = static_cast<int>(query.integer("status", 0, 7, errors).value_or(0));
    filter.page = PageRequest::read(query, errors, 20);
    errors.throwIfAny();
    return filter;
}

QJsonObject NoteListQuery::run(Database& database, const NoteListFilter& filter)
{
    QVariantList values;
    const QString notes = filtered(filter, values);
    qint64 total = 0;
    {
        auto count = database.run(QStringLiteral("SELECT COUNT(*)") + notes, values);
        total = count.next() ? count.integer(0) : 0;
    }
    // The page's keys come off the list index first; only those twenty notes are joined.
    QVariantList pageValues = values;
    pageValues << filter.page.limit() << filter.page.offset();
    const QString statement = QStringLiteral("SELECT ") + selectList(kRow) + QStringLiteral(" FROM (SELECT g.grn_id")
        + notes + QLatin1String(kOrder) + QStringLiteral(" LIMIT ? OFFSET ?) pg JOIN grn g ON g.grn_id = pg.grn_id")
        + QLatin1String(kJoins) + QLatin1String(kOrder);
    QJsonArray rows;
    auto result = database.run(statement, pageValues);
    while (result.next())
        rows.append(rowObject(result, kRow));
    return QJsonObject { { QStringLiteral("data"), rows }, { QStringLiteral("paging"), filter.page.block(total) } };
}

} // namespace backend
