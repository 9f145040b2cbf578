#include "backend/notes/NoteSearch.h"

#include "backend/db/Dialect.h"
#include "backend/http/SearchPattern.h"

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

// The rare part looked up first (bound first), the whole text checked on what it found.
// PostgreSQL would fold both LIKEs into one index scan over every trigram of the text;
// OFFSET 0 keeps the whole text's LIKE out of it.
constexpr Finders kLikeNarrowed {
    "SELECT f.grn_id FROM (SELECT grn_id, grn_no FROM grn WHERE lower(grn_no) LIKE ? ESCAPE '\\' OFFSET 0) f"
    " WHERE lower(f.grn_no) LIKE ? ESCAPE '\\'",
    "SELECT f.po_id FROM (SELECT po_id, po_no FROM purchase_orders WHERE lower(po_no) LIKE ? ESCAPE '\\' OFFSET 0) f"
    " WHERE lower(f.po_no) LIKE ? ESCAPE '\\'",
    "SELECT f.vendor_id FROM (SELECT vendor_id, partner_name FROM vendors WHERE lower(partner_name) LIKE ?"
    " ESCAPE '\\' OFFSET 0) f WHERE lower(f.partner_name) LIKE ? ESCAPE '\\'",
};

constexpr Finders kFtsNarrowed {
    "SELECT rowid AS grn_id FROM grn_no_search WHERE grn_no_search MATCH ? AND lower(grn_no) LIKE ? ESCAPE '\\'",
    "SELECT rowid FROM po_no_search WHERE po_no_search MATCH ? AND lower(po_no) LIKE ? ESCAPE '\\'",
    "SELECT rowid FROM vendor_name_search WHERE vendor_name_search MATCH ? AND lower(partner_name) LIKE ?"
    " ESCAPE '\\'",
};

} // namespace

NoteSearch::Clause NoteSearch::restrict(const Dialect& dialect, const QString& text, QVariantList& values)
{
    const bool postgres = dialect.isPostgres();
    const bool fts = !postgres && text.toUcs4().size() >= kTrigram;
    // On SQLite only an ASCII text is narrowed: there LIKE folds ASCII letters alone, the
    // trigram tables every letter, and the whole text's check must agree with them.
    const QString rare = fts && !isAscii(text) ? QString() : rarePart(text);
    const QString wanted = fts ? ftsPhrase(text) : containsPattern(text);
    const Finders* finders = &(fts ? kFts : kLike);
    if (!rare.isEmpty()) {
        finders = &(fts ? kFtsNarrowed : kLikeNarrowed);
        const QString lookedUp = fts ? ftsPhrase(rare) : containsPattern(rare);
        const QString checked = containsPattern(text);
        values << lookedUp << checked << lookedUp << checked << lookedUp << checked;
    } else {
        values << wanted << wanted << wanted;
    }
    const QString ids
        = QStringLiteral("%1 UNION SELECT fo.grn_id FROM grn fo WHERE fo.po_id IN (%2"
                         " UNION SELECT fv.po_id FROM purchase_orders fv WHERE fv.vendor_id IN (%3))")
              .arg(QLatin1String(finders->notes), QLatin1String(finders->orders), QLatin1String(finders->vendors));
    // Either way the notes found drive the select, so a search costs by what it finds and
    // never walks the whole list index to meet a few matches: PostgreSQL looks the array
    // up by key, and SQLite's CROSS JOIN keeps the found notes as the outer loop.
    if (postgres)
        return { QStringLiteral(" FROM grn g"),
            QStringLiteral(" AND g.grn_id = ANY (ARRAY(") + ids + QStringLiteral("))") };
    return { QStringLiteral(" FROM (") + ids + QStringLiteral(") found CROSS JOIN grn g"),
        QStringLiteral(" AND g.grn_id = found.grn_id") };
}

} // namespace backend
