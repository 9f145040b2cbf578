// The readiness probe, the note list (20-row pages) and note creates over HTTP, sent by 8 concurrent
// keep-alive clients first to one grn-backend and then spread over two, both on one
// PostgreSQL database. The figures are requests per second with p50/p99 latency, and the
// ratio of the two-backend rate to the one-backend rate of the same run. The database is
// GRN_BENCH_PG (a postgresql:// address of an empty database) or, without it, a
// throwaway server started here as the backend tests start theirs.
#include "bench/backend/BenchHttpClient.h"
#include "harness/BackendProcess.h"
#include "harness/PostgresServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

// With two backends each one serves four of these clients, because client c talks to backend c %
// 2.
constexpr int kClients = 8;
constexpr int kListsPerClient = 400;
constexpr int kCreatesPerClient = 100;

struct Figures {
    double requestsPerSecond = 0;
    double p50Micros = 0;
    double p99Micros = 0;
    int failures = 0;
};

/// A backend on the bench's database, its request log lines off: they are not what is measured.
bool startBackend(BackendProcess& backend, const QString& url, const QString& passwordFile, QString* error)
{
    // Port 0 lets the system pick a free port, so two backends can listen on one machine; the port
    // chosen is read back with port(). Both get the same database and password file.
    return backend.start({ QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), url,
                             QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"), passwordFile,
                             QStringLiteral("--over-receipt-percent"), QStringLiteral("1000") },
        error, { QStringLiteral("QT_LOGGING_RULES=grn.backend.http.info=false") });
}

// Filled in by main before the scenarios run and only read after that, which is why the client
// threads share it without a lock.
struct Setup {
    std::vector<int> ports;
    std::string token;
    std::string createBody;
};

Setup g_setup;
// Keyed by scenario and backend count, such as "list/2". scenario() writes it and main reads it
// for the closing comparison.
std::map<std::string, Figures> g_figures;

/// Runs `request(client)` kClients × perClient times; client i talks to backend i mod `backends`.
template <class Request> Figures measure(int backends, int perClient, Request request)
{
    // Both vectors get their full size before a thread starts and each thread touches only its own
    // element, so nothing needs a lock. Growing them later would move elements under running
    // threads.
    std::vector<std::vector<double>> latencies(kClients);
    std::vector<int> failures(kClients, 0);
    std::vector<std::thread> threads;
    // The clock starts before the threads do, so starting them and their first connections count
    // in the rate, though thread start is in no single latency.
    const auto started = Clock::now();
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            BenchHttpClient client(g_setup.ports[static_cast<std::size_t>(c % backends)]);
            auto& mine = latencies[static_cast<std::size_t>(c)];
            // Room is taken up front so that no reallocation falls inside the run.
            mine.reserve(static_cast<std::size_t>(perClient));
            for (int i = 0; i < perClient; ++i) {
                // A failed request still leaves its latency here and still counts in the rate; the
                // failure counter is what shows that a figure is not to be relied on.
                const auto begin = Clock::now();
                if (!request(client))
                    ++failures[static_cast<std::size_t>(c)];
                mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Read after every join, so the span lasts until the slowest client is done.
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::vector<double> all;
    for (const auto& some : latencies)
        all.insert(all.end(), some.begin(), some.end());
    // The percentiles are picked by position and need sorted values. 8 x 400 requests give 3200
    // samples: p50 is element 1600 and p99 element 3168. 8 x 100 creates give 800 samples:
    // elements 400 and 792.
    std::sort(all.begin(), all.end());
    Figures figures;
    figures.requestsPerSecond = static_cast<double>(all.size()) / seconds;
    figures.p50Micros = all[all.size() / 2];
    figures.p99Micros = all[all.size() * 99 / 100];
    for (int f : failures)
        figures.failures += f;
    return figures;
}

bool listPage(BenchHttpClient& client)
{
    return client.send("GET", "/vek/v1/trans/grn?status=0&page=1&page_rows=20", g_setup.token).status == 200;
}

// Sent with an empty token, unlike the list and the create, which carry the login's.
bool readyProbe(BenchHttpClient& client)
{
    return client.send("GET", "/ready", std::string()).status == 200;
}

// Every create posts the same prepared body, and only 201 counts as success.
bool createNote(BenchHttpClient& client)
{
    return client.send("POST", "/vek/v1/trans/grn", g_setup.token, g_setup.createBody).status == 201;
}

// Any name other than "list" and "ready" runs the creates, so a new scenario needs its own branch
// here as well as its name in both loops of main.
void scenario(benchmark::State& state, const char* which, int backends)
{
    for (auto _ : state) {
        const std::string name(which);
        const Figures figures = name == "list" ? measure(backends, kListsPerClient, listPage)
            : name == "ready"                  ? measure(backends, kListsPerClient, readyProbe)
                                               : measure(backends, kCreatesPerClient, createNote);
        // The time reported is the mean share of one request, not the length of the run: 4000
        // requests per second are reported as 0.00025 s. It is taken up because main registers
        // with UseManualTime.
        state.SetIterationTime(1.0 / figures.requestsPerSecond);
        state.counters["req_per_s"] = figures.requestsPerSecond;
        state.counters["failures"] = figures.failures;
        // A later run under the same key replaces the earlier figures, so with repetitions the
        // closing table shows the last one.
        g_figures[std::string(which) + "/" + std::to_string(backends)] = figures;
    }
}

// The status is not looked at: a body that is not a JSON object becomes an empty object, and the
// caller then finds an empty "data" array.
QJsonObject getJson(int port, const std::string& path)
{
    BenchHttpClient client(port);
    return QJsonDocument::fromJson(QByteArray::fromStdString(client.send("GET", path, g_setup.token).body)).object();
}

/// A create of one line of a demo order with plenty left, in a tiny quantity so that the
/// run never reaches the order's limit.
std::string createBody(int port)
{
    // The orders are tried in turn, and the first that is found and has lines is used.
    for (const char* poNo : { "PO-2503-001", "PO-2501-002", "PO-2502-001" }) {
        const QJsonArray orders = getJson(port, std::string("/vek/v1/trans/grn/po/browse?q=") + poNo)
                                      .value(QStringLiteral("data"))
                                      .toArray();
        if (orders.isEmpty())
            continue;
        const QJsonObject order = orders.first().toObject();
        const QJsonArray lines = getJson(
            port, "/vek/v1/trans/grn/po/items?po_id=" + std::to_string(order[QStringLiteral("po_id")].toInt()))
                                     .value(QStringLiteral("data"))
                                     .toArray();
        if (lines.isEmpty())
            continue;
        // The order's id and exchange rate are copied from the answer, so the note agrees with the
        // order it is made on.
        const QJsonObject master { { QStringLiteral("po_id"), order[QStringLiteral("po_id")] },
            { QStringLiteral("ex_rate"), order[QStringLiteral("ex_rate")] }, { QStringLiteral("vat_perc"), 11 },
            { QStringLiteral("delv_note_no"), QStringLiteral("DN-BENCH") } };
        // A full run sends 800 creates to one backend and 800 to two, all on this order line: 1600
        // x 0.001 is 1.6 units received.
        const QJsonArray details { QJsonObject {
            { QStringLiteral("po_det_id"), lines.first()[QStringLiteral("po_det_id")] },
            { QStringLiteral("qty_received"), 0.001 }, { QStringLiteral("qty_rejected"), 0 } } };
        return QJsonDocument(QJsonObject { { QStringLiteral("master"), master }, { QStringLiteral("details"), details },
                                 { QStringLiteral("auth"), QJsonArray() } })
            .toJson(QJsonDocument::Compact)
            .toStdString();
    }
    // Empty when no order would do; main takes that as a reason to stop.
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QString error;
    QString url = qEnvironmentVariable("GRN_BENCH_PG");
    if (url.isEmpty()) {
        // Without a server the address stays empty, and the check below reports the error for both
        // ways of getting a database.
        PostgresServer* server = PostgresServer::shared(&error);
        url = server ? server->createDatabase(QStringLiteral("grn_multi_bench"), &error) : QString();
    }
    if (url.isEmpty()) {
        std::fprintf(stderr, "no PostgreSQL database: %s\n", qPrintable(error));
        return 2;
    }
    // Declared before the backends and so destroyed after them: the password file is there for as
    // long as they run.
    QTemporaryDir folder;
    const QString passwordFile = folder.filePath(QStringLiteral("password"));
    const std::string password = "bench-password-" + std::to_string(QCoreApplication::applicationPid());
    {
        // The inner scope closes the file, which writes it out before a backend is started to read
        // it.
        QFile file(passwordFile);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(password) + '\n');
    }

    // Held by pointer so that they can be ended at a chosen point, before the database server is
    // stopped.
    auto first = std::make_unique<BackendProcess>();
    auto second = std::make_unique<BackendProcess>();
    // One after the other: the second finds the database ready.
    if (!startBackend(*first, url, passwordFile, &error) || !startBackend(*second, url, passwordFile, &error)) {
        std::fprintf(stderr, "the backends did not start: %s\n", qPrintable(error));
        return 2;
    }
    // The first backend has index 0, so a one-backend scenario talks to it alone while the second
    // stays idle.
    g_setup.ports = { first->port(), second->port() };
    {
        BenchHttpClient login(first->port());
        const BenchAnswer answer = login.send("POST", "/auth/v1/login", std::string(),
            QJsonDocument(QJsonObject { { QStringLiteral("user_name"), QStringLiteral("clerk") },
                              { QStringLiteral("password"), QString::fromStdString(password) } })
                .toJson()
                .toStdString());
        // A refused login or an unreadable answer ends as an empty token, which is checked below.
        g_setup.token = QJsonDocument::fromJson(QByteArray::fromStdString(answer.body))
                            .object()
                            .value(QStringLiteral("token"))
                            .toString()
                            .toStdString();
    }
    // Must follow the login, since getJson() sends the token just stored.
    g_setup.createBody = createBody(first->port());
    if (g_setup.token.empty() || g_setup.createBody.empty()) {
        std::fprintf(stderr, "no login or no order to receive on\n");
        return 2;
    }
    std::printf("%d clients; %d lists and %d creates per client per scenario; one PostgreSQL database\n", kClients,
        kListsPerClient, kCreatesPerClient);

    // Each scenario runs with one backend and then with two, under names such as
    // "Http/list/backends:2". The lambda copies its values because it is called after these loops
    // have ended.
    for (const char* which : { "ready", "list", "create" })
        for (int backends : { 1, 2 })
            benchmark::RegisterBenchmark(
                (std::string("Http/") + which + "/backends:" + std::to_string(backends)).c_str(),
                [which, backends](benchmark::State& state) { scenario(state, which, backends); })
                ->Iterations(1)
                ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const char* which : { "ready", "list", "create" }) {
        const std::string one = std::string(which) + "/1";
        const std::string two = std::string(which) + "/2";
        // A benchmark filter on the command line can leave out one of the pair, and then there is
        // no ratio to print.
        if (!g_figures.count(one) || !g_figures.count(two))
            continue;
        const Figures& a = g_figures[one];
        const Figures& b = g_figures[two];
        // A last column of 1.00 means the second backend added nothing; 2.00 means it doubled the
        // rate.
        std::printf("%-6s one backend %7.0f req/s (p50 %6.0f us, p99 %6.0f us, %d failed) | two backends %7.0f req/s "
                    "(p50 %6.0f us, p99 %6.0f us, %d failed) | two/one %.2f\n",
            which, a.requestsPerSecond, a.p50Micros, a.p99Micros, a.failures, b.requestsPerSecond, b.p50Micros,
            b.p99Micros, b.failures, b.requestsPerSecond / a.requestsPerSecond);
    }
    // The backends go before the server, so that the database is not stopped while they still use
    // it.
    second.reset();
    first.reset();
    PostgresServer::stopShared();
    return 0;
}
