/*
 * Moves a note from one data status to the next and records who took the step. Each public method
 * loads the note, asks core::note::stepTarget whether the step exists from the status just read,
 * has NoteRights check the actor, and ends in moveStatus, whose UPDATE names that same status in
 * its WHERE. Before that UPDATE, decide writes the verdict to a tr_auth row and startInspection
 * draws an inspection number. The UPDATE can still be refused after those writes, so the caller
 * must hold one transaction around the call and roll it back when an ApiError leaves it.
 */
#include "backend/notes/NoteWorkflow.h"

#include "backend/db/Database.h"
#include "backend/db/SqlValues.h"
#include "backend/http/ApiError.h"
#include "backend/http/FieldErrors.h"
#include "backend/notes/DocumentNumbers.h"
#include "backend/notes/NoteRecord.h"
#include "backend/notes/NoteRights.h"
#include "core/NoteSteps.h"

namespace backend {

namespace {

using core::note::Step;

/// The step as the refusal words it: "... so it cannot be <move>."
QString moveName(Step step)
{
    switch (step) {
    case Step::Open:
        return QStringLiteral("opened again");
    case Step::Release:
        return QStringLiteral("released");
    case Step::Inspection:
        return QStringLiteral("sent to inspection");
    case Step::Complete:
        return QStringLiteral("marked inspected");
    case Step::Review:
        return QStringLiteral("reviewed");
    case Step::Approve:
        return QStringLiteral("approved");
    case Step::Reject:
        return QStringLiteral("rejected");
    }
    return {};
}

NoteRecord loadNote(Database& database, qint32 grnId)
{
    auto record = NoteRecord::load(database, grnId);
    if (!record)
        throw ApiError::notFound(QStringLiteral("There is no note %1.").arg(grnId));
    return *record;
}

ApiError refused(const NoteRecord& note, const QString& move)
{
    // One arg() call with three strings fills the markers in a single pass, so a percent sign and
    // digit inside a status name stay as they are; chained calls would scan text already inserted.
    return ApiError::conflict(QStringLiteral("illegal_transition"),
        QStringLiteral("The note %1 is %2, so it cannot be %3.").arg(note.grnNo, note.statusName, move));
}

/// Moves the note from the status it was read in to `to`; a note moved meanwhile is refused.
void moveStatus(Database& database, const Session& actor, const NoteRecord& note, int to, const QString& move,
    const QString& extraSet = {}, const QVariantList& extraValues = {})
{
    // The values follow the order of the markers: three fixed ones, those of extraSet, then the
    // two of the WHERE. For startInspection that is 3 + 2 + 2 = 7. date_upd is the version
    // NoteWriter::update compares, so a status move has to advance it too.
    QVariantList values { to, actor.userId, sql::stamp(note.nextVersion()) };
    values += extraValues;
    values << note.grnId << note.status;
    const QString statement = QStringLiteral("UPDATE grn SET data_status = ?, user_upd = ?, date_upd = ?") + extraSet
        + QStringLiteral(" WHERE grn_id = ? AND data_status = ? AND is_del = FALSE");
    auto updated = database.run(statement, values);
    // No row matches when the status changed or the note was deleted after it was read. It is
    // loaded again so that the refusal names its present status, not the one in the outdated
    // record.
    if (updated.rowsAffected() != 1)
        throw refused(loadNote(database, note.grnId), move);
}

QString statusName(Database& database, int status)
{
    auto row = database.run(
        u"SELECT status_name FROM data_statuses WHERE status_key = 'grn_status' AND status_id = ?", { status });
    // The id can come from the sender and may have no row; the fallback fits the same sentence, as
    // in "no longer in status 9".
    return row.next() ? row.text(0) : QStringLiteral("in status %1").arg(status);
}

/// A move meant for the note as its sender saw it: one sent twice, or after someone else
/// took a step, is refused before anything else is asked.
void refuseIfMovedOn(Database& database, const NoteRecord& note, std::optional<int> fromStatus)
{
    if (fromStatus && *fromStatus != note.status)
        throw ApiError::conflict(QStringLiteral("illegal_transition"),
            QStringLiteral("The note %1 is %2 now, no longer %3 as when this step was sent; nothing was changed.")
                .arg(note.grnNo, note.statusName, statusName(database, *fromStatus)));
}

core::note::AuthType stepOf(int status)
{
    switch (status) {
    case core::note::InInspection:
        return core::note::InspectionStep;
    case core::note::Inspected:
        return core::note::ReviewStep;
    // By the steps the header lists, this covers statuses 5 and 6, so rejecting a fully approved
    // note is recorded on the approval step as well.
    default:
        return core::note::ApprovalStep;
    }
}

struct AuthorizerRow {
    qint64 trAuthId = 0;
    QString name;
    bool mine = false;
};

/// A row names its user, or the employee whose linked user takes it (a chain is made of
/// employees, and its users may be linked after it was written): `mine` says the actor.
std::vector<AuthorizerRow> authorizers(Database& database, qint32 grnId, core::note::AuthType step, qint32 actor)
{
    std::vector<AuthorizerRow> rows;
    // For an actor without a linked employee the subselect gives NULL, the comparison is not true,
    // and a row counts as his only through user_id. The order by seq_no decides which row an
    // administrator standing in gets.
    auto result = database.run(
        u"SELECT a.tr_auth_id, COALESCE(e.emp_name, u.full_name, ''),"
        u" CASE WHEN a.user_id = ? OR (a.emp_id IS NOT NULL AND a.emp_id = (SELECT me.emp_id FROM users me"
        u" WHERE me.user_id = ?)) THEN 1 ELSE 0 END"
        u" FROM tr_auth a"
        u" LEFT JOIN employees e ON e.emp_id = a.emp_id"
        u" LEFT JOIN users u ON u.user_id = a.user_id"
        u" WHERE a.tr_code = 'GRN' AND a.tr_ref_id = ? AND a.auth_type_id = ? AND a.is_active = TRUE"
        u" ORDER BY a.seq_no, a.tr_auth_id",
        { actor, actor, grnId, static_cast<int>(step) });
    while (result.next())
        rows.push_back(AuthorizerRow { result.integer(0), result.text(1), result.integer(2) == 1 });
    return rows;
}

/// The authorization row the actor acts on, once NoteRights let him: his own, else (an
/// administrator standing in) the step's first; a step without any row is recorded on a
/// new one for the administrator who takes it.
qint64 authorizationRow(Database& database, const Session& actor, const NoteRecord& note, core::note::AuthType step)
{
    const std::vector<AuthorizerRow> rows = authorizers(database, note.grnId, step, actor.userId);
    for (const AuthorizerRow& row : rows)
        if (row.mine)
            return row.trAuthId;
    if (!rows.empty())
        return rows.front().trAuthId;
    // Selecting from users fills emp_id along with user_id, and gives no row, hence the 500 below,
    // when the actor has no user record. seq_no goes behind all of the note's rows, whatever their
    // step: after 1, 2, 3 comes 4, and a note without rows starts at 1.
    auto inserted = database.run(
        u"INSERT INTO tr_auth (tr_ref_id, tr_no, rev_no, tr_code, auth_type_id, user_id, emp_id, is_default, seq_no,"
        u" auth_status, is_active)"
        u" SELECT CAST(? AS BIGINT), CAST(? AS VARCHAR(30)), 0, 'GRN', CAST(? AS INTEGER), u.user_id, u.emp_id, FALSE,"
        u" COALESCE((SELECT MAX(seq_no) FROM tr_auth WHERE tr_code = 'GRN' AND tr_ref_id = CAST(? AS BIGINT)), 0) + 1,"
        u" 0, TRUE FROM users u WHERE u.user_id = ? RETURNING tr_auth_id",
        { note.grnId, note.grnNo, static_cast<int>(step), note.grnId, actor.userId });
    if (!inserted.next())
        throw ApiError(500, QStringLiteral("authorization_failed"), QStringLiteral("The step could not be recorded."));
    return inserted.integer(0);
}

} // namespace

void NoteWorkflow::setStatus(const Session& actor, qint32 grnId, int newStatus, std::optional<int> fromStatus)
{
    const NoteRecord note = loadNote(m_database, grnId);
    refuseIfMovedOn(m_database, note, fromStatus);
    // Any value other than Released is taken as opening, so the caller has to let through only 1
    // and 2.
    const Step step = newStatus == core::note::Released ? Step::Release : Step::Open;
    const std::optional<core::note::Status> to = core::note::stepTarget(note.status, step);
    if (!to)
        throw refused(note, moveName(step));
    NoteRights(m_database, actor, grnId, note.status)
        .require(step == Step::Release ? NoteRights::Act::Release : NoteRights::Act::Open);
    moveStatus(m_database, actor, note, *to, moveName(step));
}

void NoteWorkflow::decide(
    const Session& actor, qint32 grnId, Verdict verdict, const QString& comment, std::optional<int> fromStatus)
{
    const NoteRecord note = loadNote(m_database, grnId);
    refuseIfMovedOn(m_database, note, fromStatus);
    // approvalStepIn may give no step; `to` is then empty as well, so past the check below step
    // always holds a value. The refusal uses the wording of Approve in that case. A rejection
    // always has a step, and stepTarget decides whether the status allows it.
    const std::optional<Step> step
        = verdict == Verdict::Approve ? core::note::approvalStepIn(note.status) : std::optional(Step::Reject);
    const std::optional<core::note::Status> to = step ? core::note::stepTarget(note.status, *step) : std::nullopt;
    if (!to)
        throw refused(note, moveName(step.value_or(Step::Approve)));
    // Inspected is final for the inspection's data: a note marked so before its inspection
    // was saved could never get one.
    if (*step == Step::Complete && note.inspectNotes.value_or(QString()).trimmed().isEmpty())
        throw ApiError::conflict(QStringLiteral("inspection_incomplete"),
            QStringLiteral("The inspection of note %1 has no inspection note (inspect_notes); save the inspection "
                           "before marking it inspected.")
                .arg(note.grnNo));

    NoteRights(m_database, actor, grnId, note.status)
        .require(verdict == Verdict::Approve ? NoteRights::Act::Approve : NoteRights::Act::Reject);
    // Must follow the rights check: authorizationRow hands the first row, or a new one, to an
    // actor who has none of his own.
    const qint64 row = authorizationRow(m_database, actor, note, stepOf(note.status));
    m_database.run(u"UPDATE tr_auth SET auth_status = ?, auth_user = ?, auth_date = ?, auth_comment = ?"
                   u" WHERE tr_auth_id = ?",
        { static_cast<int>(verdict == Verdict::Approve ? core::note::StepApproved : core::note::StepRejected),
            actor.userId, sql::stamp(sql::now()), comment.isEmpty() ? QVariant() : QVariant(comment), row });
    moveStatus(m_database, actor, note, *to, moveName(*step));
}

void NoteWorkflow::startInspection(const Session& actor, qint32 grnId, qint32 poId, const QString& poNo)
{
    const NoteRecord note = loadNote(m_database, grnId);
    const std::optional<core::note::Status> to = core::note::stepTarget(note.status, Step::Inspection);
    if (!to)
        throw refused(note, moveName(Step::Inspection));
    FieldErrors errors;
    if (poId != note.poId)
        errors.add(QStringLiteral("po_id"), QStringLiteral("is not the purchase order of note %1").arg(note.grnNo));
    // A null poNo means the number was not given, so it is not compared; an empty but non-null one
    // is compared like any other. Both mismatches are collected and reported in one answer.
    if (!poNo.isNull()) {
        auto order = m_database.run(u"SELECT po_no FROM purchase_orders WHERE po_id = ?", { note.poId });
        if (order.next() && order.text(0) != poNo)
            errors.add(QStringLiteral("po_no"), QStringLiteral("is not the purchase order of note %1").arg(note.grnNo));
    }
    errors.throwIfAny();
    NoteRights(m_database, actor, grnId, note.status).require(NoteRights::Act::Inspection);
    const QDateTime now = sql::now();
    // The number is drawn after the checks above, so a request they refuse does not reach the
    // counter. One reading of the clock gives both the number's year and inspect_date, which
    // therefore agree around New Year.
    const QString inspectNo = DocumentNumbers::next(m_database, QStringLiteral("INS"), now.date().year());
    moveStatus(m_database, actor, note, *to, moveName(Step::Inspection),
        QStringLiteral(", inspect_no = ?, inspect_date = ?"), { inspectNo, sql::stamp(now) });
}

} // namespace backend
