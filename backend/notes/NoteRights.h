#pragma once
// Who may do what to a note: the one rule the checks of every write and the answer's
// `allowed_steps` both read, so a screen never offers what the backend refuses.
//   edit or delete an Open note    its creator, a receiving clerk (role clerk), an administrator
//   open, release                  a receiving clerk, an administrator
//   the inspection request, edits  a person the chain names for its inspection step, an
//   while in inspection            administrator
//   an approval step (inspection   a person the chain names for the step due (inspection,
//   complete, review, approve,     review, approval), or an administrator; never the note's
//   reject)                        creator, unless the site allows self-approval
// The status decides first which acts are open at all (core/NoteSteps.h; edits in Open and
// In Inspection, delete in Open); who is asked only of those.

#include "backend/base/Session.h"

#include <QJsonArray>
#include <QString>
#include <optional>
#include <vector>

namespace backend {

class Database;

class NoteRights {
public:
    enum class Act { Edit, Delete, Open, Release, Inspection, Approve, Reject };

    /// The site setting --allow-self-approval (off unless set).
    static void setSelfApprovalAllowed(bool allowed);
    static bool selfApprovalAllowed();

    /// Reads what the rule needs of the note (which must exist): its status, creator and
    /// chain, and the caller's role. `asReadInStatus`: the status a write read the note in,
    /// so its step is judged as the write saw the note, and one taken meanwhile by someone
    /// else ends in the write's own 409 (the status moved on), not in a 403.
    NoteRights(Database& database, const Session& actor, qint32 grnId, std::optional<int> asReadInStatus = {});

    /// Whether the note's status leaves the act open to anybody.
    bool openInStatus(Act act) const;
    /// Empty when the caller may take the act (its status not asked); otherwise why not,
    /// for a 403.
    std::optional<QString> refusal(Act act) const;
    /// Throws 403 with the refusal.
    void require(Act act) const;
    /// Every act open in the status that the caller may take, by its wire name ("edit",
    /// "delete", "open", "release", "inspection", "complete", "review", "approve",
    /// "reject"; approving is named by the step it takes).
    QJsonArray allowedSteps() const;

private:
    struct ChainRow {
        int authType = 0;
        /// The row names the caller, or the employee the caller is linked to.
        bool mine = false;
        QString name;
    };

    bool chainNames(int authType) const;
    QString chainPeople(int authType) const;
    int dueAuthType() const;
    QString stepName() const;

    Database& m_database;
    const Session& m_actor;
    qint32 m_grnId = 0;
    QString m_grnNo;
    int m_status = 0;
    qint64 m_creatorId = 0;
    bool m_clerk = false;
    std::vector<ChainRow> m_chain;
};

} // namespace backend
