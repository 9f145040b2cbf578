// Clerks working at the same moment: every create gets its own number, and of two
// identical steps on one note only one is taken.
#include "tests/backend/BackendFixture.h"
#include "tests/support/PrintTo.h"

#include <QSet>
#include <thread>

class ConcurrencyTest : public BackendTest {
protected:
    /// Runs `send` on `count` threads at once, each with its own connection.
    template <class Send> std::vector<ApiResponse> atOnce(int count, Send send)
    {
        std::vector<ApiResponse> responses(static_cast<std::size_t>(count));
        std::vector<std::thread> threads;
        const int port = api().port();
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                const ApiClient client(port);
                responses[static_cast<std::size_t>(i)] = send(client);
            });
        for (std::thread& thread : threads)
            thread.join();
        return responses;
    }
};

TEST_P(ConcurrencyTest, CreatesAtTheSameMomentGetDistinctNumbers)
{
    const QByteArray body = toJson(noteBody(order(QStringLiteral("PO-2501-001")), { 1 }));
    const QString clerk = token("clerk");
    const auto responses
        = atOnce(8, [&](const ApiClient& client) { return client.post("/vek/v1/trans/grn", body, clerk); });
    QSet<QString> numbers;
    for (const ApiResponse& response : responses) {
        EXPECT_EQ(response.status, 201) << response.body;
        numbers.insert(response.json[QStringLiteral("master")][QStringLiteral("grn_no")].toString());
    }
    EXPECT_EQ(numbers.size(), 8);
}

TEST_P(ConcurrencyTest, OfTwoIdenticalStepsOnlyOneIsTaken)
{
    const QJsonObject inInspection = noteInStatus(3);
    const QString inspector = token("inspector");
    const std::string path = notePath(idOf(inInspection)) + "/status";
    const auto responses = atOnce(2, [&](const ApiClient& client) {
        return client.patch(path, R"({"approval":"approve","auth_comment":""})", inspector);
    });
    int taken = 0;
    for (const ApiResponse& response : responses) {
        // The later one finds the note moved on: either the move is no longer open (409)
        // or the next step is someone else's (403).
        if (response.status == 200)
            ++taken;
        else
            EXPECT_TRUE(response.status == 409 || response.status == 403) << response.body;
    }
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(statusOf(note(idOf(inInspection))), 4);
}

TEST_P(ConcurrencyTest, TwoApprovalsNamingTheirStatusTakeOneStepEvenForAnAdministrator)
{
    // An administrator may take the next step too, so only the named status tells a
    // doubled press from a meant second step.
    const QJsonObject inInspection = noteInStatus(3);
    const QString admin = token("admin");
    const std::string path = notePath(idOf(inInspection)) + "/status";
    const auto responses = atOnce(2, [&](const ApiClient& client) {
        return client.patch(path, R"({"approval":"approve","auth_comment":"","from_status":3})", admin);
    });
    int taken = 0;
    for (const ApiResponse& response : responses) {
        if (response.status == 200)
            ++taken;
        else
            EXPECT_EQ(response.status, 409) << response.body;
    }
    EXPECT_EQ(taken, 1);
    const QJsonObject after = note(idOf(inInspection));
    EXPECT_EQ(statusOf(after), 4);
    const QJsonArray chain = after[QStringLiteral("auth")].toArray();
    int signedRows = 0;
    for (const QJsonValue& row : chain)
        signedRows += row[QStringLiteral("auth_status")].toInt() != 0 ? 1 : 0;
    EXPECT_EQ(signedRows, 1) << "nothing written twice";

    // The same press again a moment later is refused as well.
    EXPECT_EQ(api().patch(path, R"({"approval":"approve","auth_comment":"","from_status":3})", admin).status, 409);
    EXPECT_EQ(statusOf(note(idOf(inInspection))), 4);
}

INSTANTIATE_TEST_SUITE_P(Databases, ConcurrencyTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);
