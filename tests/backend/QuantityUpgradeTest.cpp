// Quantities across the schema upgrade that made them exact: a database as the previous
// backend left it, its quantities floating-point numbers, is upgraded in place; every
// stored quantity becomes its count of ten-thousandths (ties to even), an accepted
// quantity is what was received less what was rejected, and sums come out exact.
#include "backend/db/SchemaMigrator.h"
#include "backend/masters/PurchaseOrderRoutes.h"
#include "tests/backend/StoreFixture.h"
#include "tests/support/PrintTo.h"

using namespace backend;
using namespace backend::test;

namespace {

constexpr int kSchemaBeforeExactQuantities = 15;

// A line of a note as the previous backend stored it, and what the upgrade makes of it.
struct StoredLine {
    const char* name;
    double received;
    double rejected;
    double accepted;
    qint64 receivedUnits;
    qint64 rejectedUnits;
};

const StoredLine kLines[] = {
    { "sum of floats", 39.99999999999998, 0, 39.99999999999998, 400000, 0 },
    { "another sum of floats", 120.00000000000013, 0, 120.00000000000013, 1200000, 0 },
    // 5e-05 received was stored as sent, its accepted quantity rounded above it; times
    // 10000 it is the tie 0.5, to even 0, and nothing is accepted of nothing received.
    { "below four decimals", 5e-05, 0, 0.0001, 0, 0 },
    { "tie to even, down", 0.03125, 0, 0.0313, 312, 0 },
    { "tie to even, up", 0.09375, 0.03125, 0.0625, 938, 312 },
    { "rejected", 10, 2.5, 7.5, 100000, 25000 },
};

class QuantityUpgradeTest : public StoreFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenDatabase(QStringLiteral("quantities"), kSchemaBeforeExactQuantities));
        addOldRows();
    }

    /// An order of two lines, 40 and 0.3 ordered: the first received by 50 notes' lines of
    /// 0.8, the second by the lines above, all as floating-point numbers.
    void addOldRows()
    {
        db().execute(db().dialect().beginWrite());
        const qint64 uom = scalar(QStringLiteral("INSERT INTO uoms (uom_name) VALUES ('PCS') RETURNING uom_id"));
        const qint64 item = scalar(QStringLiteral("INSERT INTO items (item_code, item_name, uom_id)"
                                                  " VALUES ('QTY-1', 'Bolt', ?) RETURNING item_id"),
            { uom });
        const qint64 vendor = scalar(QStringLiteral("INSERT INTO vendors (partner_code, partner_name)"
                                                    " VALUES ('QV', 'Quantity Vendor') RETURNING vendor_id"));
        const qint64 user = scalar(QStringLiteral("INSERT INTO users (user_name, full_name, password_hash)"
                                                  " VALUES ('qty', 'Quantity Clerk', 'x') RETURNING user_id"));
        m_poId = scalar(QStringLiteral("INSERT INTO purchase_orders (po_no, po_date, tr_code, vendor_id, data_status)"
                                       " VALUES ('PO-QTY', '2025-03-01', 'PO', ?, 6) RETURNING po_id"),
            { vendor });
        const auto orderLine = [&](double qty) {
            return scalar(QStringLiteral("INSERT INTO po_details (po_id, item_id, uom_id, qty, unit_price)"
                                         " VALUES (?, ?, ?, ?, 10000) RETURNING po_det_id"),
                { m_poId, item, uom, qty });
        };
        m_filled = orderLine(40);
        m_other = orderLine(0.30000000000000004);
        const auto note = [&](int number) {
            return scalar(QStringLiteral("INSERT INTO grn (grn_no, grn_date, tr_code, po_id, data_status, user_ins,"
                                         " date_ins, date_upd) VALUES (?, '2025-03-02', 'GRN', ?, 6, ?,"
                                         " '2025-03-02T08:00:00', '2025-03-02T08:00:00') RETURNING grn_id"),
                { QStringLiteral("GRN-QTY-%1").arg(number), m_poId, user });
        };
        const auto line = [&](qint64 grnId, qint64 poDetId, double received, double rejected, double accepted) {
            db().run(QStringLiteral("INSERT INTO grn_det (grn_id, po_det_id, item_id, item_name, uom_id, unit_price,"
                                    " qty_received, qty_rejected, qty_accepted, total)"
                                    " VALUES (?, ?, ?, 'Bolt', ?, 10000, ?, ?, ?, 0)"),
                { grnId, poDetId, item, uom, received, rejected, accepted });
        };
        for (int i = 0; i < 50; ++i)
            line(note(i), m_filled, 0.8, 0, 0.8);
        const qint64 last = note(50);
        for (const StoredLine& stored : kLines)
            line(last, m_other, stored.received, stored.rejected, stored.accepted);
        db().execute(QStringLiteral("COMMIT"));
    }

    qint64 m_poId = 0;
    qint64 m_filled = 0;
    qint64 m_other = 0;
};

TEST_P(QuantityUpgradeTest, EveryStoredQuantityBecomesItsTenThousandthsAndSumsAreExact)
{
    ASSERT_EQ(SchemaMigrator::migrate(db()), SchemaMigrator::newestVersion());

    EXPECT_EQ(scalar(QStringLiteral("SELECT qty FROM po_details WHERE po_det_id = ?"), { m_filled }), 400000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT qty FROM po_details WHERE po_det_id = ?"), { m_other }), 3000);
    auto lines = db().run(QStringLiteral("SELECT qty_received, qty_rejected, qty_accepted FROM grn_det"
                                         " WHERE po_det_id = ? ORDER BY grn_det_id"),
        { m_other });
    for (const StoredLine& stored : kLines) {
        SCOPED_TRACE(stored.name);
        ASSERT_TRUE(lines.next());
        EXPECT_EQ(lines.integer(0), stored.receivedUnits);
        EXPECT_EQ(lines.integer(1), stored.rejectedUnits);
        EXPECT_EQ(lines.integer(2), stored.receivedUnits - stored.rejectedUnits);
    }

    // What the receipt status and the lines left to receive add up: 50 × 0.8 is 40 exactly.
    const QString received = QStringLiteral("SELECT %1 FROM po_details d WHERE d.po_det_id = ?")
                                 .arg(QLatin1String(PurchaseOrderRoutes::receivedExpression()));
    EXPECT_EQ(scalar(received, { m_filled }), 400000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(SUM(qty_accepted) AS BIGINT) FROM grn_det WHERE po_det_id = ?"),
                  { m_filled }),
        400000);

    // Integers, not numbers that happen to be whole: the columns themselves changed type.
    const QString notWhole = db().dialect().isPostgres()
        ? QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_name IN ('grn_det',"
                         " 'po_details') AND column_name IN ('qty', 'qty_received', 'qty_rejected', 'qty_accepted')"
                         " AND data_type <> 'bigint'")
        : QStringLiteral("SELECT (SELECT COUNT(*) FROM grn_det WHERE typeof(qty_received) <> 'integer' OR"
                         " typeof(qty_rejected) <> 'integer' OR typeof(qty_accepted) <> 'integer')"
                         " + (SELECT COUNT(*) FROM po_details WHERE typeof(qty) <> 'integer')");
    EXPECT_EQ(scalar(notWhole), 0);
    // The index the over-receipt check sums from came back over the new column.
    const QString index = db().dialect().isPostgres()
        ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'grn_det_received'"
                         " AND indexdef LIKE '%qty_received%'")
        : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'grn_det_received'"
                         " AND sql LIKE '%qty_received%'");
    EXPECT_EQ(scalar(index), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, QuantityUpgradeTest, allStores(), storeName);

} // namespace
