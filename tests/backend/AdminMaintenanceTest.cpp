// The company header set from the command line, checked logos, backups taken while the
// backend serves and restored elsewhere, and the schema upgrade with its dry run and the
// copy of the SQLite file it keeps first.
#include "tests/backend/AdminRun.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Drives the company, backup, restore and migrate commands and checks the result from outside:
// through a running backend, with SQL on the database, or by looking for files. The company test
// and the backup under load use the demo database while its backend serves. The migrate tests use
// a scratch database: they bring it to the newest version, take the last step away by hand and let
// the command put it back. On SQLite the backup command writes the file itself; on PostgreSQL it
// prints a pg_dump command that the test runs.
QByteArray demoLogo()
{
    QFile file(QStringLiteral(LIRK_DEMO_LOGO));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

/// The smallest JPEG our check takes: start, a frame of 1 x 1, end.
QByteArray tinyJpeg()
{
    return QByteArray::fromHex("ffd8ffc0000b080001000101011100ffd9");
}

// The commands write to the database directly while header() reads through the backend's API, so
// the checks show that the serving backend picks up the new values.
class AdminCompanyTest : public BackendTest {
protected:
    QJsonObject header()
    {
        return api()
            .get("/lirk/v1/company/header", token("clerk"))
            .json.value(QStringLiteral("data"))
            .toArray()
            .at(0)
            .toObject();
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_P(AdminCompanyTest, TheHeaderIsSetForEveryPrintedNoteAndALogoIsCheckedFirst)
{
    // The address argument holds a backslash and an n, two characters; the command makes a line
    // break of them, as the check of company_addr shows.
    const AdminRun set = AdminRun::run(databaseUrl(),
        { QStringLiteral("company"), QStringLiteral("set"), QStringLiteral("--name"),
            QStringLiteral("North Quay Works"), QStringLiteral("--address"), QStringLiteral("4 Pier Road\\nHarbour"),
            QStringLiteral("--logo"), file(QStringLiteral("logo.png"), demoLogo()) });
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    QJsonObject shown = header();
    EXPECT_EQ(shown[QStringLiteral("company_name")].toString(), QStringLiteral("North Quay Works"));
    EXPECT_EQ(shown[QStringLiteral("company_addr")].toString(), QStringLiteral("4 Pier Road\nHarbour"));
    // The logo travels as Base64 in the JSON; decoded, it must equal the file byte for byte.
    EXPECT_EQ(QByteArray::fromBase64(shown[QStringLiteral("cust_logo")].toString().toLatin1()), demoLogo());

    ASSERT_EQ(AdminRun::run(databaseUrl(),
                  { QStringLiteral("company"), QStringLiteral("set"), QStringLiteral("--logo"),
                      file(QStringLiteral("tiny.jpg"), tinyJpeg()) })
                  .exitCode,
        0);
    EXPECT_EQ(QByteArray::fromBase64(header()[QStringLiteral("cust_logo")].toString().toLatin1()), tinyJpeg());
    EXPECT_EQ(header()[QStringLiteral("company_name")].toString(), QStringLiteral("North Quay Works"))
        << "what was not given stays";

    QByteArray huge = demoLogo();
    // A PNG's closing chunk is 12 bytes long. Putting 1 MiB of zeros before it leaves the start
    // and end of the file as they were and makes it larger than 1 MiB.
    huge.insert(huge.size() - 12, QByteArray(1024 * 1024, '\0'));
    // The cases are text instead of a picture, a PNG cut after 200 bytes, the oversized file, a
    // JPEG that differs from tinyJpeg() in one byte of its size, one without its last two bytes
    // (15 of 17) and one with no frame.
    const std::pair<const char*, QByteArray> refused[] = {
        { "text.png", QByteArray("not a picture at all") },
        { "cut.png", demoLogo().left(200) },
        { "huge.png", huge },
        { "sizeless.jpg", QByteArray::fromHex("ffd8ffc0000b080000000101011100ffd9") },
        { "cut.jpg", tinyJpeg().left(15) },
        { "noframe.jpg", QByteArray::fromHex("ffd8ffe000041234ffd9") },
    };
    for (const auto& [name, bytes] : refused) {
        const AdminRun bad = AdminRun::run(databaseUrl(),
            { QStringLiteral("company"), QStringLiteral("set"), QStringLiteral("--logo"),
                file(QLatin1String(name), bytes) });
        EXPECT_EQ(bad.exitCode, 1) << name;
        EXPECT_TRUE(bad.err.contains(QLatin1String(name))) << bad.err.toStdString();
    }
    // After six refusals the logo is still the last one that was accepted.
    EXPECT_EQ(QByteArray::fromBase64(header()[QStringLiteral("cust_logo")].toString().toLatin1()), tinyJpeg());
}

INSTANTIATE_TEST_SUITE_P(Databases, AdminCompanyTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

class AdminBackupTest : public BackendTest { };

/// Runs the backup command; on PostgreSQL the pg_dump command it prints as well.
bool takeBackup(const QString& url, const QString& target, QString* log)
{
    // Both outputs go into *log before the exit code is looked at, so the caller can show them
    // when this fails.
    const AdminRun backup = AdminRun::run(url, { QStringLiteral("backup"), QStringLiteral("--to"), target });
    *log = backup.err + backup.out;
    if (backup.exitCode != 0)
        return false;
    // On SQLite the command has written the target by now; a PostgreSQL backup exists only after
    // the printed command has run.
    if (!url.startsWith(QStringLiteral("postgresql:")))
        return true;
    if (!backup.out.startsWith(QStringLiteral("pg_dump ")))
        return false;
    QProcess dump;
    // The output is a whole command line, so a shell has to split it into arguments.
    dump.start(QStringLiteral("sh"), { QStringLiteral("-c"), backup.out.trimmed() });
    dump.waitForFinished(120000);
    *log += QString::fromLocal8Bit(dump.readAllStandardError());
    return dump.exitStatus() == QProcess::NormalExit && dump.exitCode() == 0;
}

TEST_P(AdminBackupTest, ABackupTakenDuringCreatesHoldsEveryCreateAnsweredBeforeItBegan)
{
    // this-> is needed because the new local variable hides the method of the same name.
    const Order order = this->order(QStringLiteral("PO-2503-001"));
    ASSERT_FALSE(order.lines.empty());
    // A very small quantity per note, so that a long run of creates takes little of the order: 500
    // notes are 0.5.
    const QJsonObject body = noteBody(order, { 0.001 });
    const QString clerk = token("clerk");
    std::mutex mutex;
    std::vector<qint64> answered;
    std::atomic<bool> stop = false;
    // Creates notes one after another until stopped and keeps the ids of those answered with 201.
    // The mutex guards answered, which the main thread reads meanwhile.
    std::thread creates([&] {
        while (!stop) {
            const ApiResponse created = api().post("/vek/v1/trans/grn", toJson(body), clerk);
            if (created.status == 201) {
                std::lock_guard lock(mutex);
                answered.push_back(idOf(created.json));
            }
        }
    });
    // Gives the thread time for some creates, as the test needs before to hold at least one id.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<qint64> before;
    {
        std::lock_guard lock(mutex);
        // Copied before the backup starts, so these notes must be in it. Notes answered later may
        // or may not be, and are not checked.
        before = answered;
    }
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("backup"));
    QString log;
    const bool taken = takeBackup(databaseUrl(), target, &log);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    // Joined before the checks: an ASSERT that left the test earlier would destroy a joinable
    // std::thread, which ends the whole program. After the join, answered can be read without the
    // lock.
    creates.join();
    ASSERT_TRUE(taken) << log.toStdString();
    ASSERT_FALSE(before.empty());
    EXPECT_GT(answered.size(), before.size()) << "creates went on during the backup";

    QString error;
    const auto elsewhere = ScratchDatabase::create(GetParam(), folder, &error);
    ASSERT_TRUE(elsewhere) << error.toStdString();
    const AdminRun restored
        = AdminRun::run(*elsewhere, { QStringLiteral("restore"), QStringLiteral("--from"), target });
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    for (const qint64 grnId : before)
        EXPECT_EQ(ScratchDatabase::firstRow(
                      *elsewhere, QStringLiteral("SELECT COUNT(*) FROM grn WHERE grn_id = ?"), { grnId })
                      .value(0)
                      .toInt(),
            1)
            << grnId;
    // The restored database serves.
    BackendProcess backend;
    // Port 0 lets the system pick a free port, which backend.port() then tells.
    ASSERT_TRUE(backend.start(
        { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), *elsewhere }, &error))
        << error.toStdString();
    const ApiClient client(backend.port());
    const QString session = client.login(QStringLiteral("clerk"), DemoBackend::password());
    ASSERT_FALSE(session.isEmpty());
    EXPECT_EQ(client.get(notePath(before.back()), session).status, 200);
    // Stopped before the restore is tried again, so that refusal cannot come from a backend still
    // using the database.
    EXPECT_EQ(backend.stop(), 0);

    // Never into a database holding data, nor over an existing file.
    EXPECT_EQ(AdminRun::run(*elsewhere, { QStringLiteral("restore"), QStringLiteral("--from"), target }).exitCode, 1);
    // Only on SQLite does the backup command write the target itself.
    if (GetParam() == DbKind::Sqlite) {
        EXPECT_EQ(
            AdminRun::run(databaseUrl(), { QStringLiteral("backup"), QStringLiteral("--to"), target }).exitCode, 1);
    }
}

TEST_P(AdminBackupTest, ABackupOfANewerSchemaIsNotRestored)
{
    QTemporaryDir folder;
    QString error;
    const auto newer = ScratchDatabase::create(GetParam(), folder, &error);
    ASSERT_TRUE(newer) << error.toStdString();
    // Creates the schema, so that there is a schema_migrations table to add a row to.
    ASSERT_EQ(AdminRun::run(*newer, { QStringLiteral("migrate") }).exitCode, 0);
    // firstRow() also serves to run statements that return no row.
    ScratchDatabase::firstRow(*newer,
        QStringLiteral("INSERT INTO schema_migrations (version, name, applied_at)"
                       " VALUES (999, 'from the future', '2030-01-01T00:00:00')"));
    const QString target = folder.filePath(QStringLiteral("backup"));
    QString log;
    ASSERT_TRUE(takeBackup(*newer, target, &log)) << log.toStdString();
    const auto elsewhere = ScratchDatabase::create(GetParam(), folder, &error);
    ASSERT_TRUE(elsewhere) << error.toStdString();
    const AdminRun refused = AdminRun::run(*elsewhere, { QStringLiteral("restore"), QStringLiteral("--from"), target });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("schema version 999"))) << refused.err.toStdString();
    if (GetParam() == DbKind::Sqlite) {
        // mid(7) cuts off "sqlite:" and leaves the path. A refused restore must not leave a
        // database file behind.
        EXPECT_FALSE(QFileInfo::exists(elsewhere->mid(7)));
    } else {
        // The check here is that the database has no tables, so nothing of the refused backup
        // stayed in it.
        EXPECT_EQ(ScratchDatabase::firstRow(*elsewhere,
                      QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'"))
                      .value(0)
                      .toInt(),
            0);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AdminBackupTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

class AdminMigrateTest : public ::testing::TestWithParam<DbKind> { };

/// Undoes the newest schema step (the live notes per vendor), whose name it gives.
QString undoNewestStep(const QString& url)
{
    // Takes the name while its row is still there; the callers delete the row afterwards. The
    // drops below fit the present newest step, so a new step in the schema needs them changed with
    // it.
    const QString name = ScratchDatabase::firstRow(url,
        QStringLiteral(
            "SELECT name FROM schema_migrations WHERE version = (SELECT MAX(version) FROM schema_migrations)"))
                             .value(0)
                             .toString();
    if (url.startsWith(QLatin1String("postgresql:"))) {
        // CASCADE drops the triggers that call the function along with it.
        ScratchDatabase::firstRow(url, QStringLiteral("DROP FUNCTION grn_vendor_counts_follow() CASCADE"));
        ScratchDatabase::firstRow(url, QStringLiteral("DROP FUNCTION grn_vendor_counts_order() CASCADE"));
    } else {
        // SQLite triggers hold their own code, so there is no function to cascade from and they
        // are dropped by name, for example grn_vendor_counts_insert.
        for (const char* trigger : { "insert", "update", "delete", "order" })
            ScratchDatabase::firstRow(
                url, QStringLiteral("DROP TRIGGER grn_vendor_counts_%1").arg(QLatin1String(trigger)));
    }
    ScratchDatabase::firstRow(url, QStringLiteral("DROP TABLE grn_vendor_counts"));
    return name;
}

TEST_P(AdminMigrateTest, ADryRunListsTheStepsAndChangesNothingAndAnUpgradeKeepsACopyOfTheFile)
{
    QTemporaryDir folder;
    QString error;
    const auto url = ScratchDatabase::create(GetParam(), folder, &error);
    ASSERT_TRUE(url) << error.toStdString();
    ASSERT_EQ(AdminRun::run(*url, { QStringLiteral("migrate") }).exitCode, 0);
    const int newest = ScratchDatabase::firstRow(*url, QStringLiteral("SELECT MAX(version) FROM schema_migrations"))
                           .value(0)
                           .toInt();
    // As the backend before the newest step left it.
    const QString step = undoNewestStep(*url);
    ScratchDatabase::firstRow(*url, QStringLiteral("DELETE FROM schema_migrations WHERE version = ?"), { newest });

    const AdminRun dry = AdminRun::run(*url, { QStringLiteral("migrate"), QStringLiteral("--dry-run") });
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    // arg() fills the lowest number left, so the values go in as %1, %2, %3 although %3 stands
    // before %2. With newest at 12 the text names step 12 and goes from 11 to 12.
    EXPECT_EQ(dry.out,
        QStringLiteral("step %1: %3\n1 steps would take the database from schema version %2 to %1\n")
            .arg(newest)
            .arg(newest - 1)
            .arg(step));
    EXPECT_EQ(
        ScratchDatabase::firstRow(*url, QStringLiteral("SELECT MAX(version) FROM schema_migrations")).value(0).toInt(),
        newest - 1);

    const AdminRun upgraded = AdminRun::run(*url, { QStringLiteral("migrate") });
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
    EXPECT_EQ(
        ScratchDatabase::firstRow(*url, QStringLiteral("SELECT MAX(version) FROM schema_migrations")).value(0).toInt(),
        newest);
    if (GetParam() == DbKind::Sqlite) {
        // The copy is named after the version it holds: with newest at 12 it ends in .before-v11.
        const QString copy = url->mid(7) + QStringLiteral(".before-v%1").arg(newest - 1);
        ASSERT_TRUE(QFileInfo::exists(copy));
        // Opened as a database of its own, the copy still has the old version, so it was made
        // before the step ran.
        EXPECT_EQ(ScratchDatabase::firstRow(
                      QStringLiteral("sqlite:") + copy, QStringLiteral("SELECT MAX(version) FROM schema_migrations"))
                      .value(0)
                      .toInt(),
            newest - 1);
    }
    const AdminRun again = AdminRun::run(*url, { QStringLiteral("migrate"), QStringLiteral("--dry-run") });
    EXPECT_TRUE(again.out.contains(QStringLiteral("nothing to do"))) << again.out.toStdString();
}

// Runs on SQLite alone, because the copy in question is one of a database file.
TEST(AdminMigrate, NoUpgradeBackupKeepsNoCopy)
{
    QTemporaryDir folder;
    QString error;
    const auto url = ScratchDatabase::create(DbKind::Sqlite, folder, &error);
    ASSERT_TRUE(url);
    ASSERT_EQ(AdminRun::run(*url, { QStringLiteral("migrate") }).exitCode, 0);
    const int newest = ScratchDatabase::firstRow(*url, QStringLiteral("SELECT MAX(version) FROM schema_migrations"))
                           .value(0)
                           .toInt();
    undoNewestStep(*url);
    ScratchDatabase::firstRow(*url, QStringLiteral("DELETE FROM schema_migrations WHERE version = ?"), { newest });
    // The option stands before the command word, while AdminRun::run is given the arguments from
    // that word on, so the program is started directly.
    QProcess backend;
    backend.start(BackendProcess::executable(),
        { QStringLiteral("--db"), *url, QStringLiteral("--no-upgrade-backup"), QStringLiteral("migrate") });
    ASSERT_TRUE(backend.waitForFinished(60000));
    EXPECT_EQ(backend.exitCode(), 0);
    // This must be the name an upgrade gives its copy, as in the test above; with another name the
    // check would pass without proving anything.
    EXPECT_FALSE(QFileInfo::exists(url->mid(7) + QStringLiteral(".before-v%1").arg(newest - 1)));
}

INSTANTIATE_TEST_SUITE_P(Databases, AdminMigrateTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
