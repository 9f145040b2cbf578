#pragma once
// The moves of a note between its data statuses, each a compare-and-set on the status,
// so two clerks pressing at once cannot both move it:
//   direct change   1→2 (release), 2→1 (open again), 3→2 (release again)
//   inspection      2→3, numbering the inspection
//   approval step   approve 3→4, 4→5, 5→6; reject 3, 4, 5, 6 → 7
// An approval step is taken only by an authorizer whom the note's chain names for that
// step (inspection, review, approval), or by an administrator; it is recorded on that
// authorization row with who, when and the comment. Any other move answers 409 naming
// the note's current status.

#include "backend/auth/Session.h"

#include <QString>

namespace backend {

class Database;

class NoteWorkflow {
public:
    enum class Verdict { Approve, Reject };

    explicit NoteWorkflow(Database& database)
        : m_database(database)
    {
    }

    /// `newStatus` is 1 (open) or 2 (release).
    void setStatus(const Session& actor, qint32 grnId, int newStatus);
    void decide(const Session& actor, qint32 grnId, Verdict verdict, const QString& comment);
    /// The note's order must be the one named.
    void startInspection(const Session& actor, qint32 grnId, qint32 poId, const QString& poNo);

private:
    Database& m_database;
};

} // namespace backend
