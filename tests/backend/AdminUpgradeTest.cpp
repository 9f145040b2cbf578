// Upgrading a database an earlier backend left behind, built step by step as it was: the
// users who made notes before roles existed may still open and release them, existing
// order lines get their numbers in order (and lines written later the next one), and the
// chains keep their steps while a step no longer needs a user of its own.
#include "backend/db/SchemaMigrator.h"
#include "tests/backend/StoreFixture.h"
#include "tests/support/PrintTo.h"

using namespace backend;
using namespace backend::test;

namespace {

// The schema before the step that gave users their roles.
constexpr int kSchemaBeforeRoles = 7;

// Each test starts on a database opened at schema 7 and filled with old rows, and calls migrate()
// itself, so whatever it reads afterwards is the work of the upgrade steps.
class AdminUpgradeTest : public StoreFixture {
protected:
    void SetUp() override
    {
        // The wrapper leaves SetUp when opening fails, so no rows are written to a database that
        // is not there.
        ASSERT_NO_FATAL_FAILURE(OpenDatabase(QStringLiteral("old"), kSchemaBeforeRoles));
        seedOldSite();
    }

    // Gives the first column of the first row, or an invalid QVariant when there is no row. id()
    // turns that into 0 and roleOf() into an empty string, so a missing user and a user without a
    // role look alike to the callers.
    static QVariant valueOf(const QString& statement, const QVariantList& values = {})
    {
        auto result = db().run(statement, values);
        return result.next() ? result.value(0) : QVariant();
    }

    // Serves queries and inserts alike: with a RETURNING clause, the value read back is the key of
    // the new row, which later inserts then refer to.
    static qint64 id(const QString& statement, const QVariantList& values = {})
    {
        return valueOf(statement, values).toLongLong();
    }

    /// Users (who made notes or not, active or not), an order of three lines, a chain.
    static void seedOldSite()
    {
        // All rows go in within one write transaction, closed by the COMMIT at the end; how it is
        // opened depends on the store's dialect.
        db().execute(db().dialect().beginWrite());
        const auto user = [](const char* name, bool admin, bool active) {
            return id(QStringLiteral("INSERT INTO users (user_name, full_name, password_hash, is_admin, is_active)"
                                     " VALUES (?, ?, 'x', ?, ?) RETURNING user_id"),
                { QLatin1String(name), QLatin1String(name), admin, active });
        };
        // The four users cover the cases for the role step: maker is active with notes, looker has
        // none, gone has one but is inactive, and boss is an administrator with one.
        const qint64 maker = user("maker", false, true);
        user("looker", false, true);
        const qint64 gone = user("gone", false, false);
        const qint64 boss = user("boss", true, true);
        const qint64 uom = id(QStringLiteral("INSERT INTO uoms (uom_name) VALUES ('PCS') RETURNING uom_id"));
        const qint64 item
            = id(QStringLiteral("INSERT INTO items (item_code, item_name, uom_id) VALUES ('I-1', 'Item', ?)"
                                " RETURNING item_id"),
                { uom });
        const qint64 vendor = id(
            QStringLiteral("INSERT INTO vendors (partner_code, partner_name) VALUES ('V-1', 'V') RETURNING vendor_id"));
        const qint64 project
            = id(QStringLiteral("INSERT INTO projects (cc_prj_no, prj_name) VALUES ('P-1', 'P') RETURNING cc_prj_id"));
        const qint64 order = id(QStringLiteral("INSERT INTO purchase_orders (po_no, po_date, tr_code, vendor_id,"
                                               " cc_prj_id, data_status) VALUES ('PO-1', '2024-05-06', 'PO', ?, ?, 6)"
                                               " RETURNING po_id"),
            { vendor, project });
        // The quantities are neither ascending nor descending, so lines numbered by quantity would
        // give another result than lines numbered in the order they were written.
        for (int qty : { 30, 10, 20 })
            db().run(QStringLiteral(
                         "INSERT INTO po_details (po_id, item_id, uom_id, qty, unit_price) VALUES (?, ?, ?, ?, 1)"),
                { order, item, uom, qty });
        // maker appears twice, so the upgrade also meets a user with several notes; looker is left
        // out. The counter gives the notes the numbers GRN-OLD-1 to GRN-OLD-4.
        int number = 0;
        for (qint64 creator : { maker, maker, gone, boss })
            db().run(
                QStringLiteral("INSERT INTO grn (grn_no, grn_date, tr_code, po_id, data_status, user_ins, date_ins,"
                               " date_upd) VALUES (?, '2024-05-07', 'GRN', ?, 1, ?, '2024-05-07T10:00:00',"
                               " '2024-05-07T10:00:00')"),
                { QStringLiteral("GRN-OLD-%1").arg(++number), order, creator });
        // A chain step that names its user, which must still name one after the upgrade.
        db().run(QStringLiteral("INSERT INTO tr_auth_default (tr_code, cc_prj_id, seq_no, auth_type_id, user_id)"
                                " VALUES ('GRN', ?, 1, 1, ?)"),
            { project, maker });
        db().execute(QStringLiteral("COMMIT"));
    }

    static QString roleOf(const char* user)
    {
        return valueOf(QStringLiteral("SELECT user_role FROM users WHERE user_name = ?"), { QLatin1String(user) })
            .toString();
    }
};

TEST_P(AdminUpgradeTest, WhoeverMadeNotesBeforeRolesExistedMayStillOpenAndReleaseThem)
{
    // migrate() returns the version it reached; if that is not the newest, the role checks below
    // would say nothing.
    ASSERT_EQ(SchemaMigrator::migrate(db()), SchemaMigrator::newestVersion());
    EXPECT_EQ(roleOf("maker"), QStringLiteral("clerk"));
    // Being an administrator does not replace the role: boss made a note and gets clerk like
    // maker.
    EXPECT_EQ(roleOf("boss"), QStringLiteral("clerk"));
    EXPECT_EQ(roleOf("looker"), QString()) << "made no note";
    EXPECT_EQ(roleOf("gone"), QString()) << "no longer active";
}

TEST_P(AdminUpgradeTest, OrderLinesAreNumberedInOrderAndChainsNeedNoUser)
{
    ASSERT_EQ(SchemaMigrator::migrate(db()), SchemaMigrator::newestVersion());
    // Sorted by the row's key and not by line_no, so that a wrong numbering shows up as wrong
    // pairs.
    auto lines = db().run(QStringLiteral("SELECT line_no, qty FROM po_details ORDER BY po_det_id"));
    std::vector<std::pair<int, int>> numbered;
    // Quantities read this way come in ten-thousandths: 300000 / 10000 gives the 30 that was
    // inserted.
    while (lines.next())
        numbered.emplace_back(static_cast<int>(lines.integer(0)), static_cast<int>(lines.integer(1) / 10000));
    EXPECT_EQ(numbered, (std::vector<std::pair<int, int>> { { 1, 30 }, { 2, 10 }, { 3, 20 } }));

    const qint64 order = id(QStringLiteral("SELECT po_id FROM purchase_orders"));
    const qint64 item = id(QStringLiteral("SELECT item_id FROM items"));
    db().run(QStringLiteral("INSERT INTO po_details (po_id, item_id, uom_id, qty, unit_price)"
                            " SELECT ?, item_id, uom_id, 5, 1 FROM items WHERE item_id = ?"),
        { order, item });
    EXPECT_EQ(id(QStringLiteral("SELECT MAX(line_no) FROM po_details")), 4) << "a line written without its number";

    // The step seeded with a user has kept it.
    EXPECT_EQ(id(QStringLiteral("SELECT COUNT(*) FROM tr_auth_default WHERE user_id IS NOT NULL")), 1);
    // This step leaves user_id out; the count of 2 below shows that the row was accepted next to
    // the old one.
    db().run(QStringLiteral("INSERT INTO tr_auth_default (tr_code, cc_prj_id, seq_no, auth_type_id)"
                            " SELECT 'GRN', cc_prj_id, 2, 2 FROM projects"));
    EXPECT_EQ(id(QStringLiteral("SELECT COUNT(*) FROM tr_auth_default")), 2);
}

// Runs both tests once for each store that allStores() yields, with storeName naming the runs.
INSTANTIATE_TEST_SUITE_P(Stores, AdminUpgradeTest, allStores(), storeName);

} // namespace
