// A NUL character in any text, query or body, is refused with 400 naming the member
// before it reaches the database (PostgreSQL cannot store one, and SQLite's search would
// fail on it), and nothing is written.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QJsonDocument>

namespace {

// The NUL sits between two letters, so a check that looked only at the ends of the text, or
// stopped at the NUL, would miss it.
const QString kNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class NulTextTest : public BackendTest {
protected:
    // The checks are EXPECTs, so one wrong answer is reported and the caller's remaining cases
    // still run. The member is given as the full path the error uses, such as details[0].prod_no.
    void expectRefused(const ApiResponse& response, const QString& member)
    {
        EXPECT_EQ(response.status, 400) << response.body;
        EXPECT_EQ(response.errorCode(), QStringLiteral("invalid_fields")) << response.body;
        EXPECT_TRUE(response.errorFields().contains(member)) << member.toStdString() << ": " << response.body;
    }
};

TEST_P(NulTextTest, AQueryTextHoldingANulIsRefused)
{
    // The NUL is written as %00, which keeps these C strings whole; it comes at the end, alone and
    // in the middle of a value.
    const struct {
        const char* target;
        const char* member;
    } cases[] = {
        { "/vek/v1/trans/grn?q=GRN%00", "q" },
        { "/vek/v1/trans/grn?q=%00", "q" },
        { "/lirk/v1/lookup/data-status?key=grn%00status", "key" },
        { "/vek/v1/trans/grn/po/browse?q=PO%00", "q" },
        { "/vek/v1/trans/grn/status/list?q=a%00b", "q" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        expectRefused(api().get(c.target, token("clerk")), QString::fromLatin1(c.member));
    }
    // The backend's workers are unharmed: the next search is served.
    EXPECT_EQ(api().get("/vek/v1/trans/grn?q=GRN", token("clerk")).status, 200);
}

TEST_P(NulTextTest, ABodyTextHoldingANulIsRefusedAndNothingIsStored)
{
    // Nobody is logged in yet, so the token is empty. Without its NUL the name would be that of a
    // real user.
    expectRefused(api().post("/auth/v1/login",
                      json({ { QStringLiteral("user_name"), QStringLiteral("clerk") + QChar(0) },
                          { QStringLiteral("password"), DemoBackend::password() } }),
                      QString()),
        QStringLiteral("user_name"));

    // The rows are counted before and after the two refused creates, so a note stored in spite of
    // a 400 would show.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM grn");
    const qint64 before = firstRow(count).value(0).toLongLong();
    const Order pipes = order(QStringLiteral("PO-2502-001"));
    {
        QJsonObject body = noteBody(pipes, { 1 });
        // toObject() returns a copy, so the changed master has to be put back into the body.
        QJsonObject master = body[QStringLiteral("master")].toObject();
        master[QStringLiteral("notes")] = kNul;
        body[QStringLiteral("master")] = master;
        expectRefused(api().post("/vek/v1/trans/grn", json(body), token("clerk")), QStringLiteral("master.notes"));
    }
    {
        QJsonObject body = noteBody(pipes, { 1 });
        // The line is two levels down: both the line and the array are copies, and each is written
        // back in turn.
        QJsonArray details = body[QStringLiteral("details")].toArray();
        QJsonObject line = details[0].toObject();
        line[QStringLiteral("prod_no")] = kNul;
        details[0] = line;
        body[QStringLiteral("details")] = details;
        expectRefused(
            api().post("/vek/v1/trans/grn", json(body), token("clerk")), QStringLiteral("details[0].prod_no"));
    }
    EXPECT_EQ(firstRow(count).value(0).toLongLong(), before);
}

// Each TEST_P above runs once per database, as both must refuse the text in the same way.
INSTANTIATE_TEST_SUITE_P(Databases, NulTextTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
