// The backend killed (kill -9) in the middle of creates, then started again: a create
// retried with its Idempotency-Key either gets the first answer back or is made now, so
// every acknowledged note is there whole and no note exists twice.
#include "tests/backend/OwnBackend.h"
#include "tests/support/PrintTo.h"

#include <QUuid>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// One create as it was sent, kept so that the retry can repeat the same key and body.
// acknowledgedId stays 0 when no 201 came back, which leaves open whether the note was stored.
struct Attempt {
    std::string key;
    QByteArray body;
    QString marker;
    qint64 acknowledgedId = 0;
};

class CrashTest : public BackendTest { };

TEST_P(CrashTest, AKilledBackendLosesNoAcknowledgedNoteAndARetryMakesNoSecond)
{
    OwnBackend backend;
    QString error;
    ASSERT_TRUE(backend.start(GetParam(), { QStringLiteral("--threads"), QStringLiteral("4") }, &error))
        << error.toStdString();
    const Order cables = order(QStringLiteral("PO-2503-001"));
    std::vector<Attempt> attempts;
    std::mutex mutex;

    for (int round = 0; round < 3; ++round) {
        const QString clerk = backend.token(QStringLiteral("clerk"));
        ASSERT_FALSE(clerk.isEmpty());
        std::atomic<bool> over { false };
        std::vector<std::thread> clerks;
        for (int c = 0; c < 4; ++c)
            clerks.emplace_back([&, c] {
                const ApiClient client(backend.port());
                for (int i = 0; !over; ++i) {
                    Attempt attempt;
                    attempt.key = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
                    // Unique over all rounds, clerks and creates, so that a note can be traced to
                    // its attempt: round 1, clerk 2, create 5 gives "K1-2-5".
                    attempt.marker = QStringLiteral("K%1-%2-%3").arg(round).arg(c).arg(i);
                    QJsonObject body = noteBody(cables, { 0.001 });
                    QJsonObject master = body[QStringLiteral("master")].toObject();
                    master[QStringLiteral("delv_note_no")] = attempt.marker;
                    body[QStringLiteral("master")] = master;
                    attempt.body = toJson(body);
                    const ApiResponse answer
                        = client.post("/vek/v1/trans/grn", attempt.body, clerk, { { "Idempotency-Key", attempt.key } });
                    if (answer.status == 201)
                        attempt.acknowledgedId = idOf(answer.json);
                    // The four clerks share the list. The lock is taken only after the answer, so
                    // the requests themselves still overlap.
                    const std::lock_guard lock(mutex);
                    attempts.push_back(attempt);
                    // The attempt is recorded before this return, because a create whose answer
                    // was lost is the very case the retries have to settle.
                    if (answer.status == 0)
                        return; // the backend is gone
                }
            });
        // The kill comes after 400, 550 and 700 ms in the three rounds, so it does not hit at the
        // same moment each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(400 + 150 * round));
        // The kill comes before the flag is set, so that the clerks are still sending when the
        // process dies.
        backend.kill();
        over = true;
        for (std::thread& thread : clerks)
            thread.join();
        ASSERT_TRUE(backend.restart(&error)) << error.toStdString();
    }

    // Every create is retried as a client would after a lost answer.
    const QString clerk = backend.token(QStringLiteral("clerk"));
    int acknowledged = 0;
    for (const Attempt& attempt : attempts) {
        const ApiResponse retry
            = backend.api().post("/vek/v1/trans/grn", attempt.body, clerk, { { "Idempotency-Key", attempt.key } });
        ASSERT_EQ(retry.status, 201) << attempt.marker.toStdString() << ": " << retry.body;
        const qint64 id = idOf(retry.json);
        // Without an acknowledgement the retry may replay a stored note or make it now, and both
        // are right. With one, it has to return the same id and be marked as replayed.
        if (attempt.acknowledgedId != 0) {
            ++acknowledged;
            EXPECT_EQ(id, attempt.acknowledgedId) << "the retry of an acknowledged create made another note";
            EXPECT_EQ(retry.header("Idempotent-Replayed"), "true");
        }
        const ApiResponse stored = backend.api().get(notePath(id), clerk);
        ASSERT_EQ(stored.status, 200);
        EXPECT_EQ(stored.json[QStringLiteral("master")][QStringLiteral("delv_note_no")].toString(), attempt.marker);
        EXPECT_EQ(stored.json[QStringLiteral("details")].toArray().size(), 1) << "a note without its line";
        // Counted in the database itself, since the id in the answer would not reveal a second
        // note with the same marker.
        const QVariantList count = ScratchDatabase::firstRow(
            backend.url(), QStringLiteral("SELECT COUNT(*) FROM grn WHERE delv_note_no = ?"), { attempt.marker });
        ASSERT_FALSE(count.isEmpty());
        EXPECT_EQ(count[0].toInt(), 1) << attempt.marker.toStdString() << " exists more than once";
    }
    // Without this the test would pass even if each kill came before the first 201, with no
    // acknowledged note put to the test.
    EXPECT_GT(acknowledged, 0) << "no create was acknowledged before the kills";
    EXPECT_EQ(backend.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, CrashTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
