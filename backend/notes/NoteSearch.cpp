#include "backend/notes/NoteSearch.h"

#include "backend/db/Dialect.h"
#include "backend/db/SearchPattern.h"

namespace backend {

namespace {

constexpr int kTrigram = 3;
// A run of this many digits is shared by few notes, whatever numbering prefix it follows.
constexpr int kRareDigits = 5;

/// An FTS5 phrase: the text as one quoted string, its own quotes doubled, so no character
/// of it is read as query syntax.
QString ftsPhrase(const QString& text)
{
    QString phrase = text;
    phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + phrase + QLatin1Char('"');
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

/// The part of a document number that tells it from the others: its longest run of
/// digits ("0100001" of "GRN-S-0100001"). Every note shares the trigrams of the numbering
/// prefix, so a search by the whole text reads them for every note held; the digits are
/// looked up instead and the whole text checked on the few notes they find. Empty when
/// the text holds no such run or is nothing but it.
QString rarePart(const QString& text)
{
    qsizetype bestStart = 0, bestLength = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        if (end - i > bestLength) {
            bestStart = i;
            bestLength = end - i;
        }
        i = end + 1;
    }
    if (bestLength < kRareDigits || bestLength == text.size())
        return {};
    return text.mid(bestStart, bestLength);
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

// The rare part's LIKE is looked up (bound first); the whole text is checked with strpos,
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

/// How each of the three finders looks a text up, and what it binds.
struct Lookup {
    const Finders* finders;
    QVariantList bound;
};

Lookup lookupOf(const Dialect& dialect, const QString& text)
{
    if (dialect.isPostgres()) {
        const QString rare = rarePart(text);
        if (!rare.isEmpty())
            return { &kLikeNarrowed, { containsPattern(rare), text.toLower() } };
        return { &kLike, { containsPattern(text) } };
    }
    if (text.toUcs4().size() < kTrigram)
        return { &kShortText, { containsPattern(text) } };
    // Only an ASCII text is narrowed: SQLite's LIKE folds ASCII letters alone, the trigram
    // tables every letter, and the whole text's check must agree with them.
    const QString rare = isAscii(text) ? rarePart(text) : QString();
    if (!rare.isEmpty())
        return { &kFtsNarrowed, { ftsPhrase(rare), containsPattern(text) } };
    return { &kFts, { ftsPhrase(text) } };
}

/// The orders found by their number or their vendor's name, as one select.
QString ordersOf(const Lookup& lookup, QVariantList& values)
{
    values << lookup.bound << lookup.bound;
    return QStringLiteral("%1 UNION SELECT fv.po_id FROM purchase_orders fv WHERE fv.vendor_id IN (%2)")
        .arg(QLatin1String(lookup.finders->orders), QLatin1String(lookup.finders->vendors));
}

/// PostgreSQL: the notes found as a condition on "grn g".
QString foundCondition(const Dialect& dialect, const Lookup& lookup, QVariantList& values)
{
    values << lookup.bound;
    const QString orders = ordersOf(lookup, values);
    return QStringLiteral(" AND (") + QLatin1String(lookup.finders->notes) + QStringLiteral(" OR ")
        + dialect.keyIn("g.po_id", orders) + QLatin1Char(')');
}

/// SQLite: the ids of the notes found, as one select; the search text goes to `values`.
QString foundIds(const Lookup& lookup, QVariantList& values)
{
    values << lookup.bound;
    const QString numbers = QLatin1String(lookup.finders->notes);
    return numbers + QStringLiteral(" UNION SELECT fo.grn_id FROM grn fo WHERE fo.po_id IN (")
        + ordersOf(lookup, values) + QLatin1Char(')');
}

/// SQLite's CROSS JOIN keeps the found notes as the outer loop.
NoteSearch::Clause sqliteDriven(const Lookup& lookup, QVariantList& values)
{
    return { QStringLiteral(" FROM (") + foundIds(lookup, values) + QStringLiteral(") found CROSS JOIN grn g"),
        QStringLiteral(" AND g.grn_id = found.grn_id") };
}

} // namespace

NoteSearch::Clause NoteSearch::restrict(const Dialect& dialect, const QString& text, QVariantList& values)
{
    const Lookup lookup = lookupOf(dialect, text);
    // The notes found drive the select, so a page of a narrow search never walks the list
    // index to meet a few matches. PostgreSQL gets their ids as an array: with the bare
    // condition and a LIMIT its planner may still choose the walk.
    if (dialect.isPostgres())
        return { QStringLiteral(" FROM grn g"),
            QStringLiteral(" AND ")
                + dialect.keyIn("g.grn_id",
                    QStringLiteral("SELECT g.grn_id FROM grn g WHERE g.is_del = FALSE")
                        + foundCondition(dialect, lookup, values)) };
    return sqliteDriven(lookup, values);
}

NoteSearch::Clause NoteSearch::counted(const Dialect& dialect, const QString& text, QVariantList& values)
{
    const Lookup lookup = lookupOf(dialect, text);
    if (dialect.isPostgres())
        return { QStringLiteral(" FROM grn g"), foundCondition(dialect, lookup, values) };
    return sqliteDriven(lookup, values);
}

QString NoteSearch::orders(const Dialect& dialect, const QString& text, QVariantList& values)
{
    return ordersOf(lookupOf(dialect, text), values);
}

QString NoteSearch::within(const Dialect& dialect, const QString& text, QVariantList& values)
{
    const Lookup lookup = lookupOf(dialect, text);
    // PostgreSQL's planner picks the walk itself from the same condition.
    if (dialect.isPostgres())
        return foundCondition(dialect, lookup, values);
    // Each note walked past is checked by its own number, so a page of a text most notes
    // hold never builds the set of all it found; only the orders found are looked up. On
    // SQLite LIKE folds ASCII letters alone, so other texts check against the found set.
    if (isAscii(text)) {
        values << containsPattern(text);
        const QString orders = ordersOf(lookup, values);
        return QStringLiteral(" AND (lower(g.grn_no) LIKE ? ESCAPE '\\' OR g.po_id IN (") + orders
            + QStringLiteral("))");
    }
    // The "+" keeps SQLite from driving the select by the found set's keys.
    return QStringLiteral(" AND +g.grn_id IN (") + foundIds(lookup, values) + QStringLiteral(")");
}

bool NoteSearch::findsFew(const QString& text)
{
    return !rarePart(text).isEmpty();
}

} // namespace backend
