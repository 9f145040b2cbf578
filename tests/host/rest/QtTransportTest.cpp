// The real Qt transport against a local HTTP server: the request arrives as built (path,
// decoded query, bearer token), a server that does not answer in time is a timeout, and a
// port where nothing listens is a refused connection.
#include "RestFixture.h"
#include "host/rest/TQtRestTransport.h"

#include <QTcpServer>
#include <chrono>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace lirk::test {
namespace {

class LocalServer {
public:
    LocalServer()
    {
        m_server.Get("/vek/v1/trans/grn", [this](const httplib::Request& req, httplib::Response& res) {
            {
                const std::lock_guard lock(m_mutex);
                m_authorization = req.get_header_value("Authorization");
                m_q = req.get_param_value("q");
                m_page = req.get_param_value("page");
            }
            res.set_content(R"({"data":[{"grn_id":11,"grn_no":"GRN-11"}],)"
                            R"("paging":{"page":1,"page_rows":20,"total_rows":1,"total_pages":1}})",
                "application/json");
        });
        m_server.Patch("/vek/v1/trans/grn/11", [](const httplib::Request&, httplib::Response& res) {
            res.status = 409;
            res.set_content(
                R"({"error":{"code":"conflict","message":"Someone else changed this note."}})", "application/json");
        });
        m_server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            res.set_content("[]", "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LocalServer()
    {
        m_server.stop();
        m_thread.join();
    }

    int Port() const { return m_port; }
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
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_authorization;
    std::string m_q;
    std::string m_page;
};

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
        seams.UseTransport(std::make_unique<TQtRestTransport>());
        net = nullptr;
        DeclareList(list);
    }
    void TearDown() override
    {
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
    const QByteArray filled = list.ToJsonArray();

    // The backend's error object comes through with its status.
    boxes->Answer(TMsgKind::Error, mrOk);
    EXPECT_FALSE(RestPatch(QStringLiteral("/vek/v1/trans/grn/11"), QStringLiteral("{}"), nullptr, &handler));
    ASSERT_TRUE(handler.LastRequestError().has_value());
    EXPECT_EQ(handler.LastRequestError()->HttpStatus(), 409);
    EXPECT_TRUE(boxes->Boxes().constLast().Text.contains(QStringLiteral("Someone else changed this note.")));

    SetRestTimeout(std::chrono::milliseconds(150));
    boxes->Answer(TMsgKind::Error, mrOk);
    EXPECT_FALSE(RestGet(QStringLiteral("/slow"), &list, nullptr, nullptr, &handler));
    EXPECT_EQ(handler.LastRequestError()->Kind(), TRestErrorKind::Timeout);

    SetRestBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FreePort())));
    boxes->Answer(TMsgKind::Error, mrOk);
    EXPECT_FALSE(RestGet(QStringLiteral("/vek/v1/trans/grn"), &list, nullptr, nullptr, &handler));
    EXPECT_EQ(handler.LastRequestError()->Kind(), TRestErrorKind::ConnectionRefused);
    EXPECT_TRUE(boxes->Boxes().constLast().Text.contains(QStringLiteral("127.0.0.1")));

    EXPECT_EQ(list.ToJsonArray(), filled);
}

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
