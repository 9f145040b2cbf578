#pragma once
// Creates, changes and deletes notes. Every method runs inside the caller's write
// transaction and either does all of its work or raises an ApiError (or the database a
// DatabaseError) before the caller commits; the totals are always recomputed here and
// stored as computed.
//
// What a note takes from elsewhere rather than from the body: its project, item, unit and
// prices from the purchase order (the rate and currency too, unless sent), its number from
// the numbering series, and its authorization chain from the project's default chain, so
// a client cannot name its own authorizers.

#include "backend/base/Session.h"
#include "backend/notes/NoteDraft.h"

namespace backend {

class Database;

class NoteWriter {
public:
    explicit NoteWriter(Database& database)
        : m_database(database)
    {
    }

    /// A new note in status 1 with its lines and authorization rows; returns its id.
    qint32 create(const Session& actor, const NoteDraft& draft);
    /// Only in statuses 1 and 3, and only from the version the caller last saw.
    void update(const Session& actor, qint32 grnId, const NoteDraft& draft);
    /// Only in status 1; the note is kept, marked deleted, with who and when.
    void remove(const Session& actor, qint32 grnId);

private:
    Database& m_database;
};

} // namespace backend
