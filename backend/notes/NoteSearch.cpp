#include "backend/notes/NoteSearch.h"

#include "backend/db/Dialect.h"
#include "backend/http/SearchPattern.h"

namespace backend {

namespace {

constexpr int kTrigram = 3;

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

// On PostgreSQL the trigram GIN indexes on lower(...) answer these LIKEs; on SQLite the
// same LIKEs are the fallback for texts the trigram tables cannot look up.
constexpr Finders kLike {
    "SELECT grn_id FROM grn WHERE lower(grn_no) LIKE ? ESCAPE '\\'",
    "SELECT po_id FROM purchase_orders WHERE lower(po_no) LIKE ? ESCAPE '\\'",
    "SELECT vendor_id FROM vendors WHERE lower(partner_name) LIKE ? ESCAPE '\\'",
};

constexpr Finders kFts {
    "SELECT rowid AS grn_id FROM grn_no_search WHERE grn_no_search MATCH ?",
    "SELECT rowid FROM po_no_search WHERE po_no_search MATCH ?",
    "SELECT rowid FROM vendor_name_search WHERE vendor_name_search MATCH ?",
};

} // namespace

NoteSearch::Clause NoteSearch::restrict(const Dialect& dialect, const QString& text, QVariantList& values)
{
    const bool fts = !dialect.isPostgres() && text.toUcs4().size() >= kTrigram;
    const Finders& finders = fts ? kFts : kLike;
    const QString value = fts ? ftsPhrase(text) : containsPattern(text);
    values << value << value << value;
    const QString ids
        = QStringLiteral("%1 UNION SELECT fo.grn_id FROM grn fo WHERE fo.po_id IN (%2"
                         " UNION SELECT fv.po_id FROM purchase_orders fv WHERE fv.vendor_id IN (%3))")
              .arg(QLatin1String(finders.notes), QLatin1String(finders.orders), QLatin1String(finders.vendors));
    // Either way the notes found drive the select, so a search costs by what it finds and
    // never walks the whole list index to meet a few matches: PostgreSQL looks the array
    // up by key, and SQLite's CROSS JOIN keeps the found notes as the outer loop.
    if (dialect.isPostgres())
        return { QStringLiteral(" FROM grn g"),
            QStringLiteral(" AND g.grn_id = ANY (ARRAY(") + ids + QStringLiteral("))") };
    return { QStringLiteral(" FROM (") + ids + QStringLiteral(") found CROSS JOIN grn g"),
        QStringLiteral(" AND g.grn_id = found.grn_id") };
}

} // namespace backend
