// Two backends on one PostgreSQL database behind HAProxy run from deploy/haproxy.cfg,
// TLS at the balancer and to the backends: several clients list, read and create (with
// an Idempotency-Key) while one backend is killed with kill -9 and started again. No
// request that is safe to repeat fails, and every acknowledged create is there once.
#include "harness/BackendProcess.h"
#include "harness/PostgresServer.h"
#include "harness/TestCertificates.h"
#include "tests/backend/BackendFixture.h"
#include "tests/backend/TlsClient.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <mutex>
#include <signal.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Binding to port 0 lets the system pick an unused loopback port. The number is read before the
// probe closes, but nothing reserves the port afterwards, so call this only shortly before the
// port is bound again.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One create as it was sent. Key and body are kept byte for byte so the same request can be
// repeated after the run; `id` stays 0 unless a 201 came back.
struct Create {
    std::string key;
    std::string body;
    qint64 id = 0;
};

class BalancerTest : public BackendTest {
protected:
    // With `port` 0 the backend picks its own port, to be read from `BackendProcess::port()` after
    // the start. The restart passes a fixed port instead.
    QStringList backendArguments(const QString& url, int port) const
    {
        return { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--db"), url,
            QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"), DemoBackend::passwordFile(),
            QStringLiteral("--tls-cert"), m_certificates.good().certificate, QStringLiteral("--tls-key"),
            m_certificates.good().key, QStringLiteral("--threads"), QStringLiteral("4") };
    }

    // Needs `m_certificates.make()` to have run, since it hands the clients the CA file to check
    // the balancer against.
    TlsClient::Options verified() const { return { m_certificates.caFile().toStdString(), 0 }; }

    // A member rather than a local, so the files outlive the backends, HAProxy and the clients,
    // which are all locals of the test body.
    TestCertificates m_certificates;
};

} // namespace

TEST_P(BalancerTest, AKilledBackendFailsNoRequestSafeToRepeatAndLosesOrDoublesNoCreate)
{
    QString error;
    ASSERT_TRUE(m_certificates.make(&error)) << error.toStdString();
    PostgresServer* postgres = PostgresServer::shared(&error);
    ASSERT_TRUE(postgres) << error.toStdString();
    // A database of its own, apart from the one behind the fixture's `api()`, so the counts at the
    // end see just what went through the balancer.
    const QString url = postgres->createDatabase(QStringLiteral("grn_balancer"), &error);
    ASSERT_FALSE(url.isEmpty()) << error.toStdString();

    BackendProcess first;
    ASSERT_TRUE(first.start(backendArguments(url, 0), &error)) << error.toStdString();
    // Remembered because HAProxy gets its backend addresses once, at its start: the replacement
    // for the killed backend must listen on this same port.
    const int firstPort = first.port();
    BackendProcess second;
    ASSERT_TRUE(second.start(backendArguments(url, 0), &error)) << error.toStdString();

    // HAProxy wants the certificate and its key in one file.
    const QString bundle = QDir(m_certificates.folder()).filePath(QStringLiteral("balancer.pem"));
    {
        // The inner block closes and so flushes the bundle before HAProxy reads it.
        QFile out(bundle);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (const QString& part : { m_certificates.good().certificate, m_certificates.good().key }) {
            QFile in(part);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            out.write(in.readAll());
        }
    }
    const int port = freePort();
    QProcess haproxy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The deployed configuration is run as it is; addresses and certificate files reach it through
    // these variables, which must be set before the start.
    environment.insert(QStringLiteral("GRN_BIND"), QStringLiteral("127.0.0.1:%1").arg(port));
    environment.insert(QStringLiteral("GRN_CERT"), bundle);
    environment.insert(QStringLiteral("GRN_CA"), m_certificates.caFile());
    environment.insert(QStringLiteral("GRN_BACKEND_1"), QStringLiteral("127.0.0.1:%1").arg(firstPort));
    environment.insert(QStringLiteral("GRN_BACKEND_2"), QStringLiteral("127.0.0.1:%1").arg(second.port()));
    haproxy.setProcessEnvironment(environment);
    haproxy.setProcessChannelMode(QProcess::MergedChannels);
    // `-db` keeps HAProxy in the foreground, so the process that QProcess started is the one
    // `terminate()` reaches.
    haproxy.start(QStringLiteral("haproxy"),
        { QStringLiteral("-db"), QStringLiteral("-f"), QStringLiteral(LIRK_SOURCE_DIR "/deploy/haproxy.cfg") });
    ASSERT_TRUE(haproxy.waitForStarted(10000)) << "haproxy: " << haproxy.errorString().toStdString();
    // A failing ASSERT returns from the test at once, and this guard ends HAProxy on those paths
    // too. It is declared after `haproxy` and therefore runs before that object is destroyed.
    const auto stopHaproxy = qScopeGuard([&haproxy] {
        haproxy.terminate();
        haproxy.waitForFinished(10000);
    });
    // Ready once both backends passed their checks.
    QElapsedTimer clock;
    clock.start();
    int ready = 0;
    // Four answers of 200 in a row are needed, each on a new connection; a miss starts the count
    // again. With 200, 200, 503, 200, 200, 200, 200 the loop ends at the seventh probe.
    while (clock.elapsed() < 30000 && ready < 4) {
        TlsClient probe(port, verified());
        ready = probe.get("/ready") == 200 ? ready + 1 : 0;
        QThread::msleep(250);
    }
    ASSERT_GE(ready, 4) << "haproxy did not serve /ready: " << haproxy.readAll().toStdString();

    std::string token;
    {
        // One login serves all six clients, so its token has to be accepted by either backend, and
        // by the restarted one as well.
        TlsClient login(port, verified());
        const auto answer = login.send("POST", "/auth/v1/login",
            toJson(QJsonObject { { QStringLiteral("user_name"), QStringLiteral("clerk") },
                       { QStringLiteral("password"), DemoBackend::password() } })
                .toStdString());
        ASSERT_EQ(answer.status, 200) << answer.body;
        token = QJsonDocument::fromJson(QByteArray::fromStdString(answer.body))[QStringLiteral("token")]
                    .toString()
                    .toStdString();
    }
    const Order cables = order(QStringLiteral("PO-2503-001"));
    // Asks the balancer's database directly; the fixture's own `firstRow()` would look at the demo
    // backend's. Without a row it gives -1, which no number of creates can equal.
    const auto countOf = [&url](const char* statement) {
        const QVariantList row
            = ScratchDatabase::firstRow(url, QString::fromLatin1(statement), { QStringLiteral("LB-%") });
        return row.isEmpty() ? -1 : row[0].toInt();
    };
    std::atomic<bool> over { false };
    // Guards `failures` and `creates` while the clients run; `over` and `requests` are atomic and
    // need no lock.
    std::mutex mutex;
    std::vector<std::string> failures;
    std::vector<Create> creates;
    std::atomic<int> requests { 0 };
    std::vector<std::thread> clients;
    for (int c = 0; c < 6; ++c)
        clients.emplace_back([&, c] {
            // Each thread has its own connection. `c` is captured by value because the loop goes
            // on changing it; what is captured by reference must outlive the joins below.
            auto client = std::make_unique<TlsClient>(port, verified());
            // Takes the mutex itself, so it must not be called with the lock held. The client is
            // replaced so that the next request starts on a new connection instead of a possibly
            // broken one.
            const auto fail = [&](const std::string& what, const TlsClient::Answer& answer) {
                const std::lock_guard lock(mutex);
                failures.push_back(what + " -> " + std::to_string(answer.status) + " " + answer.body.substr(0, 200));
                client = std::make_unique<TlsClient>(port, verified());
            };
            qint64 lastId = 0;
            for (int i = 0; !over; ++i) {
                ++requests;
                // Turns go list, read, create, but a client without a note of its own creates
                // instead of reading: turns 0 to 5 of a fresh client are list, create, create,
                // list, read, create.
                if (i % 3 == 0) {
                    const auto list = client->send("GET", "/vek/v1/trans/grn?status=0&page_rows=10", {}, token);
                    if (list.status != 200)
                        fail("list", list);
                } else if (i % 3 == 1 && lastId) {
                    const auto read = client->send("GET", notePath(lastId), {}, token);
                    if (read.status != 200)
                        fail("read " + std::to_string(lastId), read);
                } else {
                    Create create;
                    create.key = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
                    // All creates draw on the same order line, so the quantity is tiny: 500 of
                    // them take 0.5 in total.
                    QJsonObject body = noteBody(cables, { 0.001 });
                    QJsonObject master = body[QStringLiteral("master")].toObject();
                    // Client and turn make the number unique, as in LB-2-4 for turn 4 of client 2,
                    // and the LB- prefix is what `countOf` selects by.
                    master[QStringLiteral("delv_note_no")] = QStringLiteral("LB-%1-%2").arg(c).arg(i);
                    body[QStringLiteral("master")] = master;
                    create.body = toJson(body).toStdString();
                    const auto made = client->send(
                        "POST", "/vek/v1/trans/grn", create.body, token, { { "Idempotency-Key", create.key } });
                    if (made.status == 201) {
                        create.id = idOf(QJsonDocument::fromJson(QByteArray::fromStdString(made.body)).object());
                        lastId = create.id;
                    } else {
                        fail("create " + create.key, made);
                    }
                    // Locked only now, after `fail` has released the mutex, which is not
                    // recursive. Creates that failed are stored too, with id 0, because they are
                    // to be repeated below.
                    const std::lock_guard lock(mutex);
                    creates.push_back(create);
                }
            }
        });
    std::this_thread::sleep_for(3s);
    // SIGKILL cannot be handled, so the backend gets no chance to finish its requests or close its
    // connections. The clients keep sending for three seconds with one backend left, then for four
    // more after the restart.
    first.stop(SIGKILL);
    std::this_thread::sleep_for(3s);
    BackendProcess again;
    ASSERT_TRUE(again.start(backendArguments(url, firstPort), &error)) << error.toStdString();
    std::this_thread::sleep_for(4s);
    over = true;
    for (std::thread& client : clients)
        client.join();

    // The message is evaluated only when the check fails, so `front()` is not called on an empty
    // list. Both lists can be read without the mutex since the threads are joined.
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << requests
                                  << " requests failed, the first: " << failures.front();
    // A create whose answer was lost is sent again as a client would: it gets the first
    // answer, and no second note.
    TlsClient check(port, verified());
    int acknowledged = 0;
    for (Create& create : creates) {
        // Same key and same body as the first time. An acknowledged create must give back its old
        // id; one without an answer may have been stored or not, and has to end as 201 either way.
        const auto retry
            = check.send("POST", "/vek/v1/trans/grn", create.body, token, { { "Idempotency-Key", create.key } });
        ASSERT_EQ(retry.status, 201) << retry.body;
        const qint64 id = idOf(QJsonDocument::fromJson(QByteArray::fromStdString(retry.body)).object());
        if (create.id) {
            ++acknowledged;
            EXPECT_EQ(id, create.id) << "an acknowledged create was lost or made again";
        }
    }
    // Counted after the repeats, because until then an unanswered create may have no row. With 200
    // creates, two of them unanswered, 200 rows are expected here.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM grn WHERE delv_note_no LIKE ?"), static_cast<int>(creates.size()))
        << "a create was doubled or lost";
    // Catches what the plain count lets through: one create doubled and another lost still make
    // 200 rows, but only 199 different numbers.
    EXPECT_EQ(countOf("SELECT COUNT(DISTINCT delv_note_no) FROM grn WHERE delv_note_no LIKE ?"),
        static_cast<int>(creates.size()));
    // Keeps the test from passing on next to no traffic, when the checks above would hold without
    // proving anything.
    EXPECT_GT(acknowledged, 10);
    EXPECT_GT(requests, 100);
    std::printf("%d requests through the balancer, %d creates acknowledged, %zu failed\n", requests.load(),
        acknowledged, failures.size());
    // The two backends still running must exit with 0 on a normal stop; `first` is left out, as it
    // was killed.
    EXPECT_EQ(second.stop(), 0) << second.log().toStdString();
    EXPECT_EQ(again.stop(), 0) << again.log().toStdString();
}

// PostgreSQL only: the test body creates its database on the PostgreSQL server itself, whatever
// the parameter says.
INSTANTIATE_TEST_SUITE_P(Databases, BalancerTest, ::testing::Values(DbKind::Postgres), dbKindName);
