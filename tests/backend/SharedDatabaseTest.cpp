// Two backends on one database, as behind a load balancer: whatever one of them was told
// (a login, a logout, a create with its key, a step taken) holds on the other, and work
// sent to both at the same moment comes out as if one backend had done it.
#include "tests/backend/BackendGroup.h"
#include "tests/support/PrintTo.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <thread>

namespace {

// One pair of backends per database kind, started by the first test that needs it and kept until
// the suite ends. Rows, sessions and failed logins therefore outlive the test that made them, so
// tests that count notes use their own delivery note, and whatever would disturb a later test is
// put back.
std::map<DbKind, std::unique_ptr<BackendGroup>> g_groups;

// A random key, so that a create never meets a key that an earlier test left in the shared
// database.
std::string freshKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

/// How long a backend trusts a session it verified without asking the database again; a
/// little more, so the other backend's trust has surely run out.
constexpr auto kPastTheTrust = std::chrono::milliseconds(1100);

// The form the sessions table holds in token_digest: SHA-256 of the token's Latin-1 bytes as 64
// lower-case hex digits. Tests use it both to find a session's row and to plant one, so it has to
// match what the backends compute.
QString digestOf(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

} // namespace

// Gives each test two running backends on the database kind of its parameter. The fixture object
// is new for each test, but the backends behind it are shared through g_groups.
class SharedDatabaseTest : public ::testing::TestWithParam<DbKind> {
protected:
    // What a note needs to know of the order line it receives against. An id still at 0 means that
    // firstLine found no such order or line.
    struct OrderLine {
        qint32 poId = 0;
        qint32 poDetId = 0;
        double qtyLeft = 0;
        double exRate = 1;
    };

    // Runs once, after the tests of both kinds, since both belong to one suite; that is why the
    // groups sit side by side in a map. A backend that does not stop properly is reported here
    // rather than in a test.
    static void TearDownTestSuite()
    {
        for (auto& [kind, group] : g_groups) {
            QString error;
            EXPECT_TRUE(group->stopAll(&error)) << error.toStdString();
        }
        g_groups.clear();
    }

    void SetUp() override
    {
        // A reference to the map's own entry: operator[] adds an empty pointer the first time a
        // kind is asked for, and the assignment below fills it for the tests that follow.
        auto& group = g_groups[GetParam()];
        if (!group) {
            group = std::make_unique<BackendGroup>();
            QString error;
            if (!group->start(GetParam(), 2, &error)) {
                // Drops the group that failed to start, so that the next test tries afresh instead
                // of using it. FAIL then leaves SetUp, and the test's body does not run with
                // m_group still null.
                group.reset();
                FAIL() << error.toStdString();
            }
        }
        m_group = group.get();
    }

    BackendGroup& group() { return *m_group; }
    const ApiClient& on(std::size_t member) { return m_group->api(member); }

    // A failed login is recorded but does not end the test; the caller goes on with an empty
    // token.
    QString login(std::size_t member, const char* user)
    {
        const QString token = on(member).login(QLatin1String(user), DemoBackend::password());
        EXPECT_FALSE(token.isEmpty()) << user;
        return token;
    }

    /// The first line of a demo order with what is left to receive on it.
    OrderLine firstLine(const QString& poNo, const QString& token)
    {
        OrderLine line;
        const ApiResponse browse = on(0).get("/vek/v1/trans/grn/po/browse?q=" + encoded(poNo), token);
        // The browse is a search and may return other orders too, so only the row with exactly
        // this number counts.
        for (const QJsonValue row : browse.json.value(QStringLiteral("data")).toArray())
            if (row[QStringLiteral("po_no")].toString() == poNo) {
                line.poId = row[QStringLiteral("po_id")].toInt();
                line.exRate = row[QStringLiteral("ex_rate")].toDouble();
            }
        const ApiResponse items = on(0).get("/vek/v1/trans/grn/po/items?po_id=" + std::to_string(line.poId), token);
        const QJsonArray rows = items.json.value(QStringLiteral("data")).toArray();
        // Without a line the failure is recorded and the ids and quantity stay 0, so a caller that
        // computes with qtyLeft has to check it first.
        EXPECT_FALSE(rows.isEmpty()) << "no open demo order " << poNo.toStdString();
        if (!rows.isEmpty()) {
            line.poDetId = rows.first()[QStringLiteral("po_det_id")].toInt();
            line.qtyLeft = rows.first()[QStringLiteral("qty")].toDouble();
        }
        return line;
    }

    // The body of a create with a single line, nothing rejected, dated today and at the order's
    // own exchange rate. The tests on PO-2501-001 receive only 0.01 per note: 1 + 1 + 12 notes
    // take 0.14 of it on each database, so they don't use up the order for one another.
    static QByteArray noteBody(const OrderLine& line, double quantity, const QString& deliveryNote)
    {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        return toJson(QJsonObject {
            { QStringLiteral("master"),
                QJsonObject { { QStringLiteral("po_id"), line.poId }, { QStringLiteral("grn_date"), today },
                    { QStringLiteral("delv_note_no"), deliveryNote }, { QStringLiteral("ex_rate"), line.exRate },
                    { QStringLiteral("vat_perc"), 11 } } },
            { QStringLiteral("details"),
                QJsonArray { QJsonObject { { QStringLiteral("po_det_id"), line.poDetId },
                    { QStringLiteral("qty_received"), quantity }, { QStringLiteral("qty_rejected"), 0 } } } },
            { QStringLiteral("auth"), QJsonArray() } });
    }

    /// Runs `send(client, i)` on `perMember` threads for each backend at once, each with its
    /// own connection; the answers in the order of i.
    template <class Send> std::vector<ApiResponse> onBothAtOnce(int perMember, Send send)
    {
        const int count = perMember * static_cast<int>(m_group->size());
        // Sized before the first thread starts: each thread writes only its own element and the
        // vector never moves, so no lock is needed.
        std::vector<ApiResponse> responses(static_cast<std::size_t>(count));
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            // Deals the requests out in turn: with two backends, even i goes to the first and odd
            // i to the second.
            const int port = m_group->port(static_cast<std::size_t>(i) % m_group->size());
            // i and port are copied because the loop moves on while the thread runs. `send` is
            // shared by reference, so it is called from several threads at once and must not
            // change anything without a lock.
            threads.emplace_back([&, i, port] {
                const ApiClient client(port);
                responses[static_cast<std::size_t>(i)] = send(client, i);
            });
        }
        // The threads hold references to `responses` and `send`, so they must have ended before
        // this returns.
        for (std::thread& thread : threads)
            thread.join();
        return responses;
    }

    // Counts in the database itself rather than through a backend's list. The count is only
    // meaningful for a delivery note that no other test uses.
    int notesWithDeliveryNote(const QString& deliveryNote)
    {
        return group()
            .firstRow(QStringLiteral("SELECT COUNT(*) FROM grn WHERE delv_note_no = ?"), { deliveryNote })
            .value(0)
            .toInt();
    }

private:
    // Not owned; g_groups keeps the group alive beyond this test.
    BackendGroup* m_group = nullptr;
};

TEST_P(SharedDatabaseTest, ATokenOfOneBackendIsHonouredByTheOtherUntilASecondAfterALogoutOnEither)
{
    // The token comes from the first backend in both rounds; the logout goes to the issuer in one
    // and to the other backend in the next.
    for (std::size_t loggedOutOn : { 0u, 1u }) {
        const QString token = login(0, "reviewer");
        // Besides checking the token, this makes the second backend verify it, so that it really
        // has a trusted session when the logout comes.
        EXPECT_EQ(on(1).get("/vek/v1/trans/grn", token).status, 200);
        // Only the digest is stored, never the token itself.
        EXPECT_EQ(
            group()
                .firstRow(QStringLiteral("SELECT COUNT(*) FROM sessions WHERE token_digest = ?"), { digestOf(token) })
                .value(0)
                .toInt(),
            1);
        // The same lookup with the raw token finds nothing, which shows that the column does not
        // hold it in plain form.
        EXPECT_EQ(group()
                      .firstRow(QStringLiteral("SELECT COUNT(*) FROM sessions WHERE token_digest = ?"), { token })
                      .value(0)
                      .toInt(),
            0);

        EXPECT_EQ(on(loggedOutOn).post("/auth/v1/logout", QByteArray(), token).status, 200);
        // The backend that handled the logout must refuse at once, without the grace the other one
        // has.
        EXPECT_EQ(on(loggedOutOn).get("/vek/v1/trans/grn", token).status, 401) << "logged out on " << loggedOutOn;
        // The other backend trusted the session it verified for up to a second.
        std::this_thread::sleep_for(kPastTheTrust);
        for (std::size_t member : { 0u, 1u })
            EXPECT_EQ(on(member).get("/vek/v1/trans/grn", token).status, 401)
                << "logged out on " << loggedOutOn << ", asked " << member;
        for (std::size_t member : { 0u, 1u })
            EXPECT_FALSE(group().log(member).contains(token)) << member;
    }
}

TEST_P(SharedDatabaseTest, ARestartLogsNobodyOut)
{
    const QString token = login(1, "clerk");
    // A clean exit, code 0. The token was issued by the other backend, which keeps running; the
    // restarted one can know it only from the database.
    ASSERT_EQ(group().stop(0), 0) << group().log(0).toStdString();
    QString error;
    ASSERT_TRUE(group().restart(0, &error)) << error.toStdString();
    EXPECT_EQ(on(0).get("/vek/v1/trans/grn", token).status, 200);
}

TEST_P(SharedDatabaseTest, ExpiredSessionsAreRefusedAndSweptAtTheNextLogin)
{
    const QString stale = QStringLiteral("a-token-that-expired-an-hour-ago");
    const qint64 anHourAgo = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    // Plants a session that ran for one second and ended an hour ago. It is stored under its
    // digest, as a real one is, so the 401 below comes from its expiry and not from an unknown
    // token.
    group().firstRow(QStringLiteral("INSERT INTO sessions (token_digest, user_id, created_at, expires_at)"
                                    " SELECT ?, user_id, ?, ? FROM users WHERE user_name = 'clerk'"),
        { digestOf(stale), anHourAgo - 1000, anHourAgo });
    for (std::size_t member : { 0u, 1u })
        EXPECT_EQ(on(member).get("/vek/v1/trans/grn", stale).status, 401) << member;
    // The login that does the sweeping is by another user and on one backend only, yet it has to
    // clear the clerk's stale row as well.
    login(1, "approver");
    EXPECT_EQ(group()
                  .firstRow(QStringLiteral("SELECT COUNT(*) FROM sessions WHERE expires_at <= ?"),
                      { QDateTime::currentMSecsSinceEpoch() })
                  .value(0)
                  .toInt(),
        0);
}

TEST_P(SharedDatabaseTest, ADeactivatedUsersTokensStopWorkingOnEveryBackendWithinASecond)
{
    const QString token = login(0, "reviewer");
    // Both backends verify the token first, so each has its own trust that must run out after the
    // change.
    for (std::size_t member : { 0u, 1u })
        EXPECT_EQ(on(member).get("/vek/v1/trans/grn", token).status, 200) << member;
    // Changed directly in the database, so neither backend is told of it.
    group().firstRow(QStringLiteral("UPDATE users SET is_active = FALSE WHERE user_name = 'reviewer'"));
    std::this_thread::sleep_for(kPastTheTrust);
    for (std::size_t member : { 0u, 1u })
        EXPECT_EQ(on(member).get("/vek/v1/trans/grn", token).status, 401) << member;
    // Put back because later tests may log in as the reviewer. The old token then works again at
    // once: deactivation did not delete its session, and the refusal is not remembered.
    group().firstRow(QStringLiteral("UPDATE users SET is_active = TRUE WHERE user_name = 'reviewer'"));
    EXPECT_EQ(on(1).get("/vek/v1/trans/grn", token).status, 200);
}

TEST_P(SharedDatabaseTest, GuessesAreCountedAcrossBothBackends)
{
    const auto attempt = [this](std::size_t member, const QString& password) {
        return on(member).post("/auth/v1/login",
            toJson(
                { { QStringLiteral("user_name"), QStringLiteral("admin") }, { QStringLiteral("password"), password } }),
            QString());
    };
    // The default allows five failures per name; they are spread over both backends.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(attempt(i % 2, QStringLiteral("a-wrong-guess")).status, 401) << i;
    for (std::size_t member : { 0u, 1u }) {
        // Even the right password is refused now. The name stays held back afterwards, which is
        // why this test uses admin, a user no other test here logs in as.
        const ApiResponse heldBack = attempt(member, DemoBackend::password());
        EXPECT_EQ(heldBack.status, 429) << member << heldBack.body;
        EXPECT_EQ(heldBack.errorCode(), QStringLiteral("too_many_attempts"));
        EXPECT_FALSE(heldBack.header("Retry-After").empty());
    }
}

TEST_P(SharedDatabaseTest, ACreateRetriedOnTheOtherBackendIsReplayed)
{
    const QString clerk = login(0, "clerk");
    const QString deliveryNote = QStringLiteral("DN-REPLAY");
    const QByteArray body = noteBody(firstLine(QStringLiteral("PO-2501-001"), clerk), 0.01, deliveryNote);
    const std::string key = freshKey();
    const ApiResponse first = on(0).post("/vek/v1/trans/grn", body, clerk, { { "Idempotency-Key", key } });
    // Same key and same body, sent after the first answer has arrived, so this is a replay and not
    // a race.
    const ApiResponse retry = on(1).post("/vek/v1/trans/grn", body, clerk, { { "Idempotency-Key", key } });
    ASSERT_EQ(first.status, 201) << first.body;
    EXPECT_EQ(retry.status, 201) << retry.body;
    EXPECT_EQ(retry.header("Idempotent-Replayed"), "true");
    EXPECT_EQ(retry.json, first.json);
    EXPECT_EQ(notesWithDeliveryNote(deliveryNote), 1);
}

TEST_P(SharedDatabaseTest, OneKeySentToBothAtOnceMakesOneNote)
{
    const QString clerk = login(0, "clerk");
    const QString deliveryNote = QStringLiteral("DN-RACE-KEY");
    const QByteArray body = noteBody(firstLine(QStringLiteral("PO-2501-001"), clerk), 0.01, deliveryNote);
    const std::string key = freshKey();
    // Eight requests, four to each backend, with one key between them.
    const auto responses = onBothAtOnce(4, [&](const ApiClient& client, int) {
        return client.post("/vek/v1/trans/grn", body, clerk, { { "Idempotency-Key", key } });
    });
    QSet<qint64> notes;
    for (const ApiResponse& response : responses) {
        // A retry that arrives while the first attempt still runs is told to try again.
        if (response.status == 409) {
            EXPECT_EQ(response.errorCode(), QStringLiteral("request_in_progress")) << response.body;
            continue;
        }
        EXPECT_EQ(response.status, 201) << response.body;
        if (response.status == 201)
            notes.insert(idOf(response.json));
    }
    // Also fails if each answer was a 409, since the set would then be empty: at least one request
    // must have got through.
    EXPECT_EQ(notes.size(), 1);
    EXPECT_EQ(notesWithDeliveryNote(deliveryNote), 1);
}

TEST_P(SharedDatabaseTest, CreatesOnBothAtOnceGetUniqueNumbersWithoutGaps)
{
    const QString clerk = login(0, "clerk");
    const QByteArray body
        = noteBody(firstLine(QStringLiteral("PO-2501-001"), clerk), 0.01, QStringLiteral("DN-RACE-NUMBERS"));
    // Twelve creates with the same body but no key, so each is a note of its own.
    const auto responses
        = onBothAtOnce(6, [&](const ApiClient& client, int) { return client.post("/vek/v1/trans/grn", body, clerk); });
    std::vector<int> serials;
    QSet<QString> numbers;
    for (const ApiResponse& response : responses) {
        ASSERT_EQ(response.status, 201) << response.body;
        const QString number = response.json[QStringLiteral("master")][QStringLiteral("grn_no")].toString();
        numbers.insert(number);
        // The digits after the last dash, as a number: a number ending in "-0012" gives 12.
        serials.push_back(number.section(u'-', -1).toInt());
    }
    EXPECT_EQ(numbers.size(), static_cast<qsizetype>(responses.size()));
    std::sort(serials.begin(), serials.end());
    // Twelve notes numbered 5 to 16 give 16 - 5 + 1 = 12. The check needs the uniqueness above as
    // well, because a duplicate can hide a gap: 1, 1, 3 also spans three.
    EXPECT_EQ(serials.back() - serials.front() + 1, static_cast<int>(serials.size())) << "numbers left a gap";
}

TEST_P(SharedDatabaseTest, OverReceiptsOnBothAtOnceAreCaughtOnce)
{
    const QString clerk = login(0, "clerk");
    // An order of its own, since the winning note takes more than half of what is left on the
    // line.
    const OrderLine line = firstLine(QStringLiteral("PO-2502-002"), clerk);
    ASSERT_GT(line.qtyLeft, 0);
    // Each alone fits; both together would receive more than ordered.
    const double share = std::ceil(line.qtyLeft * 0.6 * 100) / 100;
    const QByteArray body = noteBody(line, share, QStringLiteral("DN-RACE-OVER"));
    const auto responses
        = onBothAtOnce(1, [&](const ApiClient& client, int) { return client.post("/vek/v1/trans/grn", body, clerk); });
    // Either backend may win, so the answers are compared without regard to their order.
    std::multiset<int> statuses;
    for (const ApiResponse& response : responses) {
        statuses.insert(response.status);
        if (response.status == 409) {
            EXPECT_EQ(response.errorCode(), QStringLiteral("over_receipt")) << response.body;
        }
    }
    EXPECT_EQ(statuses, (std::multiset<int> { 201, 409 }));
}

TEST_P(SharedDatabaseTest, OneStepTakenOnBothAtOnceIsTakenOnce)
{
    const QString clerk = login(0, "clerk");
    const QString inspector = login(1, "inspector");
    const ApiResponse created = on(0).post("/vek/v1/trans/grn",
        noteBody(firstLine(QStringLiteral("PO-2503-001"), clerk), 0.01, QStringLiteral("DN-RACE-STEP")), clerk);
    ASSERT_EQ(created.status, 201) << created.body;
    // The note is walked to the step before the contested one, with the requests spread over both
    // backends: created and moved on by the clerk, then opened for inspection and saved by the
    // inspector.
    const std::string path = "/vek/v1/trans/grn/" + std::to_string(idOf(created.json));
    ASSERT_EQ(on(0).patch(path + "/status", R"({"auth_action":2})", clerk).status, 200);
    const ApiResponse inspecting = on(1).patch(path + "/inspection",
        toJson(QJsonObject {
            { QStringLiteral("po_id"), created.json[QStringLiteral("master")][QStringLiteral("po_id")] } }),
        inspector);
    ASSERT_EQ(inspecting.status, 200) << inspecting.body;
    // Inspection Complete needs the inspection saved first.
    ASSERT_EQ(on(0)
                  .patch(path,
                      toJson(QJsonObject { { QStringLiteral("master"),
                          QJsonObject { { QStringLiteral("date_upd"),
                                            inspecting.json[QStringLiteral("master")][QStringLiteral("date_upd")] },
                              { QStringLiteral("inspect_notes"), QStringLiteral("Checked.") } } } }),
                      inspector)
                  .status,
        200);

    // Both requests name status 3 as the one they start from. The first moves the note to 4, so
    // the other no longer finds it at 3 and gets a 409.
    const auto responses = onBothAtOnce(1, [&](const ApiClient& client, int) {
        return client.patch(path + "/status", R"({"approval":"approve","from_status":3,"auth_comment":""})", inspector);
    });
    std::multiset<int> statuses;
    for (const ApiResponse& response : responses)
        statuses.insert(response.status);
    EXPECT_EQ(statuses, (std::multiset<int> { 200, 409 }));
    // 4 and not further: the second approval was not applied on top of the first.
    EXPECT_EQ(statusOf(on(0).get(path, clerk).json), 4);
}

TEST_P(SharedDatabaseTest, HealthAndReadinessNeedNoTokenAndTellNothingElse)
{
    for (std::size_t member : { 0u, 1u }) {
        const ApiResponse health = on(member).get("/health", QString());
        EXPECT_EQ(health.status, 200);
        // Compares the whole object, so one extra field in the answer would fail the test.
        EXPECT_EQ(health.json, (QJsonObject { { QStringLiteral("status"), QStringLiteral("up") } }));
        const ApiResponse ready = on(member).get("/ready", QString());
        EXPECT_EQ(ready.status, 200);
        EXPECT_EQ(ready.json, (QJsonObject { { QStringLiteral("status"), QStringLiteral("ready") } }));
    }

    // A newer backend has moved the schema on: the older ones step out of the balance.
    group().firstRow(
        QStringLiteral("INSERT INTO schema_migrations (version, name, applied_at) VALUES (999999, 'later', ?)"),
        { QStringLiteral("2030-01-01T00:00:00") });
    for (std::size_t member : { 0u, 1u }) {
        const ApiResponse ready = on(member).get("/ready", QString());
        EXPECT_EQ(ready.status, 503);
        EXPECT_EQ(ready.errorCode(), QStringLiteral("not_ready"));
        // The caller learns only that the backend is not ready; the schema version behind it is
        // not mentioned.
        EXPECT_EQ(
            ready.json[QStringLiteral("error")][QStringLiteral("message")].toString(), QStringLiteral("Not ready."));
        // Health stays up while readiness fails: the process is running and only should not be
        // sent work.
        EXPECT_EQ(on(member).get("/health", QString()).status, 200);
    }
    // The row has to go, since the shared database is used by other tests. Readiness returns
    // without a restart, so it is not decided once at startup.
    group().firstRow(QStringLiteral("DELETE FROM schema_migrations WHERE version = 999999"));
    EXPECT_EQ(on(0).get("/ready", QString()).status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Databases, SharedDatabaseTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
