#pragma once
// The notes a search text finds: those whose number, order number or vendor name holds it,
// case-insensitively, "%", "_" and "\" taken as themselves. Answered from the trigram
// search indexes, so it costs by the notes found, not by the notes held; on SQLite a text
// shorter than a trigram (three characters) is looked for row by row instead.

#include <QString>
#include <QVariantList>

namespace backend {

class Dialect;

class NoteSearch {
public:
    /// What narrows a select of notes "g" to the notes found (deleted ones included): its
    /// " FROM ..." with "grn g" in it and a condition to AND to its WHERE. Both are fixed
    /// text; the search text goes to `values`, to be bound in that order.
    struct Clause {
        QString from;
        QString condition;
    };
    static Clause restrict(const Dialect& dialect, const QString& text, QVariantList& values);
};

} // namespace backend
