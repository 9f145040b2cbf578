/*
 * Fills a database with numbered vendors, orders and notes by INSERT ... SELECT over a generated
 * range of integers. The constructor adds the vendors and records the first ids of vendors and
 * projects; growTo() then works out each row's references, dates and status from its number alone.
 * That makes the growth incremental: a later call continues at the number where the last one
 * stopped. The number formats exist twice, in C++ for callers and in SQL for the inserts, and the
 * two must agree.
 */
#include "bench/backend/NoteGrower.h"

#include "backend/db/Database.h"

#include <stdexcept>

using backend::Database;

namespace {

constexpr int kVendors = 60;
// Notes 0 to 699, which at 140 a day are those of the newest five days.
constexpr int kWorkingNotes = 700;

// Gives 0 when the query has no row.
qint64 scalar(Database& database, const QString& statement, const QVariantList& values = {})
{
    auto result = database.run(statement, values);
    return result.next() ? result.integer(0) : 0;
}

/// Rows numbered `i` from `from` to `to` - 1, for INSERT ... SELECT.
QString numbers()
{
    return QStringLiteral("WITH RECURSIVE n (i) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT i + 1 FROM n"
                          " WHERE i + 1 < CAST(? AS INTEGER)) ");
}

} // namespace

NoteGrower::NoteGrower(Database& database)
    : m_postgres(database.dialect().isPostgres())
{
    database.execute(database.dialect().beginWrite());
    database.run(numbers()
            + QStringLiteral("INSERT INTO vendors (partner_code, partner_name) SELECT 'BV-' || CAST(i AS TEXT),"
                             " 'Bench Vendor ' || CAST(i AS TEXT) || ' Supplies' FROM n"),
        { 0, kVendors });
    database.execute(QStringLiteral("COMMIT"));
    // growTo() finds a vendor by adding 0 to 59 to this id, and a project in the same way.
    m_firstVendor
        = scalar(database, QStringLiteral("SELECT MIN(vendor_id) FROM vendors WHERE partner_code LIKE 'BV-%'"));
    m_firstProject = scalar(database, QStringLiteral("SELECT MIN(cc_prj_id) FROM projects"));
    m_projects = scalar(database, QStringLiteral("SELECT COUNT(*) FROM projects"));
    // Adding an offset to the first id works only without gaps: ids 101 to 160 give 160 - 101 + 1
    // = 60 and pass, while one skipped id would give 61.
    if (scalar(database,
            QStringLiteral("SELECT MAX(vendor_id) - MIN(vendor_id) + 1 FROM vendors WHERE partner_code"
                           " LIKE 'BV-%'"))
            != kVendors
        || scalar(database, QStringLiteral("SELECT MAX(cc_prj_id) - MIN(cc_prj_id) + 1 FROM projects")) != m_projects)
        throw std::runtime_error("vendor or project ids are not consecutive");
}

// Seven digits with leading zeros, so 42 is GRN-S-0000042, the same text number() builds in SQL.
QString NoteGrower::noteNumber(int index)
{
    return QStringLiteral("GRN-S-%1").arg(index, 7, 10, QLatin1Char('0'));
}

// Five notes in a row share an order: notes 1000 to 1004 are all on PO-S-0000200.
QString NoteGrower::orderNumber(int index)
{
    return QStringLiteral("PO-S-%1").arg(index / kNotesPerOrder, 7, 10, QLatin1Char('0'));
}

// `value` is an SQL expression put into the statement as text, not a bound value, so only fixed
// expressions such as "i" belong here.
QString NoteGrower::number(const char* prefix, const char* value) const
{
    if (m_postgres)
        return QStringLiteral("'%1' || lpad(CAST(%2 AS TEXT), 7, '0')")
            .arg(QLatin1String(prefix), QLatin1String(value));
    return QStringLiteral("'%1' || printf('%07d', %2)").arg(QLatin1String(prefix), QLatin1String(value));
}

QString NoteGrower::daysBack(const char* days) const
{
    if (m_postgres)
        return QStringLiteral("(CURRENT_DATE - %1)").arg(QLatin1String(days));
    return QStringLiteral("date('now', 'localtime', '-' || (%1) || ' days')").arg(QLatin1String(days));
}

void NoteGrower::growTo(int notes)
{
    // Notes are only ever added; a smaller or equal target does nothing.
    if (notes <= m_notes)
        return;
    Database& database = Database::current();
    const bool pg = m_postgres;
    // Integer division: notes 0 to 139 are dated today, 140 to 279 yesterday. The 140 is
    // kNotesPerDay written out, so the two change together.
    const QString noteDate = daysBack("i / 140");
    const QString stamp = pg ? QStringLiteral("(%1 + TIME '09:00:00')").arg(noteDate)
                             : QStringLiteral("(%1 || 'T09:00:00')").arg(noteDate);
    // Rounded up, because an order that is only partly filled exists already: after 7 notes,
    // orders 0 and 1 are there and the next is 2. Growing from 2000 to 20000 notes adds orders 400
    // to 3999.
    const int firstOrder = (m_notes + kNotesPerOrder - 1) / kNotesPerOrder;
    const int lastOrder = (notes + kNotesPerOrder - 1) / kNotesPerOrder;
    const qint64 item = scalar(database, QStringLiteral("SELECT MIN(item_id) FROM items"));
    const qint64 uom = scalar(database, QStringLiteral("SELECT uom_id FROM items WHERE item_id = ?"), { item });
    const qint64 user = scalar(database, QStringLiteral("SELECT user_id FROM users WHERE user_name = 'clerk'"));
    // Read before the insert, so that the note lines below are added for the new notes only.
    const qint64 lastNote = scalar(database, QStringLiteral("SELECT COALESCE(MAX(grn_id), 0) FROM grn"));

    // The four inserts build on each other in this order: orders, their lines, notes that look up
    // their order by number, and note lines copied from the order's lines.
    database.execute(database.dialect().beginWrite());
    database.run(numbers()
            + QStringLiteral("INSERT INTO purchase_orders (po_no, po_date, tr_code, po_type, vendor_id, cc_prj_id,"
                             " ex_rate, data_status) SELECT %1, %2, 'PO', 'Goods', ? + i % %3, ? + i % ?, 1, 6 FROM n")
                  .arg(number("PO-S-", "i"), daysBack("i * 5 / 140 + 3"))
                  .arg(kVendors),
        { firstOrder, lastOrder, m_firstVendor, m_firstProject, m_projects });
    // Quantities and money as stored: ten-thousandths (100 ordered at 2.5, 1 received).
    database.run(
        QStringLiteral("INSERT INTO po_details (po_id, item_id, uom_id, qty, unit_price) SELECT po.po_id, ?,"
                       " ?, 1000000, 25000 FROM purchase_orders po CROSS JOIN (SELECT 1 AS k UNION ALL SELECT 2"
                       " UNION ALL SELECT 3) l WHERE po.po_no LIKE 'PO-S-%' AND NOT EXISTS (SELECT 1 FROM"
                       " po_details d WHERE d.po_id = po.po_id)"),
        { item, uom });
    // Note 3 gets status 4; from 700 on, every tenth note gets 7 and the others 6.
    const QString status
        = QStringLiteral("CASE WHEN i < %1 THEN 1 + i % 5 WHEN i % 10 = 0 THEN 7 ELSE 6 END").arg(kWorkingNotes);
    // The totals match the three lines added below: 3 x 25000 is 75000, 11 percent of it 8250,
    // together 83250. The "i / 5" that finds the order repeats kNotesPerOrder and has to change
    // with it.
    database.run(numbers()
            + QStringLiteral("INSERT INTO grn (grn_no, grn_date, tr_code, cc_prj_id, po_id, delv_note_no, ex_rate,"
                             " sub_total, vat_perc, vat_value, grand_total, data_status, user_ins, date_ins, user_upd,"
                             " date_upd, is_del) SELECT %1, %2, 'GRN', po.cc_prj_id, po.po_id, 'DN-' || CAST(i AS"
                             " TEXT), 1, 75000, 11, 8250, 83250, %3, ?, %4, ?, %4, i % 100 = 99 FROM n JOIN"
                             " purchase_orders po ON po.po_no = %5")
                  .arg(number("GRN-S-", "i"), noteDate, status, stamp, number("PO-S-", "i / 5")),
        { m_notes, notes, user, user });
    database.run(
        QStringLiteral("INSERT INTO grn_det (grn_id, po_det_id, item_id, item_name, uom_id, unit_price,"
                       " qty_received, qty_rejected, qty_accepted, total) SELECT g.grn_id, d.po_det_id,"
                       " d.item_id, 'Bench item', d.uom_id, d.unit_price, 10000, 0, 10000, 25000 FROM grn g JOIN"
                       " po_details d ON d.po_id = g.po_id WHERE g.grn_id > ?"),
        { lastNote });
    database.execute(QStringLiteral("COMMIT"));
    // Comes after the COMMIT because PostgreSQL refuses VACUUM inside a transaction.
    if (pg) {
        database.execute(QStringLiteral("VACUUM ANALYZE"));
        // Written out now, so the timing that follows does not share the disk with it.
        database.execute(QStringLiteral("CHECKPOINT"));
    }
    // Set last, so a statement that throws leaves the count at the previous size.
    m_notes = notes;
}
