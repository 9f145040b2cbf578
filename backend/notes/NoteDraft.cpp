/*
 * Turns the JSON body of a note into a NoteDraft, collecting problems instead of stopping at the
 * first. read() takes the top-level members, then the header fields, then passes each element of
 * details that is an object to readLine(). All readers share one FieldErrors, and its throwIfAny()
 * at the end is what keeps a draft with bad members from reaching the caller. The purpose decides
 * which members are required: po_id and details on create, date_upd on update.
 */
#include "backend/notes/NoteDraft.h"

#include "backend/http/ApiError.h"
#include "core/WireFormat.h"

namespace backend {

namespace {

using Need = JsonReader::Need;

// The note dates a site can hold; each year of them starts a number series of its own.
const QDate kFirstDate(2000, 1, 1);
const QDate kLastDate(2099, 12, 31);

// Reads one element of details. Missing or bad required values are recorded in errors and replaced
// by defaults such as 0, so the returned draft may be used only after read() has found the error
// list empty.
NoteLineDraft readLine(const QJsonObject& object, const QString& path, FieldErrors& errors)
{
    JsonReader line(object, path, errors);
    NoteLineDraft draft;
    draft.path = path;
    draft.grnDetId = line.int64(QStringLiteral("grn_det_id")).value;
    draft.poDetId = line.int32(QStringLiteral("po_det_id"), Need::Required).valueOr(0);
    // Compared as stored: both rounded to four decimals first, so what is accepted never
    // exceeds what was received.
    const auto received = line.quantity(QStringLiteral("qty_received"), Need::Required);
    const auto rejected = line.quantity(QStringLiteral("qty_rejected"));
    draft.qtyReceived = received.valueOr({});
    draft.qtyRejected = rejected.valueOr({});
    // Compared only when both were sent and readable, so a bad quantity is not reported a second
    // time here. Equal values pass: 5 received and 5 rejected is a line refused in full, while 6
    // rejected is an error.
    if (received.value && rejected.value && draft.qtyRejected > draft.qtyReceived)
        errors.add(
            line.path(QStringLiteral("qty_rejected")), QStringLiteral("must not be more than the received quantity"));
    // Taking .value drops the difference between an absent member and a null one, which the header
    // fields keep in their Member. For a line both mean no value.
    draft.prodNo = line.text(QStringLiteral("prod_no"), 255).value;
    draft.expiryDate = line.date(QStringLiteral("expiry_date")).value;
    draft.itemStatus = line.text(QStringLiteral("item_status"), 10).value;
    draft.inspectRemarks = line.text(QStringLiteral("inspect_remarks"), 0).value;
    return draft;
}

} // namespace

NoteDraft NoteDraft::read(const QJsonObject& body, Purpose purpose)
{
    FieldErrors errors;
    JsonReader document(body, QString(), errors);
    const auto master = document.object(QStringLiteral("master"), Need::Required);
    const auto details
        = document.array(QStringLiteral("details"), purpose == Purpose::Create ? Need::Required : Need::Optional);
    // The chain of authorizers is the project's own (see NoteWriter); the member is only checked.
    const auto auth = document.array(QStringLiteral("auth"));
    if (auth.value) {
        for (qsizetype i = 0; i < auth.value->size(); ++i)
            if (!auth.value->at(i).isObject())
                errors.add(QStringLiteral("auth[%1]").arg(i), QStringLiteral("must be an object"));
    }

    NoteDraft draft;
    if (master.value) {
        JsonReader header(*master.value, QStringLiteral("master"), errors);
        draft.poId
            = header.int32(QStringLiteral("po_id"), purpose == Purpose::Create ? Need::Required : Need::Optional);
        draft.grnDate = header.date(QStringLiteral("grn_date"));
        // Both ends are allowed: 2000-01-01 and 2099-12-31 pass, 2100-01-01 does not.
        if (draft.grnDate.value && (*draft.grnDate.value < kFirstDate || *draft.grnDate.value > kLastDate))
            errors.add(header.path(QStringLiteral("grn_date")),
                QStringLiteral("must be from %1 to %2")
                    .arg(core::wire::formatDate(kFirstDate), core::wire::formatDate(kLastDate)));
        draft.delvLocId = header.int32(QStringLiteral("delv_loc_id"));
        draft.delvDate = header.date(QStringLiteral("delv_date"));
        draft.delvNoteNo = header.text(QStringLiteral("delv_note_no"), 30);
        draft.receivedBy = header.int32(QStringLiteral("received_by"));
        draft.currId = header.int32(QStringLiteral("curr_id"));
        draft.exRate = header.number(QStringLiteral("ex_rate"));
        draft.vatPerc = header.number(QStringLiteral("vat_perc"));
        // Written as a negated comparison so that a NaN, for which every comparison is false, is
        // refused as well; the VAT check below does the same.
        if (draft.exRate.value && !(*draft.exRate.value > 0))
            errors.add(header.path(QStringLiteral("ex_rate")), QStringLiteral("must be more than 0"));
        if (draft.vatPerc.value && !(*draft.vatPerc.value >= 0 && *draft.vatPerc.value <= 100))
            errors.add(header.path(QStringLiteral("vat_perc")), QStringLiteral("must be from 0 to 100"));
        draft.notes = header.text(QStringLiteral("notes"), 0);
        draft.inspectNotes = header.text(QStringLiteral("inspect_notes"), 0);
        draft.inspectDate = header.stamp(QStringLiteral("inspect_date"));
        draft.dateUpd
            = header.stamp(QStringLiteral("date_upd"), purpose == Purpose::Update ? Need::Required : Need::Optional);
        // On update an absent po_id is fine and keeps the stored order, but an explicit null would
        // clear it, so it is refused.
        if (draft.poId.isNull() && purpose == Purpose::Update)
            errors.add(QStringLiteral("master.po_id"), QStringLiteral("cannot be emptied"));
    }
    if (details.value) {
        // Set even for an empty array, so an update that sends no lines can be told from one that
        // leaves details out.
        draft.hasDetails = true;
        for (qsizetype i = 0; i < details.value->size(); ++i) {
            const QString path = QStringLiteral("details[%1]").arg(i);
            const QJsonValue line = details.value->at(i);
            if (!line.isObject()) {
                errors.add(path, QStringLiteral("must be an object"));
                // Goes on to the next element so that later bad lines are reported in the same
                // answer; the path uses the position in the body, so details[2] is the third
                // element sent.
                continue;
            }
            draft.lines.push_back(readLine(line.toObject(), path, errors));
        }
    }
    errors.throwIfAny();
    return draft;
}

} // namespace backend
