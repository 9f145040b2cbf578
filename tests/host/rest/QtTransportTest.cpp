// The real Qt transport against a local HTTP server: the request arrives as built (path,
// decoded query, bearer token), a server that does not answer in time is a timeout, and a
// port where nothing listens is a refused connection.
#include "RestFixture.h"
#include "host/rest/TQtRestTransport.h"

#include <QTcpServer>
#include <QUrlQuery>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lirk::test {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// A small HTTP server on its own threads (one a connection), answering three paths.
class LocalServer {
public:
    // The socket is listening before the constructor returns, so a test can send its request right
    // away without waiting for the accepting thread.
    LocalServer()
    {
        m_acceptor.open(net::ip::tcp::v4());
        // Port 0 lets the system choose a free port, which is read back below for the test to use.
        m_acceptor.bind({ net::ip::make_address("127.0.0.1"), 0 });
        m_acceptor.listen();
        m_port = m_acceptor.local_endpoint().port();
        m_thread = std::thread([this] { AcceptLoop(); });
    }
    // The order matters: stop the accepting thread first, then break off the open connections,
    // then join their threads. Once the first join is done, neither list can grow any more.
    ~LocalServer()
    {
        // Set before the wake-up connection, so that AcceptLoop finds it when accept returns.
        m_stopping = true;
        {
            // Connecting wakes the accepting thread, which then sees the stop.
            net::ip::tcp::socket wake(m_io);
            boost::system::error_code ignored;
            wake.connect(m_acceptor.local_endpoint(), ignored);
        }
        m_thread.join();
        {
            const std::lock_guard lock(m_mutex);
            // A connection thread may be blocked reading from a client that keeps its connection
            // open. Shutting the socket down ends that read with an error, and Serve returns.
            for (auto& socket : m_sockets) {
                boost::system::error_code ignored;
                socket->shutdown(net::ip::tcp::socket::shutdown_both, ignored);
            }
        }
        // Joined after the lock is released: a thread still in Serve may need m_mutex to record a
        // request and would otherwise wait for ever.
        for (std::thread& connection : m_connections)
            connection.join();
    }

    int Port() const { return m_port; }
    // Returns a copy made under the lock, because a connection thread writes the string while the
    // test's thread reads it.
    std::string Authorization() const
    {
        const std::lock_guard lock(m_mutex);
        return m_authorization;
    }
    std::string Q() const
    {
        const std::lock_guard lock(m_mutex);
        return m_q;
    }
    std::string Page() const
    {
        const std::lock_guard lock(m_mutex);
        return m_page;
    }

private:
    void AcceptLoop()
    {
        for (;;) {
            // Shared between the connection's thread, which serves it, and m_sockets, through
            // which the destructor shuts it down.
            auto socket = std::make_shared<net::ip::tcp::socket>(m_io);
            boost::system::error_code error;
            m_acceptor.accept(*socket, error);
            if (m_stopping || error)
                return;
            const std::lock_guard lock(m_mutex);
            m_sockets.push_back(socket);
            m_connections.emplace_back([this, socket] { Serve(*socket); });
        }
    }

    // Handles the requests of one connection in turn, until the client closes it, asks not to keep
    // it alive, or a read or write fails.
    void Serve(net::ip::tcp::socket& socket)
    {
        // Lives outside the loop because a read may take in bytes of the next request, which the
        // following pass then needs.
        beast::flat_buffer buffer;
        for (;;) {
            http::request<http::string_body> request;
            boost::system::error_code error;
            http::read(socket, buffer, request, error);
            if (error)
                return;
            http::response<http::string_body> response(http::status::ok, request.version());
            response.set(http::field::content_type, "application/json");
            const std::string target(request.target());
            // Without a '?' find returns npos and substr keeps the whole target.
            const std::string path = target.substr(0, target.find('?'));
            if (request.method() == http::verb::get && path == "/vek/v1/trans/grn") {
                // The query is split into pairs before the values are decoded, so an encoded "&"
                // inside a value comes out as text and does not start a new pair.
                const QUrlQuery query(QUrl::fromEncoded(QByteArray::fromStdString(target)));
                {
                    // Recorded before the answer is written, so the values are there once the
                    // client has its response.
                    const std::lock_guard lock(m_mutex);
                    m_authorization = std::string(request[http::field::authorization]);
                    m_q = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).toStdString();
                    m_page = query.queryItemValue(QStringLiteral("page"), QUrl::FullyDecoded).toStdString();
                }
                response.body() = R"({"data":[{"grn_id":11,"grn_no":"GRN-11"}],)"
                                  R"("paging":{"page":1,"page_rows":20,"total_rows":1,"total_pages":1}})";
            } else if (request.method() == http::verb::patch && path == "/vek/v1/trans/grn/11") {
                response.result(http::status::conflict);
                response.body() = R"({"error":{"code":"conflict","message":"Someone else changed this note."}})";
            } else if (path == "/slow") {
                // Far longer than the 150 ms the test allows, so the client gives up first.
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                response.body() = "[]";
            } else {
                response.result(http::status::not_found);
            }
            response.keep_alive(request.keep_alive());
            // Sets the content length from the body, so it has to come after the body is filled
            // in.
            response.prepare_payload();
            http::write(socket, response, error);
            if (error || !request.keep_alive())
                return;
        }
    }

    // Declared first so that it is destroyed last: the acceptor and the sockets are built on it.
    net::io_context m_io;
    net::ip::tcp::acceptor m_acceptor { m_io };
    int m_port = 0;
    // Atomic because the destructor sets it while the accepting thread reads it.
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<net::ip::tcp::socket>> m_sockets;
    std::vector<std::thread> m_connections;
    std::string m_authorization;
    std::string m_q;
    std::string m_page;
};

// Binds to a port the system picks, notes the number and closes again, which leaves a port where
// nothing listens.
int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

class QtTransportTest : public RestFixture {
protected:
    void SetUp() override
    {
        RestFixture::SetUp();
        // Takes the place of the scripted transport that the base fixture set up. net refers to
        // that one, so it is cleared below and these tests script no answers.
        seams.UseTransport(std::make_unique<TQtRestTransport>());
        net = nullptr;
        DeclareList(list);
    }
    void TearDown() override
    {
        // The timeout and base address are settings outside the fixture, so a 150 ms limit left
        // behind would reach later tests.
        SetRestTimeout(std::chrono::milliseconds(30000));
        SetRestBaseUrl(QUrl());
        RestFixture::TearDown();
    }
    TRecordSet list;
    TErrorHandler handler;
};

TEST_F(QtTransportTest, ARequestTravelsAndFailuresAreToldApart)
{
    LocalServer server;
    SetRestBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.Port())));

    auto bag = std::make_unique<THttpParams>();
    // The value holds a space, "&", "/", "%" and a letter outside ASCII, characters that would be
    // cut or altered if the query were not encoded properly.
    bag->AddQueryStringParam(QStringLiteral("q"), QStringLiteral("Müller & Co/50%"));
    bag->AddQueryStringParam(QStringLiteral("page"), QStringLiteral("1"));
    int completions = 0;
    ASSERT_TRUE(RestGet(
        QStringLiteral("/vek/v1/trans/grn"), &list, std::move(bag), nullptr, &handler, [&](const TRestResponse& r) {
            ++completions;
            EXPECT_EQ(r.StatusCode(), 200);
        }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(server.Authorization(), "Bearer tok-123");
    EXPECT_EQ(server.Q(), "Müller & Co/50%");
    EXPECT_EQ(server.Page(), "1");
    ASSERT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(list.AsString(u"grn_no"), QStringLiteral("GRN-11"));
    // Kept for the comparison at the end: the conflict, the timeout and the refused connection
    // must all leave the rows as the good answer filled them.
    const QByteArray filled = list.ToJsonArray();

    // The backend's error object comes through with its status.
    boxes->Answer(TMsgKind::Error, mrOk);
    EXPECT_FALSE(RestPatch(QStringLiteral("/vek/v1/trans/grn/11"), QStringLiteral("{}"), nullptr, &handler));
    ASSERT_TRUE(handler.LastRequestError().has_value());
    EXPECT_EQ(handler.LastRequestError()->HttpStatus(), 409);
    EXPECT_TRUE(boxes->Boxes().constLast().Text.contains(QStringLiteral("Someone else changed this note.")));

    SetRestTimeout(std::chrono::milliseconds(150));
    // Each failure brings up an error box, so its answer is scripted before the request that
    // causes it.
    boxes->Answer(TMsgKind::Error, mrOk);
    EXPECT_FALSE(RestGet(QStringLiteral("/slow"), &list, nullptr, nullptr, &handler));
    // Both this failure and the next give no usable answer; the kind is what tells a slow server
    // from an absent one.
    EXPECT_EQ(handler.LastRequestError()->Kind(), TRestErrorKind::Timeout);

    SetRestBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FreePort())));
    boxes->Answer(TMsgKind::Error, mrOk);
    EXPECT_FALSE(RestGet(QStringLiteral("/vek/v1/trans/grn"), &list, nullptr, nullptr, &handler));
    EXPECT_EQ(handler.LastRequestError()->Kind(), TRestErrorKind::ConnectionRefused);
    EXPECT_TRUE(boxes->Boxes().constLast().Text.contains(QStringLiteral("127.0.0.1")));

    EXPECT_EQ(list.ToJsonArray(), filled);
}

// With no base address there is nothing to connect to. Exactly one box is expected, and it must
// name the server address as what is missing.
TEST_F(QtTransportTest, NoServerAddressIsAClearError)
{
    SetRestBaseUrl(QUrl());
    boxes->Answer(TMsgKind::Error, mrOk);
    EXPECT_FALSE(RestGet(QStringLiteral("/x"), &list));
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_TRUE(boxes->Boxes()[0].Text.contains(QStringLiteral("server address")))
        << boxes->Boxes()[0].Text.toStdString();
}

} // namespace
} // namespace lirk::test
