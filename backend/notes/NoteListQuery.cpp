#include "backend/notes/NoteListQuery.h"

#include "backend/db/Database.h"
#include "backend/db/RowShape.h"
#include "backend/db/SqlFragment.h"
#include "backend/db/SqlValues.h"
#include "backend/http/PageParams.h"
#include "backend/masters/LocalNames.h"
#include "backend/notes/NoteSearch.h"
#include "backend/notes/NoteSearchPlan.h"
#include "core/NoteStatus.h"

#include <algorithm>
#include <string_view>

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

// Where the status and its stored name stand in kRow.
constexpr int kStatusNameColumn = 10;
constexpr int kStatusColumn = 13;
static_assert(std::string_view(kRow[kStatusNameColumn].member) == "data_status_name");
static_assert(std::string_view(kRow[kStatusColumn].member) == "data_status");

constexpr auto kJoins = " JOIN purchase_orders po ON po.po_id = g.po_id"
                        " JOIN vendors v ON v.vendor_id = po.vendor_id"
                        " LEFT JOIN projects p ON p.cc_prj_id = g.cc_prj_id"
                        " LEFT JOIN data_statuses s ON s.status_key = 'grn_status' AND s.status_id = g.data_status"
                        " LEFT JOIN users uu ON uu.user_id = g.user_upd";

constexpr auto kNewestFirst = " ORDER BY g.grn_date DESC, g.grn_id DESC";
constexpr auto kOldestFirst = " ORDER BY g.grn_date, g.grn_id";

/// How the notes a search finds narrow the select.
enum class Found {
    Count, ///< counted, in whichever way the database finds cheapest
    Drive, ///< the found notes are the outer loop: costs by how many were found
    Filter, ///< a list index is walked in list order and checked against the found set
};

/// The notes that pass the filter.
SqlFragment filtered(const Dialect& dialect, const NoteListFilter& filter, const NoteSearchPlan& search, Found found)
{
    SqlFragment from = " FROM grn g";
    SqlFragment where = " WHERE g.is_del = FALSE";
    if (!search.isEmpty() && found == Found::Filter) {
        where += NoteSearch::within(dialect, search);
    } else if (!search.isEmpty()) {
        NoteSearch::Clause clause
            = found == Found::Count ? NoteSearch::counted(dialect, search) : NoteSearch::restrict(dialect, search);
        from = std::move(clause.from);
        where += clause.condition;
    }
    if (filter.ccPrjId != 0)
        where += SqlFragment(" AND g.cc_prj_id = ?", { filter.ccPrjId });
    if (filter.dates.applies)
        where += SqlFragment(
            " AND g.grn_date >= ? AND g.grn_date <= ?", { sql::date(filter.dates.start), sql::date(filter.dates.end) });
    if (filter.status != 0)
        where += SqlFragment(" AND g.data_status = ?", { filter.status });
    if (filter.waitingFor != 0) {
        // Each status waits for the chain's row of its step (as the workflow takes it).
        where += SqlFragment(" AND g.data_status IN (?, ?, ?) AND EXISTS (SELECT 1 FROM tr_auth a WHERE a.tr_code ="
                             " 'GRN' AND a.tr_ref_id = g.grn_id AND a.is_active = TRUE AND a.user_id = ? AND ("
                             "(g.data_status = ? AND a.auth_type_id = ?) OR (g.data_status = ? AND a.auth_type_id = ?)"
                             " OR (g.data_status = ? AND a.auth_type_id = ?)))",
            { core::note::InInspection, core::note::Inspected, core::note::Reviewed, filter.waitingFor,
                core::note::InInspection, core::note::InspectionStep, core::note::Inspected, core::note::ReviewStep,
                core::note::Reviewed, core::note::ApprovalStep });
    }
    return from + where;
}

qint64 countOf(Database& database, const NoteListFilter& filter, const NoteSearchPlan& search, const SqlFragment& notes)
{
    if (search.isEmpty() && !filter.dates.applies && filter.waitingFor == 0) {
        // Project and status alone: the counts the writes keep.
        SqlFragment statement = "SELECT COALESCE(SUM(notes), 0) FROM grn_list_counts WHERE 1 = 1";
        if (filter.ccPrjId != 0)
            statement += SqlFragment(" AND cc_prj_id = ?", { filter.ccPrjId });
        if (filter.status != 0)
            statement += SqlFragment(" AND data_status = ?", { filter.status });
        auto count = database.run(statement, Database::Planning::Once);
        return count.next() ? count.integer(0) : 0;
    }
    if (!search.isEmpty() && !filter.dates.applies) {
        // The notes of the vendors found by name from the counts the writes keep; only the
        // few found by a number, with another vendor, are counted one by one.
        const NoteSearch::ByVendor parts = NoteSearch::byVendor(database.dialect(), search);
        SqlFragment kept
            = "SELECT COALESCE(SUM(c.notes), 0) FROM grn_vendor_counts c WHERE c.vendor_id IN (" + parts.vendors + ")";
        SqlFragment others = "SELECT COUNT(*)" + parts.others.from + " WHERE g.is_del = FALSE" + parts.others.condition;
        if (filter.ccPrjId != 0) {
            kept += SqlFragment(" AND c.cc_prj_id = ?", { filter.ccPrjId });
            others += SqlFragment(" AND g.cc_prj_id = ?", { filter.ccPrjId });
        }
        if (filter.status != 0) {
            kept += SqlFragment(" AND c.data_status = ?", { filter.status });
            others += SqlFragment(" AND g.data_status = ?", { filter.status });
        }
        auto count = database.run("SELECT (" + kept + ") + (" + others + ")");
        return count.next() ? count.integer(0) : 0;
    }
    auto count = database.run("SELECT COUNT(*)" + notes);
    return count.next() ? count.integer(0) : 0;
}

/// Whether a page of a search is cheaper walked to along the list index than sorted out of
/// all the notes found. The walk passes about held ÷ found notes per note it keeps, so it
/// wins once that, times the notes it must keep, is below the found notes to sort.
bool walkTheList(Database& database, qint64 found, qint64 depth)
{
    auto held = database.run(QStringLiteral("SELECT COALESCE(SUM(notes), 0) FROM grn_list_counts"));
    const qint64 notes = held.next() ? held.integer(0) : 0;
    return notes * depth < found * found;
}

} // namespace

NoteListFilter NoteListFilter::read(const QueryParams& query, qint32 callerId)
{
    FieldErrors errors;
    NoteListFilter filter;
    filter.search = query.text("q", 200, errors).trimmed();
    filter.ccPrjId
        = static_cast<qint32>(query.integer("cc_prj_id", 0, std::numeric_limits<qint32>::max(), errors).value_or(0));
    filter.dates = DateRangeParams::read(query, errors);
    filter.status = static_cast<int>(query.integer("status", 0, 7, errors).value_or(0));
    if (query.flag("waiting", errors).value_or(false))
        filter.waitingFor = callerId;
    filter.page = readPageRequest(query, errors, 20);
    errors.throwIfAny();
    return filter;
}

namespace {

/// One page of the list: how many notes pass the filter and the keys of the page's notes.
struct PageKeys {
    qint64 total = 0;
    QList<qint64> ids;
};

/// A search for a document number finds a few notes: counted and paged in one statement,
/// so its lookups run once instead of once for the count and again for the page.
PageKeys fewFound(Database& database, const NoteListFilter& filter, const NoteSearchPlan& search)
{
    const SqlFragment notes = filtered(database.dialect(), filter, search, Found::Drive);
    auto result = database.run("SELECT g.grn_id, COUNT(*) OVER ()" + notes + kNewestFirst
        + SqlFragment(" LIMIT ? OFFSET ?", { filter.page.limit(), filter.page.offset() }));
    PageKeys page;
    while (result.next()) {
        page.ids.append(result.integer(0));
        page.total = result.integer(1);
    }
    if (page.ids.isEmpty() && filter.page.offset() > 0) {
        // Past the last page the window has no row to carry the count.
        page.total = countOf(database, filter, search, filtered(database.dialect(), filter, search, Found::Count));
    }
    return page;
}

/// Any other filter: counted first, then the page's keys taken off a list index. A page in
/// the back half is walked to from the oldest end, so the last page costs like the first.
PageKeys listed(Database& database, const NoteListFilter& filter, const NoteSearchPlan& search)
{
    PageKeys page;
    page.total = countOf(database, filter, search, filtered(database.dialect(), filter, search, Found::Count));
    const qint64 offset = filter.page.offset();
    if (offset >= page.total)
        return page;
    const qint64 limit = std::min<qint64>(filter.page.limit(), page.total - offset);
    const qint64 fromEnd = page.total - offset - limit;
    const bool backwards = fromEnd < offset;
    const bool walk = !search.isEmpty() && walkTheList(database, page.total, limit + std::min(offset, fromEnd));
    const SqlFragment pageNotes = filtered(database.dialect(), filter, search, walk ? Found::Filter : Found::Drive);
    // Project and status alone walk their list index whatever the values; a search or a
    // date range is planned for what it finds.
    const bool plain = search.isEmpty() && !filter.dates.applies && filter.waitingFor == 0;
    auto keys = database.run("SELECT g.grn_id" + pageNotes + (backwards ? kOldestFirst : kNewestFirst)
            + SqlFragment(" LIMIT ? OFFSET ?", { limit, backwards ? fromEnd : offset }),
        plain ? Database::Planning::Once : Database::Planning::PerValues);
    while (keys.next())
        page.ids.append(keys.integer(0));
    return page;
}

} // namespace

QByteArray NoteListQuery::run(Database& database, const NoteListFilter& asked)
{
    const NoteSearchPlan search = NoteSearchPlan::of(asked.search);
    NoteListFilter filter = asked;
    if (filter.status != 0 && !filter.search.isEmpty()) {
        // A note's whole number names the note the clerk wants, whatever the status shown.
        // Numbers are made in capitals; both spellings are looked up by the number's index.
        auto named = database.run(
            u"SELECT 1 FROM grn WHERE grn_no IN (?, ?) AND is_del = FALSE", { filter.search, filter.search.toUpper() });
        if (named.next())
            filter.status = 0;
    }
    const PageKeys page = search.findsFew() ? fewFound(database, filter, search) : listed(database, filter, search);
    QByteArray text;
    core::json::Writer out(text);
    out.beginObject();
    out.name("data");
    if (page.ids.isEmpty()) {
        out.beginArray();
        out.endArray();
    } else {
        // Only the page's notes are joined, in a statement that is the same for every page
        // and search, planned once per connection.
        const Dialect& dialect = database.dialect();
        auto result = database.run(QStringLiteral("SELECT ") + selectList(kRow) + QStringLiteral(" FROM grn g")
                + QLatin1String(kJoins) + QStringLiteral(" WHERE ") + dialect.keyInList("g.grn_id")
                + QLatin1String(kNewestFirst),
            { dialect.keyList(page.ids) }, Database::Planning::Once);
        out.beginArray();
        while (result.next()) {
            // The stored (English) status name gives way to the one of the language asked for.
            const QJsonObject status { { QStringLiteral("data_status_name"),
                LocalStatusName(QStringLiteral("grn_status"), result.integer(kStatusColumn),
                    result.text(kStatusNameColumn), filter.language) } };
            writeRow(out, result, kRow, 0, status);
        }
        out.endArray();
    }
    out.name("paging");
    out.object(filter.page.block(page.total));
    out.endObject();
    return text;
}

} // namespace backend
