// The HTTP front in-process, with routes of the test's own, over real HTTP on 127.0.0.1:
// every limit answers its status at once and closes, deadlines close slow and idle
// connections (a stalled body with its 408 first), a full queue answers 503 but lets in a
// caller with nothing waiting, the login's workers are apart from the others, a
// slow token lookup holds no network thread,
// connections are limited per address, a stop lets running requests finish, and an answer
// larger than the socket takes arrives whole.
#include "backend/http/HttpServer.h"

#include "backend/http/ApiError.h"
#include "tests/backend/RawConnection.h"

#include <QJsonObject>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <thread>

using namespace backend;
using namespace std::chrono_literals;

namespace {

const std::string kToken = "Authorization: Bearer good\r\n";
/// More than the sockets of a connection hold, so a worker cannot send it at once.
constexpr qsizetype kLargeText = 24 * 1024 * 1024;

// `extra` replaces the token line, so a case that needs both passes kToken plus its own lines.
// Each line in it must end in CRLF, because the blank line that ends the headers follows directly.
std::string get(const std::string& path, const std::string& extra = kToken)
{
    return "GET " + path + " HTTP/1.1\r\nHost: test\r\n" + extra + "\r\n";
}

// A handler that waits until the test lets it go.
class Gate {
public:
    void open() { m_open.set_value(); }
    void pass()
    {
        // Counted before the wait and never taken back, so waiting() gives all arrivals so far,
        // including those the gate has already let through.
        ++m_waiting;
        m_opened.wait();
    }
    int waiting() const { return m_waiting; }

private:
    std::promise<void> m_open;
    // Initialised from m_open, so it must stay declared after it. It is shared because several
    // server threads may wait for the same opening.
    std::shared_future<void> m_opened { m_open.get_future().share() };
    std::atomic<int> m_waiting { 0 };
};

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HttpServer::Settings settings;
        settings.threads = 1;
        settings.queueLimit = 1;
        settings.loginThreads = 1;
        settings.loginQueueLimit = 1;
        settings.maxBodyBytes = 1024;
        settings.maxHeaderBytes = 2048;
        settings.headerTimeout = 1000ms;
        settings.bodyReadTimeout = 1000ms;
        settings.idleTimeout = 1000ms;
        settings.maxConnectionsPerAddress = 20;
        m_server = std::make_unique<HttpServer>(
            [this](const QString& token) {
                if (token == QLatin1String("slow"))
                    m_gate.pass();
                if (token == QLatin1String("other"))
                    return std::optional<Session>(Session { 2, "other", {}, false, {} });
                return token == QLatin1String("good") || token == QLatin1String("slow")
                    ? std::optional<Session>(Session { 1, "tester", {}, false, {} })
                    : std::nullopt;
            },
            settings);
        m_server->get("/fast", [](const ApiRequest&) { return Reply::json({ { "ok", true } }); });
        m_server->getOpenInline("/live", [](const ApiRequest&) { return Reply::json({ { "up", true } }); });
        m_server->get("/hold", [this](const ApiRequest&) {
            m_gate.pass();
            return Reply::json({ { "held", true } });
        });
        m_server->get("/large",
            [](const ApiRequest&) { return Reply::jsonText("{\"text\":\"" + QByteArray(kLargeText, 'x') + "\"}"); });
        m_server->post("/echo", [](const ApiRequest& request) {
            return Reply::json({ { "size", static_cast<int>(request.body().size()) } });
        });
        m_server->postOpen("/open-hold", [this](const ApiRequest&) {
            m_gate.pass();
            return Reply::json({ { "held", true } });
        });
        m_port = m_server->bind(QStringLiteral("127.0.0.1"), 0);
        ASSERT_GT(m_port, 0);
        m_serving = std::thread([this] { m_server->run(); });
    }
    void TearDown() override
    {
        openGate();
        m_server->stop();
        m_serving.join();
    }

    void openGate()
    {
        // A promise can be set only once and throws the second time. Most tests that hold a
        // handler open the gate themselves, and TearDown then calls this again.
        if (!m_gateOpen) {
            m_gateOpen = true;
            m_gate.open();
        }
    }
    /// Waits (bounded) until `count` handlers wait at the gate.
    bool gateReached(int count)
    {
        // 2000 rounds of 5 ms bound the wait at about 10 seconds, so a handler that never arrives
        // fails the test instead of hanging it.
        for (int i = 0; i < 2000 && m_gate.waiting() < count; ++i)
            std::this_thread::sleep_for(5ms);
        return m_gate.waiting() >= count;
    }

    int m_port = 0;
    // Declared before m_server, so it is destroyed after it: the routes and the token lookup reach
    // the gate through `this`.
    Gate m_gate;
    bool m_gateOpen = false;
    std::unique_ptr<HttpServer> m_server;
    std::thread m_serving;
};

// `closes` chooses the second half of the check: either the answer announces the close and the
// server carries it out, or the same connection must serve one more request.
struct RefusedCase {
    const char* name;
    std::string request;
    int status;
    bool closes;
};

class HttpServerRefusal : public HttpServerTest, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(HttpServerRefusal, AnswersAtOnceAndClosesAfterAnError)
{
    RawConnection connection(m_port);
    ASSERT_TRUE(connection.write(GetParam().request));
    const RawConnection::Answer answer = connection.read();
    EXPECT_EQ(answer.status, GetParam().status) << answer.body;
    if (GetParam().closes) {
        EXPECT_EQ(answer.header("Connection"), "close");
        EXPECT_TRUE(connection.closedByServer());
    } else {
        ASSERT_TRUE(connection.write(get("/fast")));
        EXPECT_EQ(connection.read().status, 200) << "the connection serves on";
    }
    if (answer.status >= 400) {
        EXPECT_NE(answer.body.find("\"error\""), std::string::npos) << answer.body;
    }
}

// Chunk sizes go out in hexadecimal, so 600 becomes the line "258". A size of 0 in the list would
// end the body early, since a zero chunk is the terminator.
std::string chunked(const std::string& path, const std::vector<std::size_t>& sizes)
{
    std::string request
        = "POST " + path + " HTTP/1.1\r\nHost: test\r\n" + kToken + "Transfer-Encoding: chunked\r\n\r\n";
    for (std::size_t size : sizes) {
        char line[32];
        std::snprintf(line, sizeof line, "%zx\r\n", size);
        request += line + std::string(size, 'x') + "\r\n";
    }
    return request + "0\r\n\r\n";
}

// The two 600-byte chunks are each under the 1024-byte limit and pass it only together, at 1200.
// The 5000-byte case sends no body at all, so its 413 must rest on the declared length. The two
// unknown paths differ in one thing: with a body the connection closes, without one it stays
// usable.
INSTANTIATE_TEST_SUITE_P(Cases, HttpServerRefusal,
    ::testing::Values(RefusedCase { "HeaderOverTheLimit",
                          get("/fast", kToken + "X-Big: " + std::string(4000, 'a') + "\r\n"), 431, true },
        RefusedCase { "NegativeContentLength",
            "POST /echo HTTP/1.1\r\nHost: test\r\n" + kToken + "Content-Length: -1\r\n\r\n", 400, true },
        RefusedCase { "DeclaredBodyOverTheLimit",
            "POST /echo HTTP/1.1\r\nHost: test\r\n" + kToken + "Content-Length: 5000\r\n\r\n", 413, true },
        RefusedCase { "ChunkedBodyOverTheLimit", chunked("/echo", { 600, 600 }), 413, true },
        RefusedCase { "MalformedRequestLine", "NOT HTTP AT ALL\r\n\r\n", 400, true },
        RefusedCase {
            "NoTokenWithABody", "POST /echo HTTP/1.1\r\nHost: test\r\nContent-Length: 3\r\n\r\nabc", 401, true },
        RefusedCase { "UnknownPathWithABody",
            "POST /nowhere HTTP/1.1\r\nHost: test\r\n" + kToken + "Content-Length: 3\r\n\r\nabc", 404, true },
        RefusedCase { "ClientAsksToClose", get("/fast", kToken + "Connection: close\r\n"), 200, true },
        RefusedCase { "ChunkedBodyWithinTheLimit", chunked("/echo", { 10, 10 }), 200, false },
        RefusedCase { "UnknownPathWithoutABody", get("/nowhere"), 404, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpServerTest, AChunkedBodyIsRefusedAsSoonAsItPassesTheLimitNotAtItsEnd)
{
    RawConnection connection(m_port);
    // Hexadecimal 400 is 1024, exactly the limit, so the first chunk is still allowed and the
    // single byte after it makes 1025.
    ASSERT_TRUE(connection.write("POST /echo HTTP/1.1\r\nHost: test\r\n" + kToken
        + "Transfer-Encoding: chunked\r\n\r\n400\r\n" + std::string(1024, 'x') + "\r\n1\r\nx\r\n"));
    // The body has not ended: no last chunk was sent.
    const RawConnection::Answer answer = connection.read();
    EXPECT_EQ(answer.status, 413);
    EXPECT_NE(answer.body.find("payload_too_large"), std::string::npos);
}

TEST_F(HttpServerTest, ABodyThatWillBeRefusedGetsNoContinue)
{
    struct Case {
        std::string headers;
        int status;
    };
    for (const Case& c :
        { Case { kToken + "Content-Length: 5000\r\n", 413 }, Case { "Content-Length: 10\r\n", 401 } }) {
        RawConnection connection(m_port);
        ASSERT_TRUE(
            connection.write("POST /echo HTTP/1.1\r\nHost: test\r\nExpect: 100-continue\r\n" + c.headers + "\r\n"));
        // This is the first answer on the connection: a server that invited the body before
        // checking would show up here as status 100.
        const RawConnection::Answer answer = connection.read();
        EXPECT_EQ(answer.status, c.status) << c.headers;
        EXPECT_TRUE(connection.closedByServer());
    }
    RawConnection accepted(m_port);
    ASSERT_TRUE(accepted.write(
        "POST /echo HTTP/1.1\r\nHost: test\r\nExpect: 100-continue\r\n" + kToken + "Content-Length: 10\r\n\r\n"));
    EXPECT_EQ(accepted.read().status, 100);
    ASSERT_TRUE(accepted.write("0123456789"));
    const RawConnection::Answer answer = accepted.read();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"size":10})");
}

TEST_F(HttpServerTest, SlowHeadersAndSilentConnectionsAreClosedWhileOthersAreServed)
{
    std::vector<std::unique_ptr<RawConnection>> slow;
    std::vector<std::unique_ptr<RawConnection>> silent;
    // Eight of each kind plus the fresh one make 17 connections, below the 20 allowed per address,
    // so none is turned away for that reason.
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawConnection>(m_port));
        ASSERT_TRUE(slow.back()->write("GET /fast HTTP/1.1\r\nHost: test\r\n"));
        silent.push_back(std::make_unique<RawConnection>(m_port));
    }
    RawConnection fresh(m_port);
    ASSERT_TRUE(fresh.write(get("/fast")));
    EXPECT_EQ(fresh.read().status, 200);
    // One more header line each now and then: the header's deadline holds all the same.
    EXPECT_TRUE(TrickleHeadersUntilClosed(slow, 50ms)) << "a header sent a line at a time outlived its deadline";
    for (auto& connection : silent)
        EXPECT_TRUE(connection->closedByServer());
}

TEST_F(HttpServerTest, AKeptAliveConnectionIsClosedWhenIdleAndAPartBodyWhenItStalls)
{
    RawConnection idle(m_port);
    ASSERT_TRUE(idle.write(get("/fast")));
    ASSERT_EQ(idle.read().status, 200);
    EXPECT_TRUE(idle.closedByServer());

    // A body that stops halfway is told why before the connection goes.
    RawConnection stalled(m_port);
    ASSERT_TRUE(
        stalled.write("POST /echo HTTP/1.1\r\nHost: test\r\n" + kToken + "Content-Length: 100\r\n\r\nonly ten.."));
    const RawConnection::Answer timedOut = stalled.read();
    EXPECT_EQ(timedOut.status, 408);
    EXPECT_EQ(timedOut.header("Connection"), "close");
    EXPECT_NE(timedOut.body.find("request_timeout"), std::string::npos) << timedOut.body;
    EXPECT_TRUE(stalled.closedByServer());
}

TEST_F(HttpServerTest, AFullQueueAnswers503WithRetryAfter)
{
    RawConnection holder(m_port);
    ASSERT_TRUE(holder.write(get("/hold")));
    // The holder must be in its handler before the others are sent; otherwise it could itself be
    // the request in the queue, or the refused one.
    ASSERT_TRUE(gateReached(1));
    // The one worker is held: of two more requests one waits in the queue, the other is refused.
    RawConnection first(m_port);
    RawConnection second(m_port);
    ASSERT_TRUE(first.write(get("/fast")));
    ASSERT_TRUE(second.write(get("/fast")));
    RawConnection* refused = nullptr;
    RawConnection* waiting = nullptr;
    // Either request may reach the queue first, so the test doesn't assume which. The queued one
    // can't be answered while the gate is shut, so the connection that shows bytes or a close is
    // the refused one. The search gives up after about 2 seconds.
    for (int i = 0; i < 400 && !refused; ++i) {
        for (RawConnection* c : { &first, &second })
            if (!c->pending().empty() || c->closedAlready()) {
                refused = c;
                waiting = c == &first ? &second : &first;
            }
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_NE(refused, nullptr) << "neither request was refused";
    const RawConnection::Answer busy = refused->read();
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.header("Retry-After"), "1");
    EXPECT_EQ(busy.header("Connection"), "close");
    EXPECT_NE(busy.body.find("server_busy"), std::string::npos);
    openGate();
    EXPECT_EQ(holder.read().status, 200);
    EXPECT_EQ(waiting->read().status, 200);
}

// One caller fills the queue (of one place) behind his running request; another caller,
// with nothing waiting, still gets in: the busy caller's newest waiting request gives up
// its place and is answered 503.
TEST_F(HttpServerTest, ACallerWithNothingWaitingIsAdmittedWhenAnotherFilledTheQueue)
{
    RawConnection holder(m_port);
    ASSERT_TRUE(holder.write(get("/hold")));
    ASSERT_TRUE(gateReached(1));
    RawConnection queued(m_port);
    ASSERT_TRUE(queued.write(get("/fast")));
    // Time for its token lookup, so it is in the queue before the next one comes.
    std::this_thread::sleep_for(300ms);
    RawConnection refused(m_port);
    ASSERT_TRUE(refused.write(get("/fast")));
    EXPECT_EQ(refused.read().status, 503) << "the caller holds his share of the queue";

    RawConnection other(m_port);
    ASSERT_TRUE(other.write(get("/fast", "Authorization: Bearer other\r\n")));
    const RawConnection::Answer gaveWay = queued.read();
    EXPECT_EQ(gaveWay.status, 503);
    EXPECT_NE(gaveWay.body.find("server_busy"), std::string::npos);
    openGate();
    EXPECT_EQ(holder.read().status, 200);
    EXPECT_EQ(other.read().status, 200) << "the caller with nothing waiting was served";
}

TEST_F(HttpServerTest, TheLoginsWorkersNeverHoldUpTheOthers)
{
    RawConnection login(m_port);
    ASSERT_TRUE(login.write("POST /open-hold HTTP/1.1\r\nHost: test\r\nContent-Length: 2\r\n\r\n{}"));
    ASSERT_TRUE(gateReached(1));
    RawConnection other(m_port);
    ASSERT_TRUE(other.write(get("/fast")));
    // Read while the gate is still shut: if both routes shared one worker, no answer could come.
    EXPECT_EQ(other.read().status, 200) << "a request waited for the login's worker";
    openGate();
    EXPECT_EQ(login.read().status, 200);
}

TEST_F(HttpServerTest, SlowTokenLookupsHoldNoNetworkThread)
{
    // As many stuck lookups as there are I/O threads (and lookup workers).
    RawConnection first(m_port);
    RawConnection second(m_port);
    ASSERT_TRUE(first.write(get("/fast", "Authorization: Bearer slow\r\n")));
    ASSERT_TRUE(second.write(get("/fast", "Authorization: Bearer slow\r\n")));
    // Two arrivals mean that both lookups are stuck at the same moment, not one after the other.
    ASSERT_TRUE(gateReached(2));
    RawConnection live(m_port);
    // Sent without a token, so the request needs no lookup of its own.
    ASSERT_TRUE(live.write(get("/live", "")));
    EXPECT_EQ(live.read().status, 200) << "the liveness check waited for the database";
    openGate();
    // Both go on to the one worker, whose queue holds one: the later may find it full.
    const int firstStatus = first.read().status;
    const int secondStatus = second.read().status;
    EXPECT_TRUE(firstStatus == 200 || secondStatus == 200) << firstStatus << " " << secondStatus;
}

TEST_F(HttpServerTest, ConnectionsFromOneAddressAreLimited)
{
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 20; ++i)
        open.push_back(std::make_unique<RawConnection>(m_port));
    RawConnection oneTooMany(m_port);
    // Nothing was written on this connection: the refusal comes on connecting, not in reply to a
    // request.
    const RawConnection::Answer refused = oneTooMany.read();
    EXPECT_EQ(refused.status, 503);
    EXPECT_NE(refused.body.find("server_busy"), std::string::npos);
    EXPECT_TRUE(oneTooMany.closedByServer());

    open.clear();
    // Once the others are gone, a connection is served again (as soon as the server saw them go).
    int status = 0;
    for (int attempt = 0; attempt < 200 && status != 200; ++attempt) {
        RawConnection again(m_port);
        // The result is not checked, because a server still counting the old connections may have
        // refused and closed this one already. The loop then tries again.
        again.write(get("/fast"));
        status = again.read().status;
        if (status != 200)
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(status, 200);
}

TEST_F(HttpServerTest, AnAnswerLargerThanTheSocketTakesArrivesWholeAndTheConnectionGoesOn)
{
    RawConnection reader(m_port);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(reader.write(get("/large")));
        // Read late, so that the socket is full long before the answer is out.
        std::this_thread::sleep_for(200ms);
        const RawConnection::Answer answer = reader.read();
        ASSERT_EQ(answer.status, 200);
        ASSERT_EQ(answer.body.size(), static_cast<std::size_t>(kLargeText) + 11);
        EXPECT_EQ(answer.body.substr(0, 9), "{\"text\":\"");
        EXPECT_EQ(answer.body.find_first_not_of('x', 9), answer.body.size() - 2);
        EXPECT_EQ(answer.body.substr(answer.body.size() - 2), "\"}");
    }
    ASSERT_TRUE(reader.write(get("/fast")));
    EXPECT_EQ(reader.read().status, 200);
}

TEST(HttpServerDeadlines, EachStepOfAKeptAliveConnectionHasItsOwnDeadline)
{
    // A long idle deadline and short ones for the header and the body: a request begun
    // after an answer is held to the header's deadline, not to the idle one it began in.
    HttpServer::Settings settings;
    settings.threads = 1;
    settings.headerTimeout = 300ms;
    settings.bodyReadTimeout = 300ms;
    settings.idleTimeout = 30000ms;
    HttpServer server(
        [](const QString&) {
            return std::optional<Session>(Session { 1, "tester", {}, false, {} });
        },
        settings);
    server.get("/fast", [](const ApiRequest&) { return Reply::json({ { "ok", true } }); });
    server.post("/echo", [](const ApiRequest& request) {
        return Reply::json({ { "size", static_cast<int>(request.body().size()) } });
    });
    const int port = server.bind(QStringLiteral("127.0.0.1"), 0);
    ASSERT_GT(port, 0);
    std::thread serving([&server] { server.run(); });

    RawConnection header(port);
    RawConnection body(port);
    RawConnection idle(port);
    for (RawConnection* connection : { &header, &body, &idle }) {
        ASSERT_TRUE(connection->write(get("/fast")));
        ASSERT_EQ(connection->read().status, 200);
    }
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(header.write("GET /fast HTTP/1.1\r\nHost: test\r\n"));
    ASSERT_TRUE(body.write("POST /echo HTTP/1.1\r\nHost: test\r\n" + kToken + "Content-Length: 100\r\n\r\nten bytes."));
    EXPECT_TRUE(header.closedByServer(3000ms)) << "a header begun on a kept-alive connection outlived its deadline";
    EXPECT_EQ(body.read(3000ms).status, 408);
    // Past the header's and the body's deadlines, the idle connection still serves.
    ASSERT_TRUE(idle.write(get("/fast")));
    EXPECT_EQ(idle.read().status, 200);
    server.stop();
    serving.join();
}

TEST_F(HttpServerTest, AStopLetsARunningRequestFinishAndClosesIdleConnections)
{
    // Its last answer sent by the worker that ran it.
    RawConnection idleAfterWork(m_port);
    ASSERT_TRUE(idleAfterWork.write(get("/fast")));
    ASSERT_EQ(idleAfterWork.read().status, 200);
    RawConnection running(m_port);
    ASSERT_TRUE(running.write(get("/hold")));
    ASSERT_TRUE(gateReached(1));
    RawConnection idle(m_port);
    ASSERT_TRUE(idle.write(get("/nowhere")));
    ASSERT_EQ(idle.read().status, 404);
    m_server->stop();
    EXPECT_TRUE(idle.closedByServer());
    EXPECT_TRUE(idleAfterWork.closedByServer());
    openGate();
    const RawConnection::Answer answer = running.read();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Connection"), "close");
}

} // namespace
