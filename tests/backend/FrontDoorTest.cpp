// The real backend's front door, started with short deadlines and small pools: busy,
// slow and idle clients never keep a fresh request waiting, a flood of logins leaves the
// other requests alone, the limits set on the command line hold whatever the framing,
// "+" in a query is a space, a JSON string with a raw control character is refused, and
// no logged value can forge a log line or leak what was typed.
#include "tests/backend/OwnBackend.h"
#include "tests/backend/RawConnection.h"
#include "tests/support/PrintTo.h"

#include <QRegularExpression>
#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

const std::string kListPath = "/vek/v1/trans/grn?page_rows=10";

// Shares one backend among the tests of a suite. GoogleTest runs the suite setup once per suite,
// so FrontDoorLimit, a suite of its own, gets another backend with the same options.
class FrontDoorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_backend = new OwnBackend;
        QString error;
        // The values are small so that the tests reach them quickly: two workers, one login
        // thread, deadlines of 1.5 seconds, 64 KiB for a body and 8 KiB for headers. The login
        // failure limits are high instead, to leave room for the many wrong passwords the flood
        // test sends as clerk.
        if (!s_backend->start(DbKind::Sqlite,
                { QStringLiteral("--threads"), QStringLiteral("2"), QStringLiteral("--login-threads"),
                    QStringLiteral("1"), QStringLiteral("--header-timeout-ms"), QStringLiteral("1500"),
                    QStringLiteral("--body-timeout-ms"), QStringLiteral("1500"), QStringLiteral("--idle-timeout-ms"),
                    QStringLiteral("1500"), QStringLiteral("--max-body-kib"), QStringLiteral("64"),
                    QStringLiteral("--max-header-kib"), QStringLiteral("8"),
                    QStringLiteral("--login-failures-per-user"), QStringLiteral("1000"),
                    QStringLiteral("--login-failures-per-address"), QStringLiteral("100000") },
                &error)) {
            // Kept rather than asserted here, so that SetUp() can fail each test with the reason.
            s_failure = error;
        }
    }
    static void TearDownTestSuite()
    {
        // A backend that never started has no exit code worth checking. For the others, a clean
        // exit also shows that the clients of these tests did not keep it from shutting down.
        if (s_failure.isEmpty()) {
            EXPECT_EQ(s_backend->stop(), 0) << s_backend->log().right(3000).toStdString();
        }
        delete s_backend;
        s_backend = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString();
        if (m_clerk.isEmpty())
            m_clerk = s_backend->token(QStringLiteral("clerk"));
        ASSERT_FALSE(m_clerk.isEmpty());
    }

    static OwnBackend& backend() { return *s_backend; }
    int port() const { return s_backend->port(); }
    /// A request on a connection of its own, as a client that just came.
    ApiResponse fresh(const std::string& path) const { return ApiClient(port()).get(path, m_clerk); }

    static inline OwnBackend* s_backend = nullptr;
    static inline QString s_failure;
    static inline QString m_clerk;
};

TEST_F(FrontDoorTest, ManyBusyKeptAliveClientsAreAllServedAndAFreshOneToo)
{
    // Sixteen clients for each of the two workers, so a worker that stayed with one kept-alive
    // connection until it closed would starve the rest.
    constexpr int kClients = 32;
    std::atomic<bool> over { false };
    std::vector<std::atomic<int>> served(kClients);
    std::atomic<int> failures { 0 };
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            const ApiClient client(port());
            while (!over) {
                if (client.get(kListPath, m_clerk).status == 200)
                    ++served[static_cast<std::size_t>(c)];
                else
                    ++failures;
            }
        });
    // Every client gets its turn while all of them keep asking (more clients than workers).
    bool everyoneServed = false;
    // Waits up to about 30 seconds (3000 times 10 ms), but ends as soon as each client has had one
    // good answer.
    for (int i = 0; i < 3000 && !everyoneServed; ++i) {
        everyoneServed = std::all_of(served.begin(), served.end(), [](const auto& n) { return n > 0; });
        std::this_thread::sleep_for(10ms);
    }
    // Sent before the flag is set, while the 32 clients are still asking; afterwards it would
    // prove nothing.
    const ApiResponse answer = fresh(kListPath);
    over = true;
    for (std::thread& client : clients)
        client.join();
    EXPECT_TRUE(everyoneServed) << "some kept-alive client got no answer while the others kept asking";
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(failures, 0);
}

TEST_F(FrontDoorTest, SlowHeadersAndIdleSocketsAreClosedAndHoldUpNoOne)
{
    std::vector<std::unique_ptr<RawConnection>> slow;
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port()));
        // The empty line that ends the headers is left out, so the server has to go on waiting for
        // more. The idle connections send nothing at all.
        ASSERT_TRUE(slow.back()->write("GET /vek/v1/trans/grn HTTP/1.1\r\nHost: x\r\n"));
        idle.push_back(std::make_unique<RawConnection>(port()));
    }
    // With 80 unfinished connections open against two workers, this is answered only if waiting
    // for input does not occupy a worker.
    EXPECT_EQ(fresh(kListPath).status, 200);
    // The pause of 300 ms is far below the deadline of 1500 ms, so a deadline that began anew with
    // each line would never run out. It has to cover the headers as a whole.
    EXPECT_TRUE(TrickleHeadersUntilClosed(slow, 300ms)) << "a header sent a line at a time was not cut off";
    for (auto& connection : idle)
        EXPECT_TRUE(connection->closedByServer());
    EXPECT_EQ(fresh(kListPath).status, 200);
}

TEST_F(FrontDoorTest, AFloodOfLoginsLeavesOtherRequestsAlone)
{
    std::atomic<bool> over { false };
    std::vector<std::thread> guessers;
    for (int g = 0; g < 12; ++g)
        guessers.emplace_back([&] {
            const ApiClient client(port());
            while (!over)
                client.login(QStringLiteral("clerk"), QStringLiteral("a-wrong-guess"));
        });
    // Gives the twelve guessers time to pile up at the single login thread before the other
    // requests are timed against them.
    std::this_thread::sleep_for(300ms);
    ApiResponse answers[3];
    // The answers are collected during the flood and checked only after the guessers are joined.
    for (ApiResponse& answer : answers)
        answer = fresh(kListPath);
    over = true;
    for (std::thread& guesser : guessers)
        guesser.join();
    for (const ApiResponse& answer : answers)
        EXPECT_EQ(answer.status, 200);
}

// A raw request that breaks one limit, and the status it must be refused with.
struct LimitCase {
    const char* name;
    std::string request;
    int status;
};

class FrontDoorLimit : public FrontDoorTest, public ::testing::WithParamInterface<LimitCase> { };

TEST_P(FrontDoorLimit, HoldsWhateverTheFramingAndWithoutAToken)
{
    // None of the requests carries a token, so a 413 or 431 also shows that the limit is applied
    // before the session is asked for.
    RawConnection connection(port());
    // The result is not checked, because the server may refuse and close before it has taken the
    // whole request.
    connection.write(GetParam().request);
    const RawConnection::Answer answer = connection.read();
    EXPECT_EQ(answer.status, GetParam().status) << answer.body;
    EXPECT_EQ(answer.header("Connection"), "close");
    // After a refusal the rest of the request may still be on its way, and on a connection kept
    // open it could be read as the next request.
    EXPECT_TRUE(connection.closedByServer());
}

// Builds a login whose size is declared nowhere in advance. Chunk sizes are hexadecimal, so "4000"
// is 16384 bytes, and eight chunks make 128 KiB, twice the limit; the server can only notice by
// counting as it reads.
std::string chunkedLogin(std::size_t chunks)
{
    std::string request = "POST /auth/v1/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t i = 0; i < chunks; ++i)
        request += "4000\r\n" + std::string(0x4000, ' ') + "\r\n";
    return request + "0\r\n\r\n";
}

// The declared body of 70000 bytes is over the 65536 allowed and is never sent, so the refusal has
// to rest on the header alone. The padding of 9000 bytes is over the 8192 allowed for headers.
INSTANTIATE_TEST_SUITE_P(Cases, FrontDoorLimit,
    ::testing::Values(LimitCase { "ChunkedBodyPastTheLimitToTheLogin", chunkedLogin(8), 413 },
        LimitCase { "DeclaredBodyPastTheLimit",
            "POST /auth/v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 70000\r\n\r\n", 413 },
        LimitCase {
            "NegativeContentLength", "POST /auth/v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", 400 },
        LimitCase { "HeaderPastTheLimit",
            "GET /vek/v1/trans/grn HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(9000, 'p') + "\r\n\r\n", 431 },
        LimitCase { "ManyHeaderLines",
            [] {
                std::string request = "GET /vek/v1/trans/grn HTTP/1.1\r\nHost: x\r\n";
                // Each line is short, at least 13 bytes, but together they exceed 26000, so the
                // limit must hold for the sum and not just for a single line.
                for (int i = 0; i < 2000; ++i)
                    request += "X-Line-" + std::to_string(i) + ": v\r\n";
                return request + "\r\n";
            }(),
            431 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontDoorTest, APlusInAQueryIsASpace)
{
    const auto vendors = [&](const std::string& q) {
        QStringList names;
        // q is appended without encoding, so that each call below chooses how the space or plus is
        // written.
        const ApiResponse answer = fresh("/dru/v1/master/vendors?q=" + q);
        EXPECT_EQ(answer.status, 200) << answer.body;
        for (const QJsonValue row : answer.json[QStringLiteral("data")].toArray())
            names << row[QStringLiteral("partner_name")].toString();
        return names;
    };
    EXPECT_EQ(vendors("Northwind+Steel"), QStringList { QStringLiteral("Northwind Steel Supply") });
    EXPECT_EQ(vendors("Northwind%20Steel"), QStringList { QStringLiteral("Northwind Steel Supply") });
    // Holds only if "+" is turned into a space before the percent signs are decoded; the other way
    // round, %2B would become a space too and find the vendor.
    EXPECT_TRUE(vendors("Northwind%2BSteel").isEmpty()) << "an encoded plus is a plus";
}

TEST_F(FrontDoorTest, AStringWithARawControlCharacterIsNotJson)
{
    // The C++ escapes put the raw bytes into the body, whereas JSON wants them escaped inside a
    // string. The second literal is split because the "e" of "erk" would otherwise be read as a
    // further hex digit of \x01.
    for (const char* body : { "{\"user_name\":\"clerk\nx\",\"password\":\"p\"}",
             "{\"user_name\":\"cl\x01"
             "erk\",\"password\":\"p\"}" }) {
        const ApiResponse answer = ApiClient(port()).post("/auth/v1/login", QByteArray(body), QString());
        EXPECT_EQ(answer.status, 400) << body;
        EXPECT_EQ(answer.errorCode(), QStringLiteral("invalid_json"));
    }
}

TEST_F(FrontDoorTest, NoLoggedValueForgesALineOrShowsWhatWasTyped)
{
    const ApiClient client(port());
    // A line break in the path, and one in a user name at the login.
    client.get("/vek/v1/trans/grn%0AFORGED-PATH%20login%20of%20admin", QString());
    client.get("/vek/v1/trans/grn/%0D%0AFORGED-CR", m_clerk);
    client.post("/auth/v1/login",
        toJson({ { QStringLiteral("user_name"), QStringLiteral("x\nFORGED-NAME login of admin") },
            { QStringLiteral("password"), QStringLiteral("whatever") } }),
        QString());
    // A password typed into the user-name field, and a known user's wrong password.
    client.post("/auth/v1/login",
        toJson({ { QStringLiteral("user_name"), QStringLiteral("Typed-Secret-42") },
            { QStringLiteral("password"), QStringLiteral("x") } }),
        QString());
    // The name of a known user may appear in the log, but the password tried with it may not.
    client.post("/auth/v1/login",
        toJson({ { QStringLiteral("user_name"), QStringLiteral("reviewer") },
            { QStringLiteral("password"), QStringLiteral("not-it") } }),
        QString());
    // Read only after all the requests above have been made, so that one look covers them
    // together.
    const QString log = backend().log();
    for (const QString& line : log.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.startsWith(QLatin1String("FORGED")) || line.startsWith(QLatin1String("\rFORGED")))
            << line.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("FORGED-NAME"))) << "an unknown user name was logged as typed";
    // Also guards the loop above: if the request were not logged at all, no line could start with
    // the forged text and the loop would pass for nothing.
    EXPECT_TRUE(log.contains(QStringLiteral("FORGED-PATH"))) << "the request line names the path as sent";
    EXPECT_FALSE(log.contains(QStringLiteral("Typed-Secret-42")));
    // The refusal is logged without the name, since what was typed there may be a password.
    EXPECT_TRUE(log.contains(QStringLiteral("login refused for an unknown user name")));
    EXPECT_TRUE(log.contains(QStringLiteral("login refused for reviewer")));
    EXPECT_FALSE(log.contains(QStringLiteral("not-it")));
}

} // namespace
