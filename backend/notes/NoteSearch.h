#pragma once
// The notes a search text finds: those whose number, order number or vendor name holds it,
// case-insensitively, "%", "_" and "\" taken as themselves. Answered from the trigram
// search indexes, so it costs by the notes found, not by the notes held; on SQLite a text
// shorter than a trigram (three characters) is looked for row by row instead. Each part
// carries the search text as bound values, never as statement text.

#include "backend/db/SqlFragment.h"
#include "backend/notes/NoteSearchPlan.h"

namespace backend {

class Dialect;

class NoteSearch {
public:
    /// What narrows a select of notes "g" to the notes found (deleted ones included): its
    /// " FROM ..." with "grn g" in it and a condition to AND to its WHERE.
    struct Clause {
        SqlFragment from;
        SqlFragment condition;
    };
    static Clause restrict(const Dialect& dialect, const NoteSearchPlan& search);

    /// The same notes, to be counted: on PostgreSQL as a bare condition its planner answers
    /// as it sees fit (two bitmaps ORed for a narrow search, a scan for a text most notes
    /// hold); on SQLite as `restrict`.
    static Clause counted(const Dialect& dialect, const NoteSearchPlan& search);

    /// The same notes in two parts that add up to their count: the vendors found by name, a
    /// select of their "vendor_id" (their live notes are the kept counts' to tell), and the
    /// notes found by their own or their order's number whose order has another vendor.
    struct ByVendor {
        SqlFragment vendors;
        Clause others;
    };
    static ByVendor byVendor(const Dialect& dialect, const NoteSearchPlan& search);

    /// The orders whose number or vendor name holds the text, looked up the same way: a
    /// select of their "po_id".
    static SqlFragment orders(const Dialect& dialect, const NoteSearchPlan& search);

    /// The same notes as a condition on a select of "grn g" that walks a list index in its
    /// own order: the found set is made once and each note walked past is looked up in it,
    /// so a page of a wide search stops after one page instead of sorting all it found.
    static SqlFragment within(const Dialect& dialect, const NoteSearchPlan& search);
};

} // namespace backend
