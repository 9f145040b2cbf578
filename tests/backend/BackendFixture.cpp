/*
 * Starts demo backends on demand and gives the tests helpers that drive goods notes through the
 * HTTP API. DemoBackend::get creates a database, launches the process and keeps the result in a
 * global map, so later tests of the same kind reuse it. BackendTest takes its backend from there
 * in SetUp, and its helpers build on each other: order() feeds noteBody(), createNote() posts it,
 * and noteInStatus() chains the status steps. A global test environment stops everything after the
 * last test.
 */
#include "tests/backend/BackendFixture.h"

#include "core/StatusChange.h"
#include "harness/PostgresServer.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {

std::map<DbKind, std::unique_ptr<DemoBackend>> g_backends;
// Start errors are kept as well, so each later test of that kind fails at once with the same
// message instead of trying a slow start again.
std::map<DbKind, QString> g_failures;
// Counts up over the whole process, so that two databases made in one folder get different names.
int g_databaseCount = 0;

QTemporaryDir& passwordFolder()
{
    // Created on first use and deleted at process exit, so the password file outlasts each single
    // backend.
    static QTemporaryDir folder;
    return folder;
}

// Runs the shutdown while googletest is still recording, so that an EXPECT failing in stopAll()
// counts against the run.
class BackendsEnvironment : public ::testing::Environment {
public:
    void TearDown() override { DemoBackend::stopAll(); }
};

// Only the registration during static initialization matters, not the variable. Googletest takes
// ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new BackendsEnvironment);

} // namespace

std::string dbKindName(const ::testing::TestParamInfo<DbKind>& info)
{
    return info.param == DbKind::Sqlite ? "Sqlite" : "Postgres";
}

std::optional<QString> ScratchDatabase::create(DbKind kind, QTemporaryDir& folder, QString* error)
{
    // Only a file name is chosen here, such as grn-1.sqlite; nothing is opened yet.
    if (kind == DbKind::Sqlite)
        return QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("grn-%1.sqlite").arg(++g_databaseCount));
    PostgresServer* server = PostgresServer::shared(error);
    if (!server)
        return std::nullopt;
    const QString url = server->createDatabase(QStringLiteral("grn_test"), error);
    if (url.isEmpty())
        return std::nullopt;
    return url;
}

QString DemoBackend::password()
{
    // Static, so the file and the logins use the same value. The 64-bit number is padded to 16 hex
    // digits: 255 would give demo-00000000000000ff.
    static const QString secret
        = QStringLiteral("demo-%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return secret;
}

QString DemoBackend::passwordFile()
{
    const QString path = passwordFolder().filePath(QStringLiteral("demo-password"));
    // Written once; the QFile closes at the end of the block, so the content is flushed before a
    // backend gets the path.
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(password().toUtf8() + '\n');
    }
    return path;
}

DemoBackend* DemoBackend::get(DbKind kind, QString* error)
{
    if (auto it = g_backends.find(kind); it != g_backends.end())
        return it->second.get();
    if (auto it = g_failures.find(kind); it != g_failures.end()) {
        *error = it->second;
        return nullptr;
    }
    auto backend = std::unique_ptr<DemoBackend>(new DemoBackend);
    const auto url = ScratchDatabase::create(kind, backend->m_folder, error);
    backend->m_url = url.value_or(QString());
    // Without a database the process is not started. Port 0 lets the system pick a free one, so
    // parallel runs do not collide.
    if (!url
        || !backend->m_process.start(
            { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), *url,
                QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"), passwordFile() },
            error)) {
        // The local unique_ptr drops the half-made backend together with its folder; only the
        // message is kept.
        g_failures[kind] = *error;
        return nullptr;
    }
    // The real port is known only once the process has started, so the client cannot be made
    // earlier.
    backend->m_api = std::make_unique<ApiClient>(backend->m_process.port());
    return (g_backends[kind] = std::move(backend)).get();
}

void DemoBackend::stopAll()
{
    for (auto& [kind, backend] : g_backends) {
        // Dropping the client closes its kept-alive connection, so the backend does not have to
        // end with that still open.
        backend->m_api.reset();
        const int exitCode = backend->m_process.stop();
        EXPECT_EQ(exitCode, 0) << "the backend did not stop cleanly on SIGTERM:\n"
                               << backend->m_process.log().right(4000).toStdString();
    }
    // The backends go before the PostgreSQL server, as their databases live on it.
    g_backends.clear();
    PostgresServer::stopShared();
}

QString DemoBackend::token(const QString& user)
{
    // A reference into the cache. A refused login leaves it empty, so the next call tries again.
    auto& token = m_tokens[user];
    if (token.isEmpty())
        token = m_api->login(user, password());
    return token;
}

void BackendTest::SetUp()
{
    QString error;
    m_backend = DemoBackend::get(GetParam(), &error);
    // A fatal failure in SetUp keeps the test body from running, so the helpers may use m_backend
    // without a check.
    ASSERT_NE(m_backend, nullptr) << error.toStdString();
}

QVariantList BackendTest::firstRow(const QString& statement, const QVariantList& values) const
{
    return ScratchDatabase::firstRow(m_backend->url(), statement, values);
}

QVariantList ScratchDatabase::firstRow(const QString& url, const QString& statement, const QVariantList& values)
{
    QVariantList row;
    const QString name = QStringLiteral("grn-test-peek");
    {
        // The inner block destroys the query and the database handle before removeDatabase(),
        // which needs the connection to be out of use.
        QSqlDatabase db;
        if (url.startsWith(QLatin1String("sqlite:"))) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            // Drops the seven characters of "sqlite:", which leaves the file path.
            db.setDatabaseName(url.mid(7));
        } else {
            const QUrl address(url);
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(address.host());
            db.setPort(address.port());
            db.setUserName(address.userName());
            // The path of the URL starts with a slash that is not part of the name: "/db1" gives
            // "db1".
            db.setDatabaseName(address.path().mid(1));
        }
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        // Without values the statement runs unprepared, as PostgreSQL cannot prepare a schema change.
        bool ran = false;
        if (values.isEmpty()) {
            ran = query.exec(statement);
        } else {
            query.prepare(statement);
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values[i]);
            ran = query.exec();
        }
        EXPECT_TRUE(ran) << query.lastError().text().toStdString();
        // A statement without a result set has no next row, so a change returns an empty list.
        if (query.next())
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
    }
    QSqlDatabase::removeDatabase(name);
    return row;
}

std::string BackendTest::notePath(qint64 grnId)
{
    return "/vek/v1/trans/grn/" + std::to_string(grnId);
}

BackendTest::Order BackendTest::order(const QString& poNo)
{
    Order order;
    const ApiResponse browse = api().get("/vek/v1/trans/grn/po/browse?q=" + encoded(poNo), token("clerk"));
    for (const QJsonValue row : browse.json.value(QStringLiteral("data")).toArray()) {
        // The search may also return other orders, so only the exact number is taken.
        if (row[QStringLiteral("po_no")].toString() != poNo)
            continue;
        order.poId = row[QStringLiteral("po_id")].toInt();
        order.poNo = poNo;
        order.ccPrjId = row[QStringLiteral("cc_prj_id")].toInt();
        order.exRate = row[QStringLiteral("ex_rate")].toDouble();
    }
    // ASSERT cannot be used in a function that returns a value. The test is marked as failed, and
    // the code goes on with order 0.
    EXPECT_NE(order.poId, 0) << "no open demo order " << poNo.toStdString();
    const ApiResponse items
        = api().get("/vek/v1/trans/grn/po/items?po_id=" + std::to_string(order.poId), token("clerk"));
    for (const QJsonValue row : items.json.value(QStringLiteral("data")).toArray())
        order.lines.push_back(
            OrderLine { row[QStringLiteral("po_det_id")].toInt(), row[QStringLiteral("qty")].toDouble(),
                row[QStringLiteral("unit_price")].toDouble(), row[QStringLiteral("item_name")].toString() });
    return order;
}

QJsonObject BackendTest::noteBody(const Order& order, const std::vector<double>& quantities, double vatPercent)
{
    QJsonArray details;
    // Pairs quantities with lines by position and stops at the shorter list: { 1 } on an order of
    // three lines gives one detail, for the first line.
    for (std::size_t i = 0; i < quantities.size() && i < order.lines.size(); ++i)
        details.append(QJsonObject { { QStringLiteral("po_det_id"), order.lines[i].poDetId },
            { QStringLiteral("qty_received"), quantities[i] }, { QStringLiteral("qty_rejected"), 0 },
            { QStringLiteral("item_name"), order.lines[i].itemName } });
    const QJsonObject master { { QStringLiteral("po_id"), order.poId }, { QStringLiteral("cc_prj_id"), order.ccPrjId },
        { QStringLiteral("grn_date"), QDate::currentDate().toString(Qt::ISODate) },
        { QStringLiteral("delv_date"), QDate::currentDate().toString(Qt::ISODate) },
        { QStringLiteral("delv_note_no"), QStringLiteral("DN-TEST") }, { QStringLiteral("ex_rate"), order.exRate },
        { QStringLiteral("vat_perc"), vatPercent }, { QStringLiteral("data_status"), 1 } };
    return QJsonObject { { QStringLiteral("master"), master }, { QStringLiteral("details"), details },
        { QStringLiteral("auth"), QJsonArray() } };
}

QJsonObject BackendTest::createNote(const QString& poNo, const std::vector<double>& quantities)
{
    const ApiResponse created
        = api().post("/vek/v1/trans/grn", toJson(noteBody(order(poNo), quantities)), token("clerk"));
    // Not fatal: the error body is returned, and idOf() then gives 0 for it.
    EXPECT_EQ(created.status, 201) << created.body;
    return created.json;
}

QJsonObject BackendTest::note(qint64 grnId)
{
    return api().get(notePath(grnId), token("clerk")).json;
}

ApiResponse BackendTest::setStatus(qint64 grnId, int action, const char* user)
{
    return api().patch(notePath(grnId) + "/status", core::note::StatusChange::direct(action).toJson(), token(user));
}

ApiResponse BackendTest::decide(
    qint64 grnId, const char* verdict, const char* user, const QString& comment, std::optional<int> fromStatus)
{
    core::note::StatusChange body;
    // Compares the text, not the pointers. Any verdict other than "approve" is sent as a
    // rejection.
    body.approve = std::string_view(verdict) == "approve";
    body.comment = comment;
    body.fromStatus = fromStatus;
    return api().patch(notePath(grnId) + "/status", body.toJson(), token(user));
}

ApiResponse BackendTest::inspect(qint64 grnId, const char* user)
{
    const QJsonObject master = note(grnId).value(QStringLiteral("master")).toObject();
    const ApiResponse started = api().patch(notePath(grnId) + "/inspection",
        toJson(QJsonObject { { QStringLiteral("po_id"), master[QStringLiteral("po_id")] },
            { QStringLiteral("po_no"), master[QStringLiteral("po_no")] } }),
        token(user));
    if (started.status != 200)
        return started;
    // The save sends back the date_upd of the document it gets, so it is given the answer to the
    // request and not the master read before it.
    return saveInspectionNote(started.json, user);
}

ApiResponse BackendTest::saveInspectionNote(const QJsonObject& document, const char* user)
{
    const QJsonObject master = document.value(QStringLiteral("master")).toObject();
    return api().patch(notePath(idOf(document)),
        toJson(QJsonObject { { QStringLiteral("master"),
            QJsonObject { { QStringLiteral("date_upd"), master[QStringLiteral("date_upd")] },
                { QStringLiteral("inspect_notes"), QStringLiteral("Checked on arrival.") } } } }),
        token(user));
}

// Takes a status from 1 to 7 and creates a new note on each call, receiving 1 on the first line of
// the order.
QJsonObject BackendTest::noteInStatus(int status)
{
    const qint64 id = idOf(createNote(QStringLiteral("PO-2503-001"), { 1 }));
    const auto expectOk = [](const ApiResponse& response) { EXPECT_EQ(response.status, 200) << response.body; };
    if (status >= 2)
        expectOk(setStatus(id, 2, "clerk"));
    if (status >= 3)
        expectOk(inspect(id, "inspector"));
    const char* deciders[] = { "inspector", "reviewer", "approver" };
    // From 3 on, each approval moves the note up by one, with the decider picked by s - 3. Status
    // 5 needs two: the inspector at 3 and the reviewer at 4. Status 7 is reached by a rejection
    // from 3, so its loop does not run at all.
    const int approvedUpTo = status == 7 ? 3 : status;
    for (int s = 3; s < approvedUpTo; ++s)
        expectOk(decide(id, "approve", deciders[s - 3]));
    if (status == 7)
        expectOk(decide(id, "reject", "inspector"));
    // Read again so that callers get the stored state after the last step, with its current
    // date_upd.
    const QJsonObject document = note(id);
    EXPECT_EQ(statusOf(document), status);
    return document;
}

qint64 idOf(const QJsonObject& document)
{
    // Gives 0 when the master or its number is missing, as in an error answer.
    return document.value(QStringLiteral("master")).toObject().value(QStringLiteral("grn_id")).toInteger();
}

int statusOf(const QJsonObject& document)
{
    // A missing status also reads as 0, which matches none of the statuses noteInStatus() is asked
    // for.
    return document.value(QStringLiteral("master")).toObject().value(QStringLiteral("data_status")).toInt();
}
