#pragma once
// What a search text of the note list is, decided once per request: how its notes are
// looked up follows from it, and the list reads it to choose how to count and page.

#include <QString>

namespace backend {

struct NoteSearchPlan {
    enum class Kind {
        None, ///< no text: nothing is searched
        Short, ///< fewer characters than a trigram (three): SQLite matches it row by row
        Words, ///< looked up by all its trigrams
        /// Holds a document number's run of digits besides other characters: the run is
        /// looked up and the whole text checked on the few notes it finds.
        Number,
    };

    Kind kind = Kind::None;
    /// As the clerk typed it (trimmed).
    QString text;
    /// Of a Number, its longest run of digits ("0100001" of "GRN-S-0100001"); else empty.
    QString digits;
    /// Whether the text is ASCII alone. SQLite's LIKE folds only ASCII letters, its trigram
    /// tables every letter, so only an ASCII text may be checked by LIKE there.
    bool ascii = true;

    static NoteSearchPlan of(const QString& text);

    bool isEmpty() const { return kind == Kind::None; }
    /// Whether it finds few notes however many are held.
    bool findsFew() const { return kind == Kind::Number; }

    bool operator==(const NoteSearchPlan&) const = default;
};

} // namespace backend
