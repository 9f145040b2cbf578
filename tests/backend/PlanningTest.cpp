// How PostgreSQL plans our statements, read from its own count of each prepared
// statement's generic and custom plans: a statement planned once runs its generic plan from
// the first run (a page's LIMIT included), one planned per values gets plans for its
// values, and a transaction rolled back, which takes back the plan mode set within it,
// leaves no statement in the wrong mode.
#include "backend/db/Database.h"
#include "backend/db/WriteTransaction.h"
#include "tests/backend/StoreFixture.h"

using namespace backend;
using namespace backend::test;

namespace {

using Planning = Database::Planning;

// Each statement names itself in a comment, so its row of pg_prepared_statements is found.
const QString kPage = QStringLiteral("SELECT id FROM items WHERE kind = ? ORDER BY id LIMIT ? OFFSET ? -- page");
const QString kByKind = QStringLiteral("SELECT COUNT(*) FROM items WHERE kind = ? -- by kind");

struct Plans {
    qint64 generic = -1;
    qint64 custom = -1;
};

class PlanningTest : public StoreFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenDatabase(QStringLiteral("planning")));
        db().execute(QStringLiteral("CREATE TABLE items (id @pk, kind INTEGER NOT NULL)"));
        db().execute(QStringLiteral("CREATE INDEX items_kind ON items (kind, id)"));
        db().execute(QStringLiteral("INSERT INTO items (kind) SELECT i % 7 FROM generate_series(1, 2000) AS i"));
        db().execute(QStringLiteral("ANALYZE items"));
    }

    static Plans plansOf(const QString& statement)
    {
        auto row = Database::current().run(
            QStringLiteral("SELECT generic_plans, custom_plans FROM pg_prepared_statements WHERE statement LIKE '%")
            + statement.section(QStringLiteral("-- "), 1) + QStringLiteral("'"));
        Plans plans;
        if (row.next())
            plans = { row.integer(0), row.integer(1) };
        return plans;
    }

    static void runPage(Planning planning, int kind)
    {
        auto rows = Database::current().run(kPage, { kind, 20, 0 }, planning);
        int count = 0;
        while (rows.next())
            ++count;
        EXPECT_EQ(count, 20);
    }

    static qint64 countOf(Planning planning, int kind)
    {
        auto row = Database::current().run(kByKind, { kind }, planning);
        return row.next() ? row.integer(0) : -1;
    }
};

TEST_P(PlanningTest, APagePlannedOnceRunsOneGenericPlanFromItsFirstRun)
{
    for (int run = 0; run < 8; ++run)
        runPage(Planning::Once, run % 7);
    const Plans plans = plansOf(kPage);
    EXPECT_EQ(plans.generic, 8);
    EXPECT_EQ(plans.custom, 0);
}

TEST_P(PlanningTest, AStatementPlannedPerValuesGetsPlansForItsValuesBetweenOthers)
{
    for (int run = 0; run < 3; ++run) {
        runPage(Planning::Once, 1);
        EXPECT_EQ(countOf(Planning::PerValues, run + 1), 286);
    }
    EXPECT_EQ(plansOf(kByKind).custom, 3);
    EXPECT_EQ(plansOf(kByKind).generic, 0);
    EXPECT_EQ(plansOf(kPage).generic, 3);
}

TEST_P(PlanningTest, ARolledBackTransactionLeavesNoStatementInTheWrongMode)
{
    runPage(Planning::Once, 1);
    {
        // The switch to plans per values is made within the transaction, and taken back
        // by its rollback.
        WriteTransaction transaction(db());
        EXPECT_EQ(countOf(Planning::PerValues, 2), 286);
    }
    EXPECT_EQ(countOf(Planning::PerValues, 3), 286);
    EXPECT_EQ(plansOf(kByKind).custom, 2);
    {
        WriteTransaction transaction(db());
        runPage(Planning::Once, 4);
    }
    runPage(Planning::Once, 5);
    EXPECT_EQ(plansOf(kPage).generic, 3);
    EXPECT_EQ(plansOf(kPage).custom, 0);
}

// SQLite plans each statement once whatever it is told; only PostgreSQL has modes.
INSTANTIATE_TEST_SUITE_P(Stores, PlanningTest, ::testing::Values(Store::Postgres), storeName);

} // namespace
