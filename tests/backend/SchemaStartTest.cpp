// Backends started at the same moment on one database prepare it once between them, on
// a fresh database and on one an earlier release left behind; a database newer than a
// backend knows is refused in plain words and left as it was.
#include "tests/backend/BackendGroup.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>

class SchemaStartTest : public ::testing::TestWithParam<DbKind> {
protected:
    static int appliedSteps(const BackendGroup& group)
    {
        return group.firstRow(QStringLiteral("SELECT COUNT(*) FROM schema_migrations")).value(0).toInt();
    }

    /// How many schema steps the members ran between them, by their logs.
    static int stepsRun(const BackendGroup& group)
    {
        static const QRegularExpression applying(QStringLiteral("applying schema step"));
        int count = 0;
        for (std::size_t i = 0; i < group.size(); ++i)
            count += static_cast<int>(group.log(i).count(applying));
        return count;
    }

    /// Every member answers a login and a list.
    static void expectAllServe(const BackendGroup& group)
    {
        for (std::size_t i = 0; i < group.size(); ++i) {
            const QString token = group.api(i).login(QStringLiteral("clerk"), DemoBackend::password());
            ASSERT_FALSE(token.isEmpty()) << i << group.log(i).toStdString();
            EXPECT_EQ(group.api(i).get("/vek/v1/trans/grn", token).status, 200);
        }
    }
};

TEST_P(SchemaStartTest, BackendsStartedTogetherOnAFreshDatabaseMigrateAndSeedItOnce)
{
    BackendGroup group;
    QString error;
    ASSERT_TRUE(group.start(GetParam(), 3, &error)) << error.toStdString();
    expectAllServe(group);
    EXPECT_GT(appliedSteps(group), 0);
    EXPECT_EQ(stepsRun(group), appliedSteps(group));
    // The demo data came once: one user of each name, the nine demo notes.
    EXPECT_EQ(group.firstRow(QStringLiteral("SELECT COUNT(*) FROM grn")).value(0).toInt(), 9);
    EXPECT_TRUE(group.stopAll(&error)) << error.toStdString();
}

TEST_P(SchemaStartTest, BackendsStartedTogetherOnAnOldDatabaseBringItUpToDateOnce)
{
    BackendGroup group;
    QString error;
    ASSERT_TRUE(group.start(GetParam(), 1, &error)) << error.toStdString();
    const QString clerk = group.api(0).login(QStringLiteral("clerk"), DemoBackend::password());
    ASSERT_EQ(group.stop(0), 0);
    const int newest = appliedSteps(group);
    // As an earlier release left it: without the shared sessions and the steps after them
    // (the order lines' search indexes, the items' barcodes; quantities as plain numbers,
    // which the demo's whole quantities turn back into; order line numbers, chains by
    // employee, last logins; the notes' files; the live notes per vendor).
    const int sessionsStep = group
                                 .firstRow(QStringLiteral("SELECT version FROM schema_migrations WHERE name = ?"),
                                     { QStringLiteral("sessions") })
                                 .value(0)
                                 .toInt();
    ASSERT_EQ(sessionsStep + 6, newest) << "undo the steps after the sessions here as well";
    if (GetParam() == DbKind::Postgres) {
        group.firstRow(QStringLiteral("DROP FUNCTION grn_vendor_counts_follow() CASCADE"));
        group.firstRow(QStringLiteral("DROP FUNCTION grn_vendor_counts_order() CASCADE"));
    } else {
        for (const char* trigger : { "insert", "update", "delete", "order" })
            group.firstRow(QStringLiteral("DROP TRIGGER grn_vendor_counts_%1").arg(QLatin1String(trigger)));
    }
    group.firstRow(QStringLiteral("DROP TABLE grn_vendor_counts"));
    group.firstRow(QStringLiteral("DROP INDEX po_details_line"));
    group.firstRow(QStringLiteral("DROP TRIGGER po_details_line_no")
        + (GetParam() == DbKind::Postgres ? QStringLiteral(" ON po_details") : QString()));
    if (GetParam() == DbKind::Postgres)
        group.firstRow(QStringLiteral("DROP FUNCTION po_details_line_no()"));
    group.firstRow(QStringLiteral("ALTER TABLE po_details DROP COLUMN line_no"));
    group.firstRow(QStringLiteral("ALTER TABLE users DROP COLUMN last_login"));
    const QString sums = QStringLiteral("SELECT SUM(qty_received), SUM(qty_rejected), SUM(qty_accepted) FROM grn_det");
    const QVariantList stored = group.firstRow(sums);
    group.firstRow(QStringLiteral("DROP TABLE grn_attachments"));
    group.firstRow(QStringLiteral("DROP INDEX items_barcode"));
    group.firstRow(QStringLiteral("ALTER TABLE items DROP COLUMN barcode"));
    group.firstRow(QStringLiteral("DROP INDEX po_details_item"));
    group.firstRow(QStringLiteral("DROP INDEX purchase_orders_project"));
    group.firstRow(QStringLiteral("DROP TABLE sessions"));
    group.firstRow(QStringLiteral("UPDATE grn_det SET qty_received = qty_received / 10000,"
                                  " qty_rejected = qty_rejected / 10000, qty_accepted = qty_accepted / 10000"));
    group.firstRow(QStringLiteral("UPDATE po_details SET qty = qty / 10000"));
    group.firstRow(QStringLiteral("DELETE FROM schema_migrations WHERE version >= ?"), { sessionsStep });

    BackendGroup together;
    // The old database, shared by three new backends.
    ASSERT_TRUE(together.startOn(group.url(), 3, &error)) << error.toStdString();
    expectAllServe(together);
    EXPECT_EQ(appliedSteps(together), newest);
    EXPECT_EQ(stepsRun(together), newest - sessionsStep + 1);
    EXPECT_EQ(together.firstRow(sums), stored);
    EXPECT_EQ(together.api(0).get("/vek/v1/trans/grn", clerk).status, 401) << "the old sessions were in memory";
    EXPECT_TRUE(together.stopAll(&error)) << error.toStdString();
}

TEST(SchemaLockFile, ALockLeftByACrashedBackendIsTakenOver)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grn.sqlite"));
    const QString lockPath = path + QStringLiteral(".schema-lock");
    // The lock as a holder writes it, but naming a process that has ended, as a backend
    // killed while it migrated leaves it.
    QProcess gone;
    gone.start(QStringLiteral("sleep"), { QStringLiteral("0.1") });
    ASSERT_TRUE(gone.waitForStarted(10000));
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(10000));
    QByteArray contents;
    {
        QLockFile held(lockPath);
        ASSERT_TRUE(held.lock());
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    contents = QByteArray::number(deadPid) + contents.mid(contents.indexOf('\n'));
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(contents);
    lock.close();

    BackendGroup group;
    QString error;
    ASSERT_TRUE(group.startOn(QStringLiteral("sqlite:") + path, 1, &error)) << error.toStdString();
    const QString token = group.api(0).login(QStringLiteral("clerk"), DemoBackend::password());
    EXPECT_FALSE(token.isEmpty()) << group.log(0).toStdString();
    EXPECT_FALSE(QFile::exists(lockPath)) << "the lock is given back once prepared";
    EXPECT_TRUE(group.stopAll(&error)) << error.toStdString();
}

TEST_P(SchemaStartTest, ADatabaseOfANewerBackendIsRefusedAndLeftAlone)
{
    BackendGroup group;
    QString error;
    ASSERT_TRUE(group.start(GetParam(), 1, &error)) << error.toStdString();
    ASSERT_EQ(group.stop(0), 0);
    const int newest = appliedSteps(group);
    group.firstRow(QStringLiteral("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, 'later', ?)"),
        { newest + 1000, QStringLiteral("2030-01-01T00:00:00") });

    BackendProcess refused;
    EXPECT_EQ(refused.runToEnd({ QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                  group.url(), QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"),
                  DemoBackend::passwordFile() }),
        1);
    const QString log = refused.log();
    EXPECT_TRUE(log.contains(QStringLiteral("The database has schema version %1, but this grn-backend knows only"
                                            " versions up to %2")
                                 .arg(newest + 1000)
                                 .arg(newest)))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("applying schema step")));
    EXPECT_EQ(appliedSteps(group), newest + 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, SchemaStartTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
