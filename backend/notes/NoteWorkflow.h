#pragma once
// The moves of a note between its data statuses, each a compare-and-set on the status,
// so two clerks pressing at once cannot both move it. Which move is allowed in which status
// and where it leads is the steps table the screen offers its actions by (core/NoteSteps.h):
//   direct change   1→2 (release), 2→1 (open again), 3→2 (release again)
//   inspection      2→3, numbering the inspection
//   approval step   approve 3→4, 4→5, 5→6; reject 3, 4, 5, 6 → 7
// The status is checked first: any other move, or a step that names the status it was
// meant for when the note has moved on, answers 409 naming the note's current status.
// Then who, as NoteRights says (403 otherwise): the direct change is for receiving clerks
// and administrators, the inspection request for the chain's inspector, an approval step
// for an authorizer whom the note's chain names for it (inspection, review, approval) or an
// administrator, never for the note's creator unless the site allows it. A step is recorded on its authorization row
// with who, when and the comment, in the caller's transaction together with the status.

#include "backend/base/Session.h"

#include <QString>
#include <optional>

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
    void setStatus(const Session& actor, qint32 grnId, int newStatus, std::optional<int> fromStatus = std::nullopt);
    /// `fromStatus` (both moves): the status the move was meant for, when the sender named it.
    void decide(const Session& actor, qint32 grnId, Verdict verdict, const QString& comment,
        std::optional<int> fromStatus = std::nullopt);
    /// The note's order must be the one named.
    void startInspection(const Session& actor, qint32 grnId, qint32 poId, const QString& poNo);

private:
    Database& m_database;
};

} // namespace backend
