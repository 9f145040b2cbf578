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
    /// A sub-select of the column `grn_id` of every note found, deleted ones included;
    /// appends its bound values to `values`.
    static QString matchingIds(const Dialect& dialect, const QString& text, QVariantList& values);
};

} // namespace backend
