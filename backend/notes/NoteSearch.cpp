#include "backend/notes/NoteSearch.h"

#include "backend/db/Dialect.h"
#include "backend/db/SearchPattern.h"

namespace backend {

namespace {

/// An FTS5 phrase: the text as one quoted string, its own quotes doubled, so no character
/// of it is read as query syntax.
QString ftsPhrase(const QString& text)
{
    QString phrase = text;
    phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + phrase + QLatin1Char('"');
}

struct Finders {
    const char* notes;
    const char* orders;
    const char* vendors;
};

// PostgreSQL: the trigram GIN indexes on lower(...) answer these LIKEs. "notes" is a
// condition on "grn g": the note's own number and its order's in one condition lets the
// planner OR two bitmaps for a narrow search and walk the list index for a wide one.
constexpr Finders kLike {
    "lower(g.grn_no) LIKE ? ESCAPE '\\'",
    "SELECT po_id FROM purchase_orders WHERE lower(po_no) LIKE ? ESCAPE '\\'",
    "SELECT vendor_id FROM vendors WHERE lower(partner_name) LIKE ? ESCAPE '\\'",
};

// The digits' LIKE is looked up (bound first); the whole text is checked with strpos,
// which no index answers, so the planner cannot fold it into the same GIN scan over every
// trigram of the text.
constexpr Finders kLikeNarrowed {
    "lower(g.grn_no) LIKE ? ESCAPE '\\' AND strpos(lower(g.grn_no), ?) > 0",
    "SELECT po_id FROM purchase_orders WHERE lower(po_no) LIKE ? ESCAPE '\\' AND strpos(lower(po_no), ?) > 0",
    "SELECT vendor_id FROM vendors WHERE lower(partner_name) LIKE ? ESCAPE '\\' AND strpos(lower(partner_name), ?)"
    " > 0",
};

// SQLite: the trigram tables; a text shorter than a trigram falls back to LIKE row by row.
constexpr Finders kFts {
    "SELECT rowid AS grn_id FROM grn_no_search WHERE grn_no_search MATCH ?",
    "SELECT rowid FROM po_no_search WHERE po_no_search MATCH ?",
    "SELECT rowid FROM vendor_name_search WHERE vendor_name_search MATCH ?",
};

constexpr Finders kFtsNarrowed {
    "SELECT rowid AS grn_id FROM grn_no_search WHERE grn_no_search MATCH ? AND lower(grn_no) LIKE ? ESCAPE '\\'",
    "SELECT rowid FROM po_no_search WHERE po_no_search MATCH ? AND lower(po_no) LIKE ? ESCAPE '\\'",
    "SELECT rowid FROM vendor_name_search WHERE vendor_name_search MATCH ? AND lower(partner_name) LIKE ?"
    " ESCAPE '\\'",
};

constexpr Finders kShortText {
    "SELECT grn_id FROM grn WHERE lower(grn_no) LIKE ? ESCAPE '\\'",
    "SELECT po_id FROM purchase_orders WHERE lower(po_no) LIKE ? ESCAPE '\\'",
    "SELECT vendor_id FROM vendors WHERE lower(partner_name) LIKE ? ESCAPE '\\'",
};

/// How each of the three finders looks the text up on this database, with its values.
struct Lookup {
    const Finders* finders;
    QVariantList bound;

    SqlFragment notes() const { return { finders->notes, bound }; }
    SqlFragment orders() const { return { finders->orders, bound }; }
    SqlFragment vendors() const { return { finders->vendors, bound }; }
};

Lookup lookupOf(const Dialect& dialect, const NoteSearchPlan& search)
{
    using Kind = NoteSearchPlan::Kind;
    if (dialect.isPostgres()) {
        if (search.kind == Kind::Number)
            return { &kLikeNarrowed, { containsPattern(search.digits), search.text.toLower() } };
        return { &kLike, { containsPattern(search.text) } };
    }
    if (search.kind == Kind::Short)
        return { &kShortText, { containsPattern(search.text) } };
    // The whole text's check must fold letters as the trigram tables do.
    if (search.kind == Kind::Number && search.ascii)
        return { &kFtsNarrowed, { ftsPhrase(search.digits), containsPattern(search.text) } };
    return { &kFts, { ftsPhrase(search.text) } };
}

/// The orders found by their number or their vendor's name, as one select.
SqlFragment ordersOf(const Lookup& lookup)
{
    return lookup.orders() + " UNION SELECT fv.po_id FROM purchase_orders fv WHERE fv.vendor_id IN (" + lookup.vendors()
        + ")";
}

/// PostgreSQL: the notes found as a condition on "grn g".
SqlFragment foundCondition(const Dialect& dialect, const Lookup& lookup)
{
    return " AND (" + lookup.notes() + " OR " + dialect.keyIn("g.po_id", ordersOf(lookup)) + ")";
}

/// SQLite: the ids of the notes found, as one select.
SqlFragment foundIds(const Lookup& lookup)
{
    return lookup.notes() + " UNION SELECT fo.grn_id FROM grn fo WHERE fo.po_id IN (" + ordersOf(lookup) + ")";
}

/// SQLite's CROSS JOIN keeps the found notes as the outer loop.
NoteSearch::Clause sqliteDriven(const Lookup& lookup)
{
    return { " FROM (" + foundIds(lookup) + ") found CROSS JOIN grn g", " AND g.grn_id = found.grn_id" };
}

} // namespace

NoteSearch::Clause NoteSearch::restrict(const Dialect& dialect, const NoteSearchPlan& search)
{
    const Lookup lookup = lookupOf(dialect, search);
    // The notes found drive the select, so a page of a narrow search never walks the list
    // index to meet a few matches. PostgreSQL gets their ids as an array: with the bare
    // condition and a LIMIT its planner may still choose the walk.
    if (dialect.isPostgres())
        return { " FROM grn g",
            " AND "
                + dialect.keyIn("g.grn_id",
                    "SELECT g.grn_id FROM grn g WHERE g.is_del = FALSE" + foundCondition(dialect, lookup)) };
    return sqliteDriven(lookup);
}

NoteSearch::Clause NoteSearch::counted(const Dialect& dialect, const NoteSearchPlan& search)
{
    const Lookup lookup = lookupOf(dialect, search);
    if (dialect.isPostgres())
        return { " FROM grn g", foundCondition(dialect, lookup) };
    return sqliteDriven(lookup);
}

NoteSearch::ByVendor NoteSearch::byVendor(const Dialect& dialect, const NoteSearchPlan& search)
{
    const Lookup lookup = lookupOf(dialect, search);
    const SqlFragment vendorOrders
        = "SELECT fw.po_id FROM purchase_orders fw WHERE fw.vendor_id IN (" + lookup.vendors() + ")";
    if (dialect.isPostgres())
        return { lookup.vendors(),
            { " FROM grn g",
                " AND (" + lookup.notes() + " OR " + dialect.keyIn("g.po_id", lookup.orders()) + ") AND NOT "
                    + dialect.keyIn("g.po_id", vendorOrders) } };
    return { lookup.vendors(),
        { " FROM (" + lookup.notes() + " UNION SELECT fo.grn_id FROM grn fo WHERE fo.po_id IN (" + lookup.orders()
                + ")) found CROSS JOIN grn g",
            " AND g.grn_id = found.grn_id AND g.po_id NOT IN (" + vendorOrders + ")" } };
}

SqlFragment NoteSearch::orders(const Dialect& dialect, const NoteSearchPlan& search)
{
    return ordersOf(lookupOf(dialect, search));
}

SqlFragment NoteSearch::within(const Dialect& dialect, const NoteSearchPlan& search)
{
    const Lookup lookup = lookupOf(dialect, search);
    // PostgreSQL: the orders found as a set hashed once, which no index can answer, so the
    // planner walks the list index and looks each note up in it (an array of them would be
    // searched end to end for every note, and invites a bitmap of all the notes found).
    if (dialect.isPostgres())
        return " AND (" + lookup.notes() + " OR g.po_id IN (" + ordersOf(lookup) + "))";
    // Each note walked past is checked by its own number, so a page of a text most notes
    // hold never builds the set of all it found; only the orders found are looked up. On
    // SQLite LIKE folds ASCII letters alone, so other texts check against the found set.
    if (search.ascii)
        return SqlFragment(" AND (lower(g.grn_no) LIKE ? ESCAPE '\\' OR g.po_id IN (", { containsPattern(search.text) })
            + ordersOf(lookup) + "))";
    // The "+" keeps SQLite from driving the select by the found set's keys.
    return " AND +g.grn_id IN (" + foundIds(lookup) + ")";
}

} // namespace backend
