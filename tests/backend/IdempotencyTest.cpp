// A write sent again with the same Idempotency-Key writes nothing new: a create, and an
// edit, status step, inspection or delete whose answer was lost.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QUuid>
#include <functional>

// Every test here goes through the HTTP API alone: it sends a write, sends it again under the same
// key, and then compares the answers and what the API reads back. A replay is told from a second
// write by the Idempotent-Replayed header, and by a count or a note that did not move.
class IdempotencyTest : public BackendTest {
protected:
    // Takes the total from the paging block, not the number of rows returned, so the size of a
    // page cannot hide a note that was created twice. An answer without that field counts as 0.
    int notesOf(const QString& poNo)
    {
        return api()
            .get("/vek/v1/trans/grn?status=0&q=" + encoded(poNo), token("clerk"))
            .json[QStringLiteral("paging")][QStringLiteral("total_rows")]
            .toInt();
    }

    // The key goes into the header as given, with no check here, so the tests can send malformed
    // ones too.
    ApiResponse createWithKey(const QByteArray& body, const std::string& key, const char* user = "clerk")
    {
        return api().post("/vek/v1/trans/grn", body, token(user), { { "Idempotency-Key", key } });
    }

    // A random key for each call keeps an answer stored by one test from being replayed in
    // another.
    static std::string freshKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }
};

TEST_P(IdempotencyTest, ARetryGetsTheFirstAnswerAndCreatesNothing)
{
    const QString poNo = QStringLiteral("PO-2503-001");
    // Serialized once, so that both sends carry the same bytes and differ in nothing.
    const QByteArray body = toJson(noteBody(order(poNo), { 2 }));
    // Only the difference from this count matters, so notes that already exist for the order do no
    // harm.
    const int before = notesOf(poNo);
    const std::string key = freshKey();
    const ApiResponse first = createWithKey(body, key);
    const ApiResponse retry = createWithKey(body, key);
    ASSERT_EQ(first.status, 201) << first.body;
    EXPECT_EQ(retry.status, 201);
    EXPECT_EQ(retry.json, first.json);
    EXPECT_EQ(retry.header("Idempotent-Replayed"), "true");
    EXPECT_EQ(retry.header("Location"), first.header("Location"));
    // Two missing headers would also compare equal above, so the first answer must be seen to
    // carry one.
    EXPECT_FALSE(first.header("Location").empty());
    EXPECT_EQ(notesOf(poNo), before + 1);
}

TEST_P(IdempotencyTest, AKeyReusedForAnotherBodyIsRefused)
{
    const Order cables = order(QStringLiteral("PO-2503-001"));
    const std::string key = freshKey();
    ASSERT_EQ(createWithKey(toJson(noteBody(cables, { 1 })), key).status, 201);
    // Counted after the first create, so its note is included and the refused request must leave
    // the number as it is.
    const int before = notesOf(cables.poNo);
    const ApiResponse other = createWithKey(toJson(noteBody(cables, { 3 })), key);
    EXPECT_EQ(other.status, 422) << other.body;
    EXPECT_EQ(other.errorCode(), QStringLiteral("idempotency_key_reused"));
    EXPECT_EQ(notesOf(cables.poNo), before);
}

TEST_P(IdempotencyTest, AFailedCreateLeavesItsKeyUnused)
{
    const Order cables = order(QStringLiteral("PO-2503-001"));
    QJsonObject broken = noteBody(cables, { 1 });
    QJsonObject master = broken[QStringLiteral("master")].toObject();
    master[QStringLiteral("delv_loc_id")] = 999999;
    // toObject() returned a copy, so the changed master has to be put back for the body to carry
    // the bad location.
    broken[QStringLiteral("master")] = master;
    const std::string key = freshKey();
    EXPECT_EQ(createWithKey(toJson(broken), key).status, 404);
    // Same key, different body: had the failed try claimed the key, this would answer 422 as a
    // reused key does.
    const ApiResponse corrected = createWithKey(toJson(noteBody(cables, { 1 })), key);
    EXPECT_EQ(corrected.status, 201) << corrected.body;
    EXPECT_TRUE(corrected.header("Idempotent-Replayed").empty());
}

TEST_P(IdempotencyTest, KeysBelongToTheirUser)
{
    const Order cables = order(QStringLiteral("PO-2503-001"));
    const QByteArray body = toJson(noteBody(cables, { 1 }));
    const std::string key = freshKey();
    // Both requests match in key and body and differ only in the token, so two different ids show
    // that the user is part of what identifies a key.
    const ApiResponse clerks = createWithKey(body, key, "clerk");
    const ApiResponse admins = createWithKey(body, key, "admin");
    ASSERT_EQ(clerks.status, 201);
    ASSERT_EQ(admins.status, 201);
    EXPECT_NE(idOf(clerks.json), idOf(admins.json));
}

TEST_P(IdempotencyTest, KeysOfTheWrongShapeAreRefused)
{
    const QByteArray body = toJson(noteBody(order(QStringLiteral("PO-2503-001")), { 1 }));
    // One key is too long at 201 characters; the other two are short but hold a space or a tab.
    for (const std::string& key : { std::string(201, 'k'), std::string("with space"), std::string("tab\tin") }) {
        const ApiResponse response = createWithKey(body, key);
        EXPECT_EQ(response.status, 400) << key;
    }
}

// The writes after the create, each as the screen sends it, on a note in the status it
// needs: sent twice under one key the second gets the first answer and changes nothing
// (an edit is not refused as stale, a step not taken twice); the key with another body is
// refused as on a create.
TEST_P(IdempotencyTest, EditsStepsInspectionAndDeleteAnswerARetryWithTheFirstAnswer)
{
    struct Write {
        const char* name;
        // The status the note must be in before the write, not an HTTP status.
        int status;
        const char* user;
        std::string method;
        std::string path; // after the note's own path
        /// The body for the note as it stands; `variant` 1 gives another body.
        std::function<QJsonObject(const QJsonObject& document, int variant)> body;
    };
    // Carries the date_upd read before the write. Once the first edit is saved that value is out
    // of date, so running the edit again would be refused as stale instead of answering 200.
    const auto edit = [](const QJsonObject& document, int variant) {
        const QJsonObject master = document[QStringLiteral("master")].toObject();
        return QJsonObject { { QStringLiteral("master"),
            QJsonObject { { QStringLiteral("date_upd"), master[QStringLiteral("date_upd")] },
                { QStringLiteral("delv_note_no"),
                    variant == 0 ? QStringLiteral("DN-R1") : QStringLiteral("DN-R2") } } } };
    };
    // The variants differ only in the comment. from_status is fixed at 1, so it fits only a note
    // that has not yet taken the step.
    const auto direct = [](const QJsonObject&, int variant) {
        return QJsonObject { { QStringLiteral("auth_action"), 2 }, { QStringLiteral("from_status"), 1 },
            { QStringLiteral("auth_comment"), variant == 0 ? QString() : QStringLiteral("again") } };
    };
    const auto approve = [](const QJsonObject&, int variant) {
        return QJsonObject { { QStringLiteral("approval"), QStringLiteral("approve") },
            { QStringLiteral("from_status"), 4 },
            { QStringLiteral("auth_comment"), variant == 0 ? QStringLiteral("Fine.") : QStringLiteral("Fine!") } };
    };
    // Variant 1 adds the note's own po_no: the body differs although it names the same order.
    const auto inspection = [](const QJsonObject& document, int variant) {
        const QJsonObject master = document[QStringLiteral("master")].toObject();
        QJsonObject body { { QStringLiteral("po_id"), master[QStringLiteral("po_id")] } };
        if (variant == 1)
            body[QStringLiteral("po_no")] = master[QStringLiteral("po_no")];
        return body;
    };
    // The status column has to agree with the from_status in the body: 1 for the release, 4 for
    // the review. The delete's nullptr leaves its function empty, which the loop tests to see
    // whether there is a body.
    const Write writes[] = {
        { "edit", 1, "clerk", "PATCH", "", edit },
        { "release", 1, "clerk", "PATCH", "/status", direct },
        { "review", 4, "reviewer", "PATCH", "/status", approve },
        { "inspection", 2, "inspector", "PATCH", "/inspection", inspection },
        { "delete", 1, "clerk", "DELETE", "", nullptr },
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        // Each write gets a note of its own, so a step or delete in one round cannot spoil the
        // next.
        const QJsonObject before = noteInStatus(write.status);
        const std::string path = notePath(idOf(before)) + write.path;
        const QByteArray body = write.body ? toJson(write.body(before, 0)) : QByteArray();
        const std::string key = freshKey();
        const auto send = [&](const QByteArray& text, const std::string& withKey) {
            return api().send(write.method, path, text, token(write.user), { { "Idempotency-Key", withKey } });
        };
        const ApiResponse first = send(body, key);
        ASSERT_EQ(first.status, 200) << first.body;
        // Taken between the two sends: the first write is meant to change the note, and only a
        // change after this point would come from the retry.
        const QJsonObject after = note(idOf(before));
        const ApiResponse retry = send(body, key);
        EXPECT_EQ(retry.status, 200) << retry.body;
        EXPECT_EQ(retry.json, first.json);
        EXPECT_EQ(retry.header("Idempotent-Replayed"), "true");
        EXPECT_TRUE(first.header("Idempotent-Replayed").empty());
        EXPECT_EQ(note(idOf(before)), after) << "the retry wrote nothing";

        // A delete has no body to differ; another write under its key is another request.
        const QByteArray other = write.body ? toJson(write.body(before, 1)) : QByteArray("{}");
        // For the delete, the key is sent with a status step on the same note. The note is already
        // deleted by then, so a 422 also shows that the reused key is noticed before the missing
        // note.
        const ApiResponse reused = write.body ? send(other, key)
                                              : api().send("PATCH", path + "/status", toJson(direct(before, 0)),
                                                  token(write.user), { { "Idempotency-Key", key } });
        EXPECT_EQ(reused.status, 422) << reused.body;
        EXPECT_EQ(reused.errorCode(), QStringLiteral("idempotency_key_reused"));
        EXPECT_EQ(note(idOf(before)), after);

        // Without a key the same edit again is what it always was: stale, or a step taken.
        if (write.body && write.status == 1 && write.path.empty()) {
            EXPECT_EQ(api().send(write.method, path, body, token(write.user)).errorCode(), QStringLiteral("stale"));
        }
    }
}

TEST_P(IdempotencyTest, ARefusedStepLeavesItsKeyForTheCorrectedOne)
{
    const QJsonObject open = noteInStatus(1);
    const std::string path = notePath(idOf(open)) + "/status";
    const std::string key = freshKey();
    const auto send = [&](const char* user, const QByteArray& body) {
        return api().send("PATCH", path, body, token(user), { { "Idempotency-Key", key } });
    };
    const QByteArray release = R"({"auth_action":2,"from_status":1})";
    // The note is in status 1, so a step claiming to start from 2 conflicts.
    EXPECT_EQ(send("clerk", R"({"auth_action":2,"from_status":2})").status, 409) << "the wrong status";
    // The body differs from the refused one under the same key, so 200 instead of 422 shows that
    // the refusal did not bind the key.
    const ApiResponse taken = send("clerk", release);
    EXPECT_EQ(taken.status, 200) << taken.body;
    EXPECT_TRUE(taken.header("Idempotent-Replayed").empty());
    EXPECT_EQ(statusOf(taken.json), 2);
}

// Runs each test once on SQLite and once on PostgreSQL, so both must keep the same rules for keys.
INSTANTIATE_TEST_SUITE_P(Databases, IdempotencyTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
