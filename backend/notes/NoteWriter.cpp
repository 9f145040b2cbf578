/*
 * Creates, changes and soft-deletes notes together with their lines and stored totals. create and
 * update share one path: loadOrder fetches an approved order, checkReferences and resolve collect
 * problems in a ReferenceCheck, its throwIfAny stops the request, ReceiptLimit::check follows, and
 * only then are rows written. Prices and item data come from the order's lines, not from the
 * draft. update and remove repeat the status they read in the WHERE of their UPDATE, so a note
 * moved meanwhile is not overwritten. Saving takes several statements, so the caller has to run
 * the call in one transaction.
 */
#include "backend/notes/NoteWriter.h"

#include "backend/db/Database.h"
#include "backend/db/SqlValues.h"
#include "backend/http/ApiError.h"
#include "backend/notes/DocumentNumbers.h"
#include "backend/notes/NoteRecord.h"
#include "backend/notes/NoteRights.h"
#include "backend/notes/OrderFacts.h"
#include "backend/notes/ReceiptLimit.h"
#include "core/NoteStatus.h"
#include "core/NoteTotals.h"

#include <QHash>
#include <QSet>

namespace backend {

using core::NoteTotals;

namespace {

struct ResolvedLine {
    // Points into the vector passed to resolve, so that vector must outlive this object and must
    // not be resized while it is in use.
    const NoteLineDraft* draft = nullptr;
    OrderLineFacts facts;
    NoteTotals::Line amounts;
};

// Holds only the lines that passed, and totals over those lines. Use it only after
// ReferenceCheck::throwIfAny has returned: a refused line is left out here, not marked.
struct Resolved {
    std::vector<ResolvedLine> lines;
    NoteTotals::Header totals;
};

/// The checks that need the database: referenced records exist (else 404) and the lines
/// belong to the note's order (else 400). Nothing is written before they pass.
class ReferenceCheck {
public:
    explicit ReferenceCheck(Database& database)
        : m_database(database)
    {
    }

    void exists(
        std::u16string_view statement, const std::optional<qint32>& id, const QString& field, const QString& what)
    {
        // An empty id passes: the member was left out or cleared, and there is nothing to look up.
        if (!id)
            return;
        auto row = m_database.run(statement, { *id });
        if (!row.next())
            missing.add(field, QStringLiteral("names no %1 (%2)").arg(what).arg(*id));
    }

    void throwIfAny() const
    {
        // Missing records win over invalid ones: with both kinds found, the answer is the 404 and
        // the invalid fields are not listed in it.
        if (!missing.isEmpty())
            throw ApiError::notFound(
                QStringLiteral("The note refers to records that do not exist; nothing was saved."), missing.fields());
        invalid.throwIfAny();
    }

    FieldErrors missing;
    FieldErrors invalid;

private:
    Database& m_database;
};

Resolved resolve(Database& database, ReferenceCheck& check, const OrderFacts& order,
    const std::vector<NoteLineDraft>& lines, double exRate, double vatPercent)
{
    Resolved resolved;
    std::vector<core::Currency> totals;
    for (const NoteLineDraft& line : lines) {
        // The order's lines are keyed by po_det_id, so a hit shows that the line belongs to this
        // order. Only a miss costs a query, which tells a line of another order (400) from one
        // that does not exist (404).
        const auto facts = order.lines.constFind(line.poDetId);
        if (facts == order.lines.constEnd()) {
            const auto owner = OrderFacts::orderOfLine(database, line.poDetId);
            if (owner)
                check.invalid.add(line.path + QStringLiteral(".po_det_id"),
                    QStringLiteral("is a line of another purchase order than %1").arg(order.poNo));
            else
                check.missing.add(line.path + QStringLiteral(".po_det_id"),
                    QStringLiteral("names no purchase-order line (%1)").arg(line.poDetId));
            continue;
        }
        const auto amounts = NoteTotals::line(line.qtyReceived, line.qtyRejected, facts->unitPrice, exRate);
        if (!amounts) {
            check.invalid.add(
                line.path + QStringLiteral(".qty_received"), QStringLiteral("gives a line total too large to store"));
            continue;
        }
        resolved.lines.push_back(ResolvedLine { &line, *facts, *amounts });
        totals.push_back(amounts->total);
    }
    // The sum can exceed the money range though each line fits, so it is tested apart from the
    // lines.
    if (const auto header = NoteTotals::header(totals, vatPercent))
        resolved.totals = *header;
    else
        check.invalid.add(QStringLiteral("details"), QStringLiteral("give a note total too large to store"));
    return resolved;
}

// The values shared by the INSERT and the UPDATE of grn_det, in the column order both use from
// item_id to inspect_remarks; a value added here needs the same place in both statements. Item
// data and price are copied from the order line, so each save takes them over afresh.
QVariantList lineValues(const ResolvedLine& line)
{
    const NoteLineDraft& draft = *line.draft;
    return { line.facts.itemId, line.facts.itemName, line.facts.itemSpec, line.facts.uomId,
        sql::money(line.facts.unitPrice), sql::quantity(draft.qtyReceived), sql::quantity(draft.qtyRejected),
        sql::quantity(line.amounts.qtyAccepted), sql::money(line.amounts.total), sql::nullable(draft.prodNo),
        sql::date(draft.expiryDate), sql::nullable(draft.itemStatus), sql::nullable(draft.inspectRemarks) };
}

void insertLine(Database& database, qint32 grnId, const ResolvedLine& line)
{
    QVariantList values { grnId, line.draft->poDetId };
    values += lineValues(line);
    database.run(
        u"INSERT INTO grn_det (grn_id, po_det_id, item_id, item_name, item_spec, uom_id, unit_price,"
        u" qty_received, qty_rejected, qty_accepted, total, prod_no, expiry_date, item_status, inspect_remarks)"
        u" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        values);
}

// Looks only at what the draft carries: in an update, members left out keep their stored ids,
// which are not looked up again. The order itself is checked by loadOrder.
void checkReferences(ReferenceCheck& check, const NoteDraft& draft)
{
    check.exists(u"SELECT 1 FROM locations WHERE loc_id = ?", draft.delvLocId.value,
        QStringLiteral("master.delv_loc_id"), QStringLiteral("delivery location"));
    check.exists(u"SELECT 1 FROM employees WHERE emp_id = ?", draft.receivedBy.value,
        QStringLiteral("master.received_by"), QStringLiteral("employee"));
    check.exists(u"SELECT 1 FROM currencies WHERE curr_id = ?", draft.currId.value, QStringLiteral("master.curr_id"),
        QStringLiteral("currency"));
}

// Throws at once instead of collecting, because resolve cannot judge lines without the order.
// update calls it too, so a note whose order is no longer approved cannot be saved, even when only
// its header changes.
OrderFacts loadOrder(Database& database, qint32 poId)
{
    auto order = OrderFacts::load(database, poId);
    if (!order) {
        FieldErrors missing;
        missing.add(QStringLiteral("master.po_id"), QStringLiteral("names no purchase order (%1)").arg(poId));
        throw ApiError::notFound(
            QStringLiteral("The purchase order of the note does not exist; nothing was saved."), missing.fields());
    }
    if (order->status != core::note::Approved)
        throw ApiError::conflict(QStringLiteral("order_not_approved"),
            QStringLiteral("The purchase order %1 is not approved, so nothing can be received on it; nothing was "
                           "saved.")
                .arg(order->poNo));
    return *order;
}

// Tells left out from cleared: with 10 stored, an absent vat_perc gives 10, while one sent as null
// gives an empty value.
template <class T> std::optional<T> merged(const Member<T>& sent, const std::optional<T>& stored)
{
    return sent.present ? sent.value : stored;
}

// Reads the note's lines back as drafts for an update that sends none, so that their totals are
// worked out again when the rate or the order's price has changed. Each carries its own
// grn_det_id, so update neither inserts nor deletes any of them.
std::vector<NoteLineDraft> storedLines(Database& database, qint32 grnId)
{
    std::vector<NoteLineDraft> lines;
    auto rows = database.run(u"SELECT grn_det_id, po_det_id, qty_received, qty_rejected, prod_no, @date(expiry_date),"
                             u" item_status, inspect_remarks FROM grn_det WHERE grn_id = ? ORDER BY grn_det_id",
        { grnId });
    while (rows.next()) {
        NoteLineDraft line;
        line.path = QStringLiteral("details[%1]").arg(lines.size());
        line.grnDetId = rows.integer(0);
        line.poDetId = static_cast<qint32>(rows.integer(1));
        line.qtyReceived = core::Quantity::fromUnits(rows.integer(2));
        line.qtyRejected = core::Quantity::fromUnits(rows.integer(3));
        if (!rows.isNull(4))
            line.prodNo = rows.text(4);
        if (!rows.isNull(5))
            line.expiryDate = core::wire::parseDate(rows.text(5));
        if (!rows.isNull(6))
            line.itemStatus = rows.text(6);
        if (!rows.isNull(7))
            line.inspectRemarks = rows.text(7);
        lines.push_back(line);
    }
    return lines;
}

} // namespace

qint32 NoteWriter::create(const Session& actor, const NoteDraft& draft)
{
    // The draft must carry a po_id here, since it is dereferenced without a test; only update can
    // fall back on a stored one.
    const OrderFacts order = loadOrder(m_database, *draft.poId.value);
    ReferenceCheck check(m_database);
    checkReferences(check, draft);
    const double exRate = draft.exRate.value.value_or(order.exRate);
    const Resolved resolved = resolve(m_database, check, order, draft.lines, exRate, draft.vatPerc.valueOr(0));
    check.throwIfAny();
    // Runs after throwIfAny, so it gets only lines known to belong to the order. No note is stored
    // yet, hence nullopt; update passes its own id.
    ReceiptLimit::check(m_database, order, draft.lines, std::nullopt);

    const QDate grnDate = draft.grnDate.value.value_or(QDate::currentDate());
    // The year is that of the note's date, not of today: a note dated in December and entered in
    // January is numbered in the old year. Drawn after the checks, so a refused note does not
    // reach the counter.
    const QString grnNo = DocumentNumbers::next(m_database, QStringLiteral("GRN"), grnDate.year());
    const QVariant now = sql::stamp(sql::now());
    qint32 grnId = 0;
    {
        // Rate and currency are stored as the draft gives them, else as the order has them. A VAT
        // rate not given is passed on as empty, although the totals were worked out with 0.
        auto inserted = m_database.run(
            u"INSERT INTO grn (grn_no, grn_date, tr_code, cc_prj_id, po_id, delv_loc_id, delv_date, delv_note_no,"
            u" received_by, curr_id, ex_rate, sub_total, vat_perc, vat_value, grand_total, data_status, notes,"
            u" inspect_notes, inspect_date, user_ins, date_ins, user_upd, date_upd, is_del)"
            u" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, FALSE) RETURNING grn_id",
            { grnNo, sql::date(grnDate), QString::fromLatin1(core::note::kTrCode), sql::nullable(order.ccPrjId),
                order.poId, sql::nullable(draft.delvLocId.value), sql::date(draft.delvDate.value),
                sql::nullable(draft.delvNoteNo.value), sql::nullable(draft.receivedBy.value),
                draft.currId.value ? QVariant(*draft.currId.value) : sql::nullable(order.currId), exRate,
                sql::money(resolved.totals.subTotal), sql::nullable(draft.vatPerc.value),
                sql::money(resolved.totals.vatValue), sql::money(resolved.totals.grandTotal),
                static_cast<int>(core::note::Open), sql::nullable(draft.notes.value),
                sql::nullable(draft.inspectNotes.value), sql::stamp(draft.inspectDate.value), actor.userId, now,
                actor.userId, now });
        if (!inserted.next())
            throw ApiError(500, QStringLiteral("create_failed"), QStringLiteral("The note could not be stored."));
        grnId = static_cast<qint32>(inserted.integer(0));
    }
    for (const ResolvedLine& line : resolved.lines)
        insertLine(m_database, grnId, line);
    // Copies the project's default authorizers as the note's own chain. A default that names only
    // an employee gets the lowest active user id linked to him, or NULL when there is none;
    // NoteWorkflow can still match him through emp_id once a user is linked. An order without a
    // project copies nothing, and NoteWorkflow then adds a row when a step is taken.
    if (order.ccPrjId) {
        m_database.run(
            u"INSERT INTO tr_auth (tr_ref_id, tr_no, rev_no, tr_code, tr_group_id, auth_type_id, user_id, emp_id,"
            u" job_pos_id, org_id, is_default, seq_no, auth_status, menu_id, is_active)"
            u" SELECT CAST(? AS BIGINT), CAST(? AS VARCHAR(30)), 0, d.tr_code, d.tr_group_id, d.auth_type_id,"
            u" COALESCE(d.user_id, (SELECT MIN(u.user_id) FROM users u WHERE u.emp_id = d.emp_id AND u.is_active = "
            u"TRUE)),"
            u" d.emp_id, d.job_pos_id, d.org_id, TRUE, d.seq_no, 0, d.menu_id, TRUE"
            u" FROM tr_auth_default d WHERE d.tr_code = ? AND d.cc_prj_id = ? AND d.is_active = TRUE"
            u" ORDER BY d.seq_no",
            { grnId, grnNo, QString::fromLatin1(core::note::kTrCode), *order.ccPrjId });
    }
    return grnId;
}

void NoteWriter::update(const Session& actor, qint32 grnId, const NoteDraft& draft)
{
    const auto record = NoteRecord::load(m_database, grnId);
    if (!record)
        throw ApiError::notFound(QStringLiteral("There is no note %1.").arg(grnId));
    if (record->status != core::note::Open && record->status != core::note::InInspection)
        throw ApiError::conflict(QStringLiteral("not_editable"),
            QStringLiteral("The note %1 is %2; only notes that are Open or In Inspection can be "
                           "changed.")
                .arg(record->grnNo, record->statusName));
    NoteRights(m_database, actor, grnId, record->status).require(NoteRights::Act::Edit);
    // Both times are compared in their wire form, so a difference the format does not show is not
    // taken for a change. The draft must carry date_upd, as it is dereferenced here.
    if (core::wire::formatLocalDateTime(*draft.dateUpd.value) != core::wire::formatLocalDateTime(record->dateUpd))
        throw ApiError::conflict(QStringLiteral("stale"),
            QStringLiteral("The note %1 was changed by %2 at %3 after you opened it; nothing was "
                           "saved. Reload it and enter your changes again.")
                .arg(
                    record->grnNo, record->updatedBy, record->dateUpd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));

    const qint32 poId = draft.poId.value.value_or(record->poId);
    const OrderFacts order = loadOrder(m_database, poId);
    ReferenceCheck check(m_database);
    checkReferences(check, draft);

    std::vector<NoteLineDraft> lines = draft.hasDetails ? draft.lines : storedLines(m_database, grnId);
    QHash<qint64, qint32> existing; // grn_det_id → its order line
    {
        auto rows = m_database.run(u"SELECT grn_det_id, po_det_id FROM grn_det WHERE grn_id = ?", { grnId });
        while (rows.next())
            existing.insert(rows.integer(0), static_cast<qint32>(rows.integer(1)));
    }
    QSet<qint64> kept;
    bool orderLinesChanged = false;
    for (const NoteLineDraft& line : lines) {
        if (!line.grnDetId) {
            orderLinesChanged = true;
            continue;
        }
        if (!existing.contains(*line.grnDetId))
            check.invalid.add(line.path + QStringLiteral(".grn_det_id"), QStringLiteral("is not a line of this note"));
        else if (kept.contains(*line.grnDetId))
            check.invalid.add(line.path + QStringLiteral(".grn_det_id"), QStringLiteral("appears twice"));
        else if (existing.value(*line.grnDetId) != line.poDetId)
            orderLinesChanged = true;
        kept.insert(*line.grnDetId);
    }
    // Comparing sizes is enough to notice a dropped line: an id that is foreign or sent twice
    // already has an entry in check.invalid, which ends the save before kept is used for deleting.
    orderLinesChanged = orderLinesChanged || kept.size() != existing.size();
    // Past Open the lines are being inspected; another order or other order lines would
    // put received quantities in place of what was inspected.
    if (record->status != core::note::Open && (poId != record->poId || orderLinesChanged))
        throw ApiError::conflict(QStringLiteral("order_locked"),
            QStringLiteral("The note %1 is %2; its purchase order and the order lines it receives can change only "
                           "while it is Open.")
                .arg(record->grnNo, record->statusName));

    // A rate sent as null drops the stored one and falls back on the order's rate below; an absent
    // one keeps what the note has.
    const std::optional<double> exRate = draft.exRate.present ? draft.exRate.value : record->exRate;
    const std::optional<double> vatPerc = merged(draft.vatPerc, record->vatPerc);
    const std::optional<QString> inspectNotes = merged(draft.inspectNotes, record->inspectNotes);
    // Looks at the merged text, so a draft that leaves the inspection note out passes when one is
    // stored. Spaces alone do not count, as in NoteWorkflow::decide.
    if (record->status == core::note::InInspection && inspectNotes.value_or(QString()).trimmed().isEmpty())
        check.invalid.add(
            QStringLiteral("master.inspect_notes"), QStringLiteral("is required while the note is in inspection"));
    const double rate = exRate.value_or(order.exRate);
    const Resolved resolved = resolve(m_database, check, order, lines, rate, vatPerc.value_or(0));
    check.throwIfAny();
    ReceiptLimit::check(m_database, order, lines, grnId);

    const QDateTime version = record->nextVersion();
    // The date can be changed but not cleared. The note keeps its number even if the new date
    // falls in another year, as grn_no is not among the columns set.
    const std::optional<QDate> grnDate = draft.grnDate.value ? draft.grnDate.value : std::optional(record->grnDate);
    // The WHERE repeats the version and status check at the moment of writing, to catch a save or
    // status move since the note was read. The header goes first, so a lost race ends the call
    // before a line is touched.
    auto updated = m_database.run(
        u"UPDATE grn SET po_id = ?, cc_prj_id = ?, grn_date = ?, delv_loc_id = ?, delv_date = ?, delv_note_no = ?,"
        u" received_by = ?, curr_id = ?, ex_rate = ?, vat_perc = ?, notes = ?, inspect_notes = ?, inspect_date = ?,"
        u" sub_total = ?, vat_value = ?, grand_total = ?, user_upd = ?, date_upd = ?"
        u" WHERE grn_id = ? AND date_upd = ? AND data_status = ? AND is_del = FALSE",
        { order.poId, sql::nullable(order.ccPrjId), sql::date(grnDate),
            sql::nullable(merged(draft.delvLocId, record->delvLocId)),
            sql::date(merged(draft.delvDate, record->delvDate)),
            sql::nullable(merged(draft.delvNoteNo, record->delvNoteNo)),
            sql::nullable(merged(draft.receivedBy, record->receivedBy)),
            sql::nullable(merged(draft.currId, record->currId)), rate, sql::nullable(vatPerc),
            sql::nullable(merged(draft.notes, record->notes)), sql::nullable(inspectNotes),
            sql::stamp(merged(draft.inspectDate, record->inspectDate)), sql::money(resolved.totals.subTotal),
            sql::money(resolved.totals.vatValue), sql::money(resolved.totals.grandTotal), actor.userId,
            sql::stamp(version), grnId, sql::stamp(record->dateUpd), record->status });
    if (updated.rowsAffected() != 1)
        throw ApiError::conflict(QStringLiteral("stale"),
            QStringLiteral("The note %1 was changed by someone else while you saved; nothing was "
                           "saved. Reload it and enter your changes again.")
                .arg(record->grnNo));

    for (const qint64 id : existing.keys())
        if (!kept.contains(id))
            m_database.run(u"DELETE FROM grn_det WHERE grn_det_id = ? AND grn_id = ?", { id, grnId });
    for (const ResolvedLine& line : resolved.lines) {
        if (!line.draft->grnDetId) {
            insertLine(m_database, grnId, line);
            continue;
        }
        // A line with an id is updated in place and keeps its grn_det_id. The markers take 1 + 13
        // + 2 = 16 values.
        QVariantList values { line.draft->poDetId };
        values += lineValues(line);
        values << *line.draft->grnDetId << grnId;
        m_database.run(u"UPDATE grn_det SET po_det_id = ?, item_id = ?, item_name = ?, item_spec = ?, uom_id = ?,"
                       u" unit_price = ?, qty_received = ?, qty_rejected = ?, qty_accepted = ?, total = ?, prod_no = ?,"
                       u" expiry_date = ?, item_status = ?, inspect_remarks = ? WHERE grn_det_id = ? AND grn_id = ?",
            values);
    }
}

void NoteWriter::remove(const Session& actor, qint32 grnId)
{
    const auto record = NoteRecord::load(m_database, grnId);
    if (!record)
        throw ApiError::notFound(QStringLiteral("There is no note %1.").arg(grnId));
    const QString refusal = QStringLiteral("The note %1 is %2; only an Open note can be deleted.");
    if (record->status != core::note::Open)
        throw ApiError::conflict(QStringLiteral("illegal_transition"), refusal.arg(record->grnNo, record->statusName));
    NoteRights(m_database, actor, grnId, record->status).require(NoteRights::Act::Delete);
    // Marks the note as deleted and leaves its lines and tr_auth rows in place. date_upd is not
    // compared, so an edit made meanwhile does not prevent the deletion; a status move does.
    auto deleted = m_database.run(u"UPDATE grn SET is_del = TRUE, user_del = ?, date_del = ?"
                                  u" WHERE grn_id = ? AND data_status = ? AND is_del = FALSE",
        { actor.userId, sql::stamp(sql::now()), grnId, static_cast<int>(core::note::Open) });
    if (deleted.rowsAffected() != 1) {
        // Loaded again because the record above still says Open; the reload tells whether the note
        // is gone (404) or has moved to another status (409).
        const auto now = NoteRecord::load(m_database, grnId);
        if (!now)
            throw ApiError::notFound(QStringLiteral("There is no note %1.").arg(grnId));
        throw ApiError::conflict(QStringLiteral("illegal_transition"), refusal.arg(now->grnNo, now->statusName));
    }
}

} // namespace backend
