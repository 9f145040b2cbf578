/*
 * Loads the stored header of a live note into typed fields and works out the version stamp for its
 * next write. Columns that may be null become empty optionals, so "no value" stays distinct from
 * zero or empty text. Dates and stamps are selected as text and parsed on the way in.
 */
#include "backend/notes/NoteRecord.h"

#include "backend/db/Database.h"
#include "backend/db/SqlValues.h"
#include "core/WireFormat.h"

namespace backend {

namespace {

// The null test comes first because converting a null would give a default such as 0, which could
// pass for a stored value.
template <class T> std::optional<T> optionalValue(const SqlResult& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return row.value(column).value<T>();
}

std::optional<QDate> optionalDate(const SqlResult& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return core::wire::parseDate(row.text(column));
}

std::optional<QDateTime> optionalStamp(const SqlResult& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return core::wire::parseDateTime(row.text(column));
}

} // namespace

std::optional<NoteRecord> NoteRecord::load(Database& database, qint32 grnId)
{
    // Columns are read by position below, so a column added in the middle shifts every index after
    // it. Both status and user are outer joins, so a note is found even when either row is
    // missing.
    auto row = database.run(
        u"SELECT g.grn_id, g.grn_no, g.data_status, s.status_name, @stamp(g.date_upd), COALESCE(u.full_name, ''),"
        u" g.po_id, @date(g.grn_date), g.delv_loc_id, @date(g.delv_date), g.delv_note_no, g.received_by, g.curr_id,"
        u" g.ex_rate, g.vat_perc, g.notes, g.inspect_notes, @stamp(g.inspect_date)"
        u" FROM grn g"
        u" LEFT JOIN data_statuses s ON s.status_key = 'grn_status' AND s.status_id = g.data_status"
        u" LEFT JOIN users u ON u.user_id = g.user_upd"
        u" WHERE g.grn_id = ? AND g.is_del = FALSE",
        { grnId });
    if (!row.next())
        return std::nullopt;
    NoteRecord note;
    note.grnId = static_cast<qint32>(row.integer(0));
    note.grnNo = row.text(1);
    note.status = static_cast<int>(row.integer(2));
    // A status with no name row is shown by its number: status 3 becomes "3".
    note.statusName = row.isNull(3) ? QString::number(note.status) : row.text(3);
    note.dateUpd = core::wire::parseDateTime(row.text(4));
    note.updatedBy = row.text(5);
    note.poId = static_cast<qint32>(row.integer(6));
    note.grnDate = core::wire::parseDate(row.text(7));
    note.delvLocId = optionalValue<qint32>(row, 8);
    note.delvDate = optionalDate(row, 9);
    note.delvNoteNo = optionalValue<QString>(row, 10);
    note.receivedBy = optionalValue<qint32>(row, 11);
    note.currId = optionalValue<qint32>(row, 12);
    note.exRate = optionalValue<double>(row, 13);
    note.vatPerc = optionalValue<double>(row, 14);
    note.notes = optionalValue<QString>(row, 15);
    note.inspectNotes = optionalValue<QString>(row, 16);
    note.inspectDate = optionalStamp(row, 17);
    return note;
}

// Gives a stamp later than the stored one even if the clock has not moved on or has gone back;
// otherwise two writes could share a version and a stale copy would look current. With 10:00:05
// stored and the clock at 10:00:05 or 10:00:03, the result is 10:00:06. Without a valid stored
// stamp it is simply the current time.
QDateTime NoteRecord::nextVersion() const
{
    const QDateTime now = sql::now();
    return dateUpd.isValid() && now <= dateUpd ? dateUpd.addSecs(1) : now;
}

} // namespace backend
