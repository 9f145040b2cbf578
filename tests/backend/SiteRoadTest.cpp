// The road of backend/README.md's "Run a site", from an empty database to an approved
// note, with nothing but grn-backend's commands and the REST API: the example files go
// in, users are added linked to the chain's employees, the clerk receives against an
// imported order, the inspector, reviewer and approver take their steps, and a backup
// restored elsewhere holds the note.
#include "core/StatusChange.h"
#include "tests/backend/AdminRun.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Holds nothing itself: the parameter is the kind of database, and what the steps share lives in
// the locals of the test body.
class SiteRoadTest : public ::testing::TestWithParam<DbKind> { };

// One long case, because each step works on what the earlier ones left behind. ASSERT is used
// where the later steps would have nothing to go on with, EXPECT where they can still tell
// something.
TEST_P(SiteRoadTest, FromAnEmptyDatabaseToAnApprovedNoteAndItsBackup)
{
    // Declared first and so destroyed last, after the BackendProcess below: the password files and
    // the backup lie in it.
    QTemporaryDir folder;
    QString error;
    const auto url = ScratchDatabase::create(GetParam(), folder, &error);
    ASSERT_TRUE(url) << error.toStdString();
    // A failed command is recorded with its arguments and error output, but the case goes on: a
    // lambda that returns a value cannot use ASSERT. Bound to `url`, so it only ever works on the
    // first database.
    const auto run = [&url](const QStringList& arguments) {
        const AdminRun done = AdminRun::run(*url, arguments);
        EXPECT_EQ(done.exitCode, 0) << arguments.join(u' ').toStdString() << "\n" << done.err.toStdString();
        return done;
    };

    // 1. The master data, kind after kind.
    for (const char* kind : { "units", "vendors", "items", "projects", "locations", "employees", "orders", "chains" })
        run({ QStringLiteral("import"), QLatin1String(kind),
            QDir(examplesFolder()).filePath(QLatin1String(kind) + QStringLiteral(".csv")) });

    // 2. Users, each with a password file of his own, linked to the employees the chains name.
    const auto passwordOf = [](const QString& user) { return QStringLiteral("road-%1-password").arg(user); };
    // The file ends in a newline, while the login below sends the password without one, so the two
    // match only if the command leaves the line ending out. The QFile closes as the lambda
    // returns, which puts the bytes on disk before the command reads them.
    const auto passwordFile = [&](const QString& user) {
        const QString path = folder.filePath(user + QStringLiteral(".pw"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(passwordOf(user).toUtf8() + '\n');
        return path;
    };
    // Each row starts with the user's name, which also picks his password file; the rest is passed
    // to the command as it stands. Three rows give no --role and leave it to the command.
    const QStringList users[] = {
        { QStringLiteral("boss"), QStringLiteral("--role"), QStringLiteral("admin") },
        { QStringLiteral("rina"), QStringLiteral("--role"), QStringLiteral("clerk"), QStringLiteral("--employee"),
            QStringLiteral("E-100") },
        { QStringLiteral("tomas"), QStringLiteral("--employee"), QStringLiteral("E-101") },
        { QStringLiteral("amara"), QStringLiteral("--employee"), QStringLiteral("E-102") },
        { QStringLiteral("jun"), QStringLiteral("--employee"), QStringLiteral("E-103") },
    };
    // For rina this makes: user add rina --role clerk --employee E-100 --password-file
    // <folder>/rina.pw. The employees have to be imported by then, as the rows refer to them by
    // number.
    for (const QStringList& user : users)
        run(QStringList { QStringLiteral("user"), QStringLiteral("add") } + user
            + QStringList { QStringLiteral("--password-file"), passwordFile(user.first()) });
    run({ QStringLiteral("company"), QStringLiteral("set"), QStringLiteral("--name"),
        QStringLiteral("North Quay Works"), QStringLiteral("--logo"), QStringLiteral(LIRK_DEMO_LOGO) });

    // 3. The backend serves; the clerk receives against an imported order.
    BackendProcess backend;
    // Port 0 lets the system pick a free one, so runs side by side do not collide; backend.port()
    // tells which it was.
    ASSERT_TRUE(backend.start(
        { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), *url }, &error))
        << error.toStdString();
    const ApiClient api(backend.port());
    std::map<QString, QString> tokens;
    // Each user gets a token of his own, kept under his name, so that every later request goes out
    // as the person whose step it is.
    for (const char* user : { "rina", "tomas", "amara", "jun" }) {
        tokens[QLatin1String(user)] = api.login(QLatin1String(user), passwordOf(QLatin1String(user)));
        ASSERT_FALSE(tokens[QLatin1String(user)].isEmpty()) << user;
    }
    // The reference stays good while the map is used further: a std::map does not move its
    // entries.
    const QString& clerk = tokens[QStringLiteral("rina")];
    const QJsonArray orders
        = api.get("/vek/v1/trans/grn/po/browse?q=PO-100-001", clerk).json[QStringLiteral("data")].toArray();
    // Checked before at(0) is used: the search must find this order and no other.
    ASSERT_EQ(orders.size(), 1);
    const QJsonObject order = orders.at(0).toObject();
    const QJsonArray lines
        = api.get("/vek/v1/trans/grn/po/items?po_id=" + std::to_string(order[QStringLiteral("po_id")].toInt()), clerk)
              .json[QStringLiteral("data")]
              .toArray();
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject line = lines.at(0).toObject();
    // Taken once, so both dates of the note agree even when midnight passes during the case.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The ids, the exchange rate and the item name are copied from what the API answered, so they
    // fit the imported order whatever ids the import gave out. Only the first of the order's two
    // lines is received.
    const QJsonObject note { { QStringLiteral("master"),
                                 QJsonObject { { QStringLiteral("po_id"), order[QStringLiteral("po_id")] },
                                     { QStringLiteral("cc_prj_id"), order[QStringLiteral("cc_prj_id")] },
                                     { QStringLiteral("grn_date"), today }, { QStringLiteral("delv_date"), today },
                                     { QStringLiteral("delv_note_no"), QStringLiteral("DN-ROAD-1") },
                                     { QStringLiteral("ex_rate"), order[QStringLiteral("ex_rate")] },
                                     { QStringLiteral("vat_perc"), 11 }, { QStringLiteral("data_status"), 1 } } },
        { QStringLiteral("details"),
            QJsonArray { QJsonObject { { QStringLiteral("po_det_id"), line[QStringLiteral("po_det_id")] },
                { QStringLiteral("qty_received"), 12000 }, { QStringLiteral("qty_rejected"), 0 },
                { QStringLiteral("item_name"), line[QStringLiteral("item_name")] } } } },
        { QStringLiteral("auth"), QJsonArray() } };
    const ApiResponse created = api.post("/vek/v1/trans/grn", toJson(note), clerk);
    ASSERT_EQ(created.status, 201) << created.body;
    const qint64 grnId = idOf(created.json);
    const std::string path = "/vek/v1/trans/grn/" + std::to_string(grnId);
    // The note was sent with an empty `auth`, so these three entries can only have been put in by
    // the backend.
    EXPECT_EQ(created.json[QStringLiteral("auth")].toArray().size(), 3) << "the imported chain";
    ASSERT_EQ(api.patch(path + "/status", core::note::StatusChange::direct(2).toJson(), clerk).status, 200);

    // 4. The inspector inspects; inspector, reviewer and approver take their steps.
    const QString& inspector = tokens[QStringLiteral("tomas")];
    // The answer matters as much as the status: its master carries the date_upd that the next
    // change sends back.
    const ApiResponse started = api.patch(path + "/inspection",
        toJson(QJsonObject { { QStringLiteral("po_id"), order[QStringLiteral("po_id")] },
            { QStringLiteral("po_no"), order[QStringLiteral("po_no")] } }),
        inspector);
    ASSERT_EQ(started.status, 200) << started.body;
    // date_upd comes from the answer just above, not from the note as created, so these two
    // requests cannot change places.
    const ApiResponse inspected = api.patch(path,
        toJson(QJsonObject { { QStringLiteral("master"),
            QJsonObject {
                { QStringLiteral("date_upd"), started.json[QStringLiteral("master")][QStringLiteral("date_upd")] },
                { QStringLiteral("inspect_notes"), QStringLiteral("Graded and clean.") } } } }),
        inspector);
    ASSERT_EQ(inspected.status, 200) << inspected.body;
    // The steps start from status 3, and each answer gives the fromStatus of the next. Three steps
    // have to end at 6, and a step that left the status where it was would show in that sum. The
    // order of the users is that of the chain.
    int status = 3;
    for (const char* user : { "tomas", "amara", "jun" }) {
        core::note::StatusChange step;
        step.approve = true;
        step.fromStatus = status;
        const ApiResponse taken = api.patch(path + "/status", step.toJson(), tokens[QLatin1String(user)]);
        ASSERT_EQ(taken.status, 200) << user << taken.body;
        status = statusOf(taken.json);
    }
    EXPECT_EQ(status, 6) << "approved";

    // 5. A backup, restored into another empty database, holds the note.
    const QString backup = folder.filePath(QStringLiteral("grn.backup"));
    // Taken while the backend is still running, so it is a backup of a database in use.
    const AdminRun taken = run({ QStringLiteral("backup"), QStringLiteral("--to"), backup });
    // On PostgreSQL the command does not write the backup but prints the pg_dump line that does,
    // so the case runs that line in a shell, as an administrator would. On SQLite the file is
    // expected to be there already.
    if (GetParam() == DbKind::Postgres) {
        ASSERT_TRUE(taken.out.startsWith(QStringLiteral("pg_dump "))) << taken.out.toStdString();
        QProcess dump;
        dump.start(QStringLiteral("sh"), { QStringLiteral("-c"), taken.out.trimmed() });
        ASSERT_TRUE(dump.waitForFinished(120000));
        ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    }
    EXPECT_EQ(backend.stop(), 0);
    // The same kind of database again, but a new one. The restore below calls AdminRun directly
    // because `run` is bound to the first.
    const auto elsewhere = ScratchDatabase::create(GetParam(), folder, &error);
    ASSERT_TRUE(elsewhere) << error.toStdString();
    ASSERT_EQ(AdminRun::run(*elsewhere, { QStringLiteral("restore"), QStringLiteral("--from"), backup }).exitCode, 0);
    // Read by SQL from the restored database, with no backend in between. Looking under the old
    // grnId also shows that the note kept its id, and 6 is the status that the approver's step
    // left.
    EXPECT_EQ(
        ScratchDatabase::firstRow(*elsewhere, QStringLiteral("SELECT data_status FROM grn WHERE grn_id = ?"), { grnId })
            .value(0)
            .toInt(),
        6);
}

INSTANTIATE_TEST_SUITE_P(Databases, SiteRoadTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
