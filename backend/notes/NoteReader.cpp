/*
 * Reads one receipt note from the database and writes it as JSON. Each part has a column table
 * pairing a member's name and value kind with its SQL expression; the same table builds the select
 * list and drives the writing of the row, so the two stay in step. The aliases used in a table (g,
 * d, a and the joined ones) are declared by its statement function, and the two must change
 * together. The document method looks for the header first and reads the authorization rows and
 * lines only when the note is there; authRows runs the authorization query alone and returns
 * objects.
 */
#include "backend/notes/NoteReader.h"

#include "backend/db/Database.h"
#include "backend/db/RowShape.h"
#include "backend/masters/LocalNames.h"
#include "backend/masters/ReceiptAllowance.h"

#include <string_view>

namespace backend {

namespace {

using K = ValueKind;

// The header members, in select order. The position counts: the status and its name are read back
// by index (17 and 31 below), so a column put in ahead of them moves both. Members from p, s, e
// and uu come over LEFT JOINs and are null when that row is missing.
constexpr Column kMaster[] = {
    { "grn_id", K::Integer, "g.grn_id" },
    { "grn_no", K::Text, "g.grn_no" },
    { "grn_date", K::Date, "g.grn_date" },
    { "tr_code", K::Text, "g.tr_code" },
    { "cc_prj_no", K::Text, "p.cc_prj_no" },
    { "cc_prj_id", K::Integer, "g.cc_prj_id" },
    { "po_id", K::Integer, "g.po_id" },
    { "delv_loc_id", K::Integer, "g.delv_loc_id" },
    { "delv_date", K::Date, "g.delv_date" },
    { "delv_note_no", K::Text, "g.delv_note_no" },
    { "received_by", K::Integer, "g.received_by" },
    { "curr_id", K::Integer, "g.curr_id" },
    { "ex_rate", K::Real, "g.ex_rate" },
    { "sub_total", K::Money, "g.sub_total" },
    { "vat_perc", K::Real, "g.vat_perc" },
    { "vat_value", K::Money, "g.vat_value" },
    { "grand_total", K::Money, "g.grand_total" },
    { "data_status", K::Integer, "g.data_status" },
    { "notes", K::Text, "g.notes" },
    { "user_ins", K::Integer, "g.user_ins" },
    { "date_ins", K::Stamp, "g.date_ins" },
    { "cust_name", K::Text, "p.cust_name" },
    { "user_upd", K::Integer, "g.user_upd" },
    { "date_upd", K::Stamp, "g.date_upd" },
    { "is_del", K::Boolean, "g.is_del" },
    { "user_del", K::Integer, "g.user_del" },
    { "date_del", K::Stamp, "g.date_del" },
    { "inspect_no", K::Text, "g.inspect_no" },
    { "inspect_notes", K::Text, "g.inspect_notes" },
    { "po_no", K::Text, "po.po_no" },
    { "vendor_name", K::Text, "v.partner_name" },
    { "data_status_name", K::Text, "s.status_name" },
    { "receive_name", K::Text, "e.emp_name" },
    { "vdr_quote_no", K::Text, "po.vdr_quote_no" },
    { "vendor_addr", K::Text, "v.address" },
    { "vendor_contact_name", K::Text, "v.contact_name" },
    { "vendor_contact_email", K::Text, "v.contact_email" },
    { "vendor_contact_phone", K::Text, "v.contact_phone" },
    { "inspect_date", K::Stamp, "g.inspect_date" },
    { "updated_by", K::Text, "uu.full_name" },
    { "prj_name", K::Text, "p.prj_name" },
};

// The line members. For qty_before, the subquery leaves out every line of this same note, deleted
// notes and notes in status 7: if this note received 30, another live one 20 and a rejected one
// 10, it gives 20. With no other receipt the SUM is null and COALESCE makes it 0. For qty_allowed,
// 100 ordered with a factor of 1.05 gives 105. A line without its order line has null for
// qty_ordered and qty_allowed, but still 0 for qty_before.
constexpr Column kLine[] = {
    { "grn_det_id", K::Integer, "d.grn_det_id" },
    { "grn_id", K::Integer, "d.grn_id" },
    { "po_det_id", K::Integer, "d.po_det_id" },
    { "item_id", K::Integer, "d.item_id" },
    { "item_name", K::Text, "d.item_name" },
    { "item_spec", K::Text, "d.item_spec" },
    { "uom_id", K::Integer, "d.uom_id" },
    { "unit_price", K::Money, "d.unit_price" },
    { "total", K::Money, "d.total" },
    { "qty_received", K::Quantity, "d.qty_received" },
    { "qty_rejected", K::Quantity, "d.qty_rejected" },
    { "qty_accepted", K::Quantity, "d.qty_accepted" },
    { "prod_no", K::Text, "d.prod_no" },
    { "expiry_date", K::Date, "d.expiry_date" },
    { "item_status", K::Text, "d.item_status" },
    { "inspect_remarks", K::Text, "d.inspect_remarks" },
    { "item_code", K::Text, "i.item_code" },
    { "uom_name", K::Text, "u.uom_name" },
    // The order line beside it: ordered, received on other live notes, the most all of
    // them may receive (the allowance bound to the one placeholder), the item's GTIN.
    { "qty_ordered", K::Quantity, "pd.qty" },
    { "qty_before", K::Quantity,
        "COALESCE(CAST((SELECT SUM(gd.qty_received) FROM grn_det gd JOIN grn g2 ON g2.grn_id = gd.grn_id"
        " WHERE gd.po_det_id = d.po_det_id AND gd.grn_id <> d.grn_id AND g2.is_del = FALSE"
        " AND g2.data_status <> 7) AS BIGINT), 0)" },
    { "qty_allowed", K::Quantity, "CAST(round(pd.qty * ?) AS BIGINT)" },
    { "barcode", K::Text, "i.barcode" },
};

// The authorization members. Inactive rows are selected too, with is_active telling them apart,
// whereas NoteRights looks at active rows alone. As in the header, the status and its name are
// found by index (13 and 24).
constexpr Column kAuth[] = {
    { "tr_auth_id", K::Integer, "a.tr_auth_id" },
    { "tr_ref_id", K::Integer, "a.tr_ref_id" },
    { "tr_no", K::Text, "a.tr_no" },
    { "rev_no", K::Integer, "a.rev_no" },
    { "tr_code", K::Text, "a.tr_code" },
    { "tr_group_id", K::Text, "a.tr_group_id" },
    { "auth_type_id", K::Integer, "a.auth_type_id" },
    { "user_id", K::Integer, "a.user_id" },
    { "emp_id", K::Integer, "a.emp_id" },
    { "job_pos_id", K::Integer, "a.job_pos_id" },
    { "org_id", K::Integer, "a.org_id" },
    { "is_default", K::Boolean, "a.is_default" },
    { "seq_no", K::Integer, "a.seq_no" },
    { "auth_status", K::Integer, "a.auth_status" },
    { "auth_user", K::Integer, "a.auth_user" },
    { "auth_date", K::Stamp, "a.auth_date" },
    { "auth_code", K::Text, "a.auth_code" },
    { "auth_comment", K::Text, "a.auth_comment" },
    { "menu_id", K::Integer, "a.menu_id" },
    { "is_active", K::Boolean, "a.is_active" },
    { "notif_id", K::Integer, "a.notif_id" },
    { "auth_type_name", K::Text, "t.auth_type_name" },
    { "emp_name", K::Text, "e.emp_name" },
    { "job_pos_name", K::Text, "j.job_pos_name" },
    { "auth_status_name", K::Text, "s.status_name" },
    { "auth_by_name", K::Text, "ub.full_name" },
};

// Where each status and its stored name stand in their tables.
constexpr int kNoteStatusColumn = 17;
// Counted from 0 in the table above, as the result's columns are.
constexpr int kNoteStatusNameColumn = 31;
constexpr int kAuthStatusColumn = 13;
constexpr int kAuthStatusNameColumn = 24;
// These checks tie the indexes to the member names at compile time. A column added before
// vendor_name, for example, moves data_status_name from 31 to 32 and the build stops, where
// otherwise the language lookup would quietly take its name from another column.
static_assert(std::string_view(kMaster[kNoteStatusColumn].member) == "data_status");
static_assert(std::string_view(kMaster[kNoteStatusNameColumn].member) == "data_status_name");
static_assert(std::string_view(kAuth[kAuthStatusColumn].member) == "auth_status");
static_assert(std::string_view(kAuth[kAuthStatusNameColumn].member) == "auth_status_name");

/// The stored (English) status name of the row in the language asked for, as the member
/// `name`; a status the table does not name stays null.
QJsonObject localStatus(
    const SqlResult& row, const char* name, const char* key, int statusColumn, int nameColumn, const QString& language)
{
    // The LEFT JOIN on data_statuses found no row for this status, so there is no name to put into
    // another language and no member to replace.
    if (row.isNull(nameColumn))
        return {};
    return QJsonObject { { QLatin1String(name),
        LocalStatusName(QLatin1String(key), row.integer(statusColumn), row.text(nameColumn), language) } };
}

// Built once, on the first call, and shared afterwards. The order and its vendor are inner joins,
// so a note lacking either row reads as no note at all; project, status name, receiver and last
// editor are optional.
const QString& masterStatement()
{
    static const QString statement = QStringLiteral("SELECT ") + selectList(kMaster)
        + QStringLiteral(" FROM grn g"
                         " JOIN purchase_orders po ON po.po_id = g.po_id"
                         " JOIN vendors v ON v.vendor_id = po.vendor_id"
                         " LEFT JOIN projects p ON p.cc_prj_id = g.cc_prj_id"
                         " LEFT JOIN data_statuses s ON s.status_key = 'grn_status' AND s.status_id = g.data_status"
                         " LEFT JOIN employees e ON e.emp_id = g.received_by"
                         " LEFT JOIN users uu ON uu.user_id = g.user_upd"
                         " WHERE g.grn_id = ? AND g.is_del = FALSE");
    return statement;
}

// Takes two values: the allowance factor, whose placeholder stands in the select list
// (qty_allowed), and then the note id in the WHERE. Placeholders are filled in the order they
// appear in the text, so moving qty_allowed within the list is harmless, but another column with a
// placeholder changes what callers must bind.
const QString& linesStatement()
{
    static const QString statement = QStringLiteral("SELECT ") + selectList(kLine)
        + QStringLiteral(" FROM grn_det d"
                         " LEFT JOIN items i ON i.item_id = d.item_id"
                         " LEFT JOIN uoms u ON u.uom_id = d.uom_id"
                         " LEFT JOIN po_details pd ON pd.po_det_id = d.po_det_id"
                         " WHERE d.grn_id = ? ORDER BY d.grn_det_id");
    return statement;
}

// Shared by document and authRows. tr_auth holds rows under other transaction codes as well, so
// the id counts only together with 'GRN'. Rows come in chain order, and tr_auth_id settles equal
// seq_no values so that the order is the same on each read.
const QString& authStatement()
{
    static const QString statement = QStringLiteral("SELECT ") + selectList(kAuth)
        + QStringLiteral(" FROM tr_auth a"
                         " LEFT JOIN auth_types t ON t.auth_type_id = a.auth_type_id"
                         " LEFT JOIN employees e ON e.emp_id = a.emp_id"
                         " LEFT JOIN job_positions j ON j.job_pos_id = a.job_pos_id"
                         " LEFT JOIN data_statuses s ON s.status_key = 'auth_status' AND s.status_id = a.auth_status"
                         " LEFT JOIN users ub ON ub.user_id = a.auth_user"
                         " WHERE a.tr_code = 'GRN' AND a.tr_ref_id = ? ORDER BY a.seq_no, a.tr_auth_id");
    return statement;
}

} // namespace

// Runs up to three selects and joins their output into one text. The result is empty only when the
// header select finds nothing; a note without lines or authorization rows still gives a document,
// with empty arrays for them.
std::optional<QByteArray> NoteReader::document(Database& database, qint32 grnId, const QString& language)
{
    // The members go by name (auth, details, master), but whether the note is there
    // decides first: the master is written aside and put in its place at the end.
    QByteArray master;
    {
        auto row = database.run(masterStatement(), { grnId }, Database::Planning::Once);
        // Leaves before any of the final text is begun and before the other two selects are run.
        if (!row.next())
            return std::nullopt;
        core::json::Writer out(master);
        // The stored English status name is replaced by the one in the language asked for, under
        // the same member name.
        writeRow(out, row, kMaster, 0,
            localStatus(row, "data_status_name", "grn_status", kNoteStatusColumn, kNoteStatusNameColumn, language));
    }
    QByteArray text;
    core::json::Writer out(text);
    out.beginObject();
    out.name("auth");
    {
        auto rows = database.run(authStatement(), { grnId }, Database::Planning::Once);
        out.beginArray();
        // Each authorization row has its own status, so the name is looked up row by row.
        while (rows.next())
            writeRow(out, rows, kAuth, 0,
                localStatus(
                    rows, "auth_status_name", "auth_status", kAuthStatusColumn, kAuthStatusNameColumn, language));
        out.endArray();
    }
    out.name("details");
    {
        // The factor goes first because its placeholder is in the select list, ahead of the note
        // id in the WHERE. Swapped, the id would multiply the ordered quantity and the factor
        // would be searched for as a note.
        auto rows = database.run(linesStatement(), { ReceiptAllowance::factor(), grnId }, Database::Planning::Once);
        writeRows(out, rows, kLine);
    }
    out.name("master");
    // The header is already JSON text, so it goes in as it is; written as a string value it would
    // be quoted and escaped.
    out.written(master);
    out.endObject();
    return text;
}

// Unlike document, this keeps the status names as stored, with no language applied, and does not
// look at the note itself: an unknown id gives an empty array, and a deleted note still gives the
// rows it has.
QJsonArray NoteReader::authRows(Database& database, qint32 grnId)
{
    QJsonArray rows;
    auto result = database.run(authStatement(), { grnId }, Database::Planning::Once);
    while (result.next())
        rows.append(rowObject(result, kAuth));
    return rows;
}

} // namespace backend
