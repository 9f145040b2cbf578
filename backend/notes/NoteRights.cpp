/*
 * Decides which acts a caller may take on one note. The constructor loads the note's status and
 * creator, the caller's role and the active authorization chain; the answers are then worked out
 * from that snapshot, apart from a step's name, which is looked up when a refusal needs it. Two
 * questions are kept apart: openInStatus asks whether the status permits an act, and refusal asks
 * whether this person may take it. allowedSteps combines both, while require checks the person
 * alone, so a caller of require has to deal with the status itself.
 */
#include "backend/notes/NoteRights.h"

#include "backend/db/Database.h"
#include "backend/http/ApiError.h"
#include "core/NoteSteps.h"

#include <QStringList>
#include <atomic>

namespace backend {

namespace {

using core::note::Step;

// One setting for the whole process. It is atomic so that it can be read while another thread sets
// it.
std::atomic<bool> s_selfApproval { false };

} // namespace

void NoteRights::setSelfApprovalAllowed(bool allowed)
{
    s_selfApproval = allowed;
}

bool NoteRights::selfApprovalAllowed()
{
    return s_selfApproval;
}

// Keeps references to the database and the session, so both must outlive this object. Later
// changes to the note are not noticed; build a new one after a write.
NoteRights::NoteRights(Database& database, const Session& actor, qint32 grnId, std::optional<int> asReadInStatus)
    : m_database(database)
    , m_actor(actor)
    , m_grnId(grnId)
{
    {
        auto note = database.run(u"SELECT grn_no, data_status, user_ins FROM grn WHERE grn_id = ?", { grnId });
        if (note.next()) {
            m_grnNo = note.text(0);
            m_status = static_cast<int>(note.integer(1));
            // 0 stands for an unknown creator, which refusal matches with nobody.
            m_creatorId = note.isNull(2) ? 0 : note.integer(2);
        }
    }
    // Only the status is replaced; creator and chain stay as they are now. If the write read the
    // note as Released and someone has since moved it to Inspected, the inspection step is still
    // the one judged.
    if (asReadInStatus)
        m_status = *asReadInStatus;
    {
        auto user = database.run(u"SELECT user_role FROM users WHERE user_id = ?", { actor.userId });
        m_clerk = user.next() && user.text(0) == u"clerk";
    }
    // A row names its user, or the employee whose linked user takes it.
    auto rows = database.run(u"SELECT a.auth_type_id, CASE WHEN a.user_id = ? OR (a.emp_id IS NOT NULL AND a.emp_id ="
                             u" (SELECT me.emp_id FROM users me WHERE me.user_id = ?)) THEN 1 ELSE 0 END,"
                             u" COALESCE(e.emp_name, u.full_name, '')"
                             u" FROM tr_auth a"
                             u" LEFT JOIN employees e ON e.emp_id = a.emp_id"
                             u" LEFT JOIN users u ON u.user_id = a.user_id"
                             u" WHERE a.tr_code = 'GRN' AND a.tr_ref_id = ? AND a.is_active = TRUE"
                             u" ORDER BY a.seq_no, a.tr_auth_id",
        { actor.userId, actor.userId, grnId });
    // A caller with no linked employee makes the employee comparison null, and the CASE then gives
    // 0, so he is matched by user id alone.
    while (rows.next())
        m_chain.push_back(ChainRow { static_cast<int>(rows.integer(0)), rows.integer(1) == 1, rows.text(2) });
}

bool NoteRights::openInStatus(Act act) const
{
    switch (act) {
    case Act::Edit:
        return m_status == core::note::Open || m_status == core::note::InInspection;
    case Act::Delete:
        return m_status == core::note::Open;
    case Act::Open:
        return core::note::stepAllowed(m_status, Step::Open);
    case Act::Release:
        return core::note::stepAllowed(m_status, Step::Release);
    case Act::Inspection:
        return core::note::stepAllowed(m_status, Step::Inspection);
    // Approve covers several steps, so it is open whenever the status has any approval step to
    // take.
    case Act::Approve:
        return core::note::approvalStepIn(m_status).has_value();
    case Act::Reject:
        return core::note::stepAllowed(m_status, Step::Reject);
    }
    return false;
}

bool NoteRights::chainNames(int authType) const
{
    return std::any_of(
        m_chain.begin(), m_chain.end(), [&](const ChainRow& row) { return row.authType == authType && row.mine; });
}

// Lists the people for a refusal message, each name once even if several rows carry it: two names
// give "A or B or an administrator".
QString NoteRights::chainPeople(int authType) const
{
    QStringList names;
    for (const ChainRow& row : m_chain)
        if (row.authType == authType && !names.contains(row.name))
            names << row.name;
    names << QStringLiteral("an administrator");
    return names.join(QStringLiteral(" or "));
}

// Maps the status to the kind of chain row whose turn it is. Statuses outside the three named fall
// to approval, so the answer means something only where an approval step is open.
int NoteRights::dueAuthType() const
{
    switch (m_status) {
    case core::note::Released:
    case core::note::InInspection:
        return core::note::InspectionStep;
    case core::note::Inspected:
        return core::note::ReviewStep;
    default:
        return core::note::ApprovalStep;
    }
}

QString NoteRights::stepName() const
{
    auto row = m_database.run(u"SELECT auth_type_name FROM auth_types WHERE auth_type_id = ?", { dueAuthType() });
    return row.next() ? row.text(0).toLower() : QStringLiteral("authorization");
}

// For edit, delete, open, release and inspection the switch returns directly; Approve and Reject
// leave it and share the rule at the end.
std::optional<QString> NoteRights::refusal(Act act) const
{
    const bool creator = m_creatorId != 0 && m_creatorId == m_actor.userId;
    switch (act) {
    case Act::Edit:
    case Act::Delete:
        // In inspection the right to edit passes to the inspectors: the creator and a clerk lose
        // it unless the chain names them.
        if (m_status == core::note::InInspection && act == Act::Edit) {
            if (m_actor.isAdmin || chainNames(core::note::InspectionStep))
                return std::nullopt;
            return QStringLiteral("Note %1 is in inspection; only %2 may change it.")
                .arg(m_grnNo, chainPeople(core::note::InspectionStep));
        }
        if (m_actor.isAdmin || m_clerk || creator)
            return std::nullopt;
        return QStringLiteral("Only its creator, a receiving clerk or an administrator may %1 note %2.")
            .arg(act == Act::Edit ? QStringLiteral("change") : QStringLiteral("delete"), m_grnNo);
    case Act::Open:
    case Act::Release:
        if (m_actor.isAdmin || m_clerk)
            return std::nullopt;
        return QStringLiteral("Only a receiving clerk or an administrator may open or release note %1.").arg(m_grnNo);
    case Act::Inspection:
        if (m_actor.isAdmin || chainNames(core::note::InspectionStep))
            return std::nullopt;
        return QStringLiteral("The inspection of note %1 is for %2; you cannot start it.")
            .arg(m_grnNo, chainPeople(core::note::InspectionStep));
    case Act::Approve:
    case Act::Reject:
        break;
    }
    // An approval step is a second pair of eyes: not the creator's, an administrator's
    // neither, unless the site says otherwise.
    if (creator && !s_selfApproval)
        return QStringLiteral("You cannot take the %1 of note %2: you created this note.").arg(stepName(), m_grnNo);
    // Self-approval only lifts the creator's ban above; he must still be named in the chain for
    // the due step or be an administrator.
    if (m_actor.isAdmin || chainNames(dueAuthType()))
        return std::nullopt;
    return QStringLiteral("The %1 of note %2 is for %3; you cannot take this step.")
        .arg(stepName(), m_grnNo, chainPeople(dueAuthType()));
}

void NoteRights::require(Act act) const
{
    if (const auto why = refusal(act))
        throw ApiError::forbidden(*why);
}

QJsonArray NoteRights::allowedSteps() const
{
    QJsonArray steps;
    const std::pair<Act, const char*> acts[]
        = { { Act::Edit, "edit" }, { Act::Delete, "delete" }, { Act::Open, "open" }, { Act::Release, "release" },
              { Act::Inspection, "inspection" }, { Act::Approve, nullptr }, { Act::Reject, "reject" } };
    // The order here is the order of the names in the answer. Approve has no fixed name, and its
    // null pointer sends it to the switch below.
    for (const auto& [act, name] : acts) {
        // The status is asked first, which spares the query for the step name when the act is
        // closed anyway.
        if (!openInStatus(act) || refusal(act))
            continue;
        if (name) {
            steps.append(QLatin1String(name));
            continue;
        }
        // The value is there: openInStatus let Approve through only because approvalStepIn has
        // one.
        switch (*core::note::approvalStepIn(m_status)) {
        case Step::Complete:
            steps.append(QStringLiteral("complete"));
            break;
        case Step::Review:
            steps.append(QStringLiteral("review"));
            break;
        default:
            steps.append(QStringLiteral("approve"));
            break;
        }
    }
    return steps;
}

} // namespace backend
