// A create sent again with the same Idempotency-Key creates nothing new.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QUuid>

// Sends creates over HTTP with chosen Idempotency-Key headers and compares the answers, and for
// some cases the number of notes before and after. Both helpers go through the public API, so the
// tests see what a client would see. Every test runs once for each database kind and makes its own
// random keys, so no test meets a key used by another.
class IdempotencyTest : public BackendTest {
protected:
    // Reads the total from the paging block, not the length of the returned list, so the count
    // holds even when the notes don't fit on one page.
    int notesOf(const QString& poNo)
    {
        return api()
            .get("/vek/v1/trans/grn?status=0&q=" + encoded(poNo), token("clerk"))
            .json[QStringLiteral("paging")][QStringLiteral("total_rows")]
            .toInt();
    }

    ApiResponse createWithKey(const QByteArray& body, const std::string& key, const char* user = "clerk")
    {
        return api().post("/vek/v1/trans/grn", body, token(user), { { "Idempotency-Key", key } });
    }

    static std::string freshKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }
};

TEST_P(IdempotencyTest, ARetryGetsTheFirstAnswerAndCreatesNothing)
{
    const QString poNo = QStringLiteral("PO-2503-001");
    const QByteArray body = toJson(noteBody(order(poNo), { 2 }));
    const int before = notesOf(poNo);
    const std::string key = freshKey();
    const ApiResponse first = createWithKey(body, key);
    const ApiResponse retry = createWithKey(body, key);
    ASSERT_EQ(first.status, 201) << first.body;
    EXPECT_EQ(retry.status, 201);
    // A second note would carry an id of its own, so equal bodies show that the first answer was
    // given again.
    EXPECT_EQ(retry.json, first.json);
    EXPECT_EQ(retry.header("Idempotent-Replayed"), "true");
    EXPECT_EQ(retry.header("Location"), first.header("Location"));
    EXPECT_FALSE(first.header("Location").empty());
    // Compared with the count taken at the start, so notes already present for this order don't
    // matter.
    EXPECT_EQ(notesOf(poNo), before + 1);
}

TEST_P(IdempotencyTest, AKeyReusedForAnotherBodyIsRefused)
{
    const Order cables = order(QStringLiteral("PO-2503-001"));
    const std::string key = freshKey();
    ASSERT_EQ(createWithKey(toJson(noteBody(cables, { 1 })), key).status, 201);
    // Taken after the first create, so the refused request must leave the count exactly as it is.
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
    // toObject() gives a copy, so the changed object has to be put back into the body below.
    QJsonObject master = broken[QStringLiteral("master")].toObject();
    master[QStringLiteral("delv_loc_id")] = 999999;
    broken[QStringLiteral("master")] = master;
    const std::string key = freshKey();
    EXPECT_EQ(createWithKey(toJson(broken), key).status, 404);
    // The body differs from the failed one under the same key. Had the failure claimed the key,
    // this would be refused with 422 as a reused key.
    const ApiResponse corrected = createWithKey(toJson(noteBody(cables, { 1 })), key);
    EXPECT_EQ(corrected.status, 201) << corrected.body;
    EXPECT_TRUE(corrected.header("Idempotent-Replayed").empty());
}

TEST_P(IdempotencyTest, KeysBelongToTheirUser)
{
    const Order cables = order(QStringLiteral("PO-2503-001"));
    const QByteArray body = toJson(noteBody(cables, { 1 }));
    const std::string key = freshKey();
    const ApiResponse clerks = createWithKey(body, key, "clerk");
    // Same body and same key, only the user differs: keys looked up without their user would
    // return the clerk's note here.
    const ApiResponse admins = createWithKey(body, key, "admin");
    ASSERT_EQ(clerks.status, 201);
    ASSERT_EQ(admins.status, 201);
    EXPECT_NE(idOf(clerks.json), idOf(admins.json));
}

TEST_P(IdempotencyTest, KeysOfTheWrongShapeAreRefused)
{
    const QByteArray body = toJson(noteBody(order(QStringLiteral("PO-2503-001")), { 1 }));
    // One key is too long at 201 characters; the other two are short but contain a space or a tab.
    for (const std::string& key : { std::string(201, 'k'), std::string("with space"), std::string("tab\tin") }) {
        const ApiResponse response = createWithKey(body, key);
        EXPECT_EQ(response.status, 400) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, IdempotencyTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
