// The note list (20-row pages) and the note GET over HTTP with 8 concurrent keep-alive
// clients, against the same queries run in-process on 8 threads on the same database.
// Each scenario sends a fixed count of requests; the figures are requests per second and
// p50/p99 latency, and for HTTP the ratio of its rate to the in-process rate.
// Then the floor: list page 1 and the report rows of 30 days over HTTP against the very
// statements those requests run (the token's lookup included), prepared and run
// in-process with every column read and no JSON, at 1, 8 and 64 clients.
#include "backend/app/BackendRoutes.h"
#include "backend/app/DatabaseAnswers.h"
#include "backend/auth/LoginThrottle.h"
#include "backend/auth/SessionStore.h"
#include "backend/db/Database.h"
#include "backend/db/WriteTransaction.h"
#include "backend/http/HttpServer.h"
#include "backend/masters/PurchaseOrderRoutes.h"
#include "backend/notes/NoteListQuery.h"
#include "backend/notes/NoteReader.h"
#include "backend/notes/NoteWriter.h"
#include "bench/backend/BenchDatabase.h"
#include "bench/backend/BenchHttpClient.h"
#include "core/NoteStatus.h"
#include "core/Quantity.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

using namespace backend;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClients = 8;
// With 8 clients this makes 4,000 requests per scenario.
constexpr int kRequestsPerClient = 500;
// The largest count also sets how many HTTP clients clientOf creates. The benchmarks in main list
// the same counts as their arguments, so a larger one there needs a change here too.
constexpr int kFloorClients[] = { 1, 8, 64 };
/// About as many requests at every count of clients (the report's are larger).
constexpr int kFloorRequests = 4000;
constexpr int kReportRequests = 400;
constexpr int kExtraNotes = 2000;
constexpr int kRowsPerPage = 20;

struct Figures {
    double requestsPerSecond = 0;
    double p50Micros = 0;
    double p99Micros = 0;
};

/// A request's statements, noted as it ran them once, with how many columns each reads.
struct Floor {
    // The two lists run in parallel: columns[s] belongs to statements[s].
    std::vector<Database::Ran> statements;
    std::vector<int> columns;
};

// Filled by main before the benchmarks run and only read by the measuring threads, which is why it
// has no lock. pages starts at 1 so that the modulo in pageOf has a valid divisor.
struct Setup {
    int port = 0;
    std::string token;
    std::vector<qint32> noteIds;
    qint64 pages = 1;
    std::string reportPath;
    std::map<std::string, Floor> floors;
};

Setup g_setup;
// In-process figures, keyed by scenario: "list" and "get", or name and client count such as
// "list1/8". g_http uses the same keys, and the ratios depend on finding both sides under one key.
std::map<std::string, Figures> g_baselines;
std::map<std::string, Figures> g_http;

/// Runs `request(thread, index)` clients × perClient times, on `clients` threads.
template <class Request> Figures measure(Request request, int clients = kClients, int perClient = kRequestsPerClient)
{
    // Each thread writes only to its own list, so the timed loop needs no lock.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    // The two atomics form a starting gate: threads report ready and spin until go is set.
    // Creating the threads is thus left out of the measured time, and all clients start together.
    std::atomic<int> ready { 0 };
    std::atomic<bool> go { false };
    Clock::time_point started;
    for (int t = 0; t < clients; ++t)
        threads.emplace_back([&, t] {
            auto& mine = latencies[static_cast<std::size_t>(t)];
            mine.reserve(static_cast<std::size_t>(perClient));
            ++ready;
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < perClient; ++i) {
                const auto begin = Clock::now();
                request(t, i);
                mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
            }
        });
    while (ready < clients)
        std::this_thread::yield();
    // Taken before the gate opens, so that no request can begin ahead of the clock.
    started = Clock::now();
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    // Runs until the slowest thread has finished, so the rate includes the tail in which some
    // clients are already done.
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::vector<double> all;
    for (const auto& mine : latencies)
        all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    // Takes the value at a share of the last index, rounded down. With 4,000 latencies p50 is
    // index 1999 and p99 index 3959. The list has to be sorted and not empty.
    const auto at
        = [&](double share) { return all[static_cast<std::size_t>(share * static_cast<double>(all.size() - 1))]; };
    return Figures { static_cast<double>(all.size()) / seconds, at(0.50), at(0.99) };
}

void report(benchmark::State& state, const Figures& figures, int requests = kClients * kRequestsPerClient)
{
    // The benchmarks use manual time, so the wall time is handed over here, worked back from the
    // rate: 4,000 requests at 2,000 per second are 2 s. The count passed in has to be the number
    // of requests really sent.
    state.SetIterationTime(requests / figures.requestsPerSecond);
    state.counters["req_per_s"] = figures.requestsPerSecond;
    state.counters["p50_us"] = figures.p50Micros;
    state.counters["p99_us"] = figures.p99Micros;
}

std::string listPath(qint64 page)
{
    return "/vek/v1/trans/grn?mode=list&q=&cc_prj_id=0&is_date=0&start_date=2025-01-01&end_date=2025-01-01&status=0"
           "&page="
        + std::to_string(page) + "&page_rows=" + std::to_string(kRowsPerPage);
}

// The in-process side of listPath. Both must ask for the same page and row count, or the ratio
// would compare different work.
NoteListFilter listFilter(qint64 page)
{
    NoteListFilter filter;
    filter.page.page = page;
    filter.page.rows = kRowsPerPage;
    return filter;
}

// Spreads the requests over the pages, each thread starting 500 requests further on. With 101
// pages, thread 2 at index 3 gets 1 + 1003 % 101 = page 95.
qint64 pageOf(int thread, int index)
{
    return 1 + (thread * kRequestsPerClient + index) % g_setup.pages;
}

// Walks through the notes in the same way and wraps round at the end of the list, which must not
// be empty.
qint32 noteOf(int thread, int index)
{
    return g_setup.noteIds[static_cast<std::size_t>(thread * kRequestsPerClient + index) % g_setup.noteIds.size()];
}

void inProcessList(benchmark::State& state)
{
    for (auto _ : state) {
        // Database::current() is called inside the lambda, and so on the measuring thread itself:
        // Qt allows a connection to be used only on the thread that created it. DoNotOptimize
        // keeps the compiler from dropping a result nobody reads.
        const Figures figures = measure([](int t, int i) {
            benchmark::DoNotOptimize(NoteListQuery::run(Database::current(), listFilter(pageOf(t, i))));
        });
        g_baselines["list"] = figures;
        report(state, figures);
    }
}

void inProcessGet(benchmark::State& state)
{
    for (auto _ : state) {
        const Figures figures = measure(
            [](int t, int i) { benchmark::DoNotOptimize(NoteReader::document(Database::current(), noteOf(t, i))); });
        g_baselines["get"] = figures;
        report(state, figures);
    }
}

/// One keep-alive client per measuring thread.
BenchHttpClient& clientOf(int thread)
{
    // Built once, on the first call, for the largest client count, 64. That first call comes from
    // checkAnswer, outside the timed loop, and the port must be known by then. Each thread uses
    // only the client at its own index, so the clients themselves need no lock.
    static std::vector<std::unique_ptr<BenchHttpClient>> clients = [] {
        std::vector<std::unique_ptr<BenchHttpClient>> made;
        for (int t = 0; t < *std::max_element(std::begin(kFloorClients), std::end(kFloorClients)); ++t)
            made.push_back(std::make_unique<BenchHttpClient>(g_setup.port));
        return made;
    }();
    return *clients[static_cast<std::size_t>(thread)];
}

void httpGet(const std::string& path, int thread)
{
    // Timed, the client reads the answer's bytes and nothing more: parsing the JSON would
    // be the client's time, not the server's. checkAnswer reads it once before timing.
    const BenchAnswer result = clientOf(thread).send("GET", path, g_setup.token);
    // A failed request ends the whole run, since a quick error answer would otherwise count as a
    // fast request and flatter the figures.
    if (result.status != 200) {
        std::fprintf(stderr, "request failed: %s\n", path.c_str());
        std::abort();
    }
    benchmark::DoNotOptimize(result.body.data());
}

/// Outside the timed loop: the answer to `path` is JSON with its `member` present.
void checkAnswer(const std::string& path, const char* member)
{
    const BenchAnswer result = clientOf(0).send("GET", path, g_setup.token);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(result.body), &error);
    if (result.status != 200 || error.error != QJsonParseError::NoError
        || !document.object().contains(QLatin1String(member))) {
        std::fprintf(stderr, "unexpected answer to %s: %d %s\n", path.c_str(), result.status, result.body.c_str());
        std::abort();
    }
}

void httpScenario(benchmark::State& state, const char* name)
{
    for (auto _ : state) {
        // The name decides the path, the member expected in the answer ("data" for the list,
        // "master" for a note) and the key under which the figures are kept.
        const std::string which = name;
        checkAnswer(which == "list" ? listPath(1) : "/vek/v1/trans/grn/" + std::to_string(noteOf(0, 0)),
            which == "list" ? "data" : "master");
        const Figures figures = measure([&](int t, int i) {
            httpGet(which == "list" ? listPath(pageOf(t, i)) : "/vek/v1/trans/grn/" + std::to_string(noteOf(t, i)), t);
        });
        g_http[which] = figures;
        report(state, figures);
        // The ratio is given only if the in-process scenario has already run; a benchmark filter
        // on the command line may have left it out.
        if (g_baselines.count(which))
            state.counters["ratio_to_in_process"] = figures.requestsPerSecond / g_baselines[which].requestsPerSecond;
    }
}

/// Runs the statements again as the request ran them, reading every column of every row.
void runFloor(const Floor& floor)
{
    // Asked for on the calling thread, so each measuring thread works with the connection that
    // belongs to it.
    Database& database = Database::current();
    for (std::size_t s = 0; s < floor.statements.size(); ++s) {
        auto result
            = database.run(floor.statements[s].statement, floor.statements[s].values, floor.statements[s].planning);
        // Reads the values as well as stepping through the rows, so that the floor includes the
        // cost of fetching what the request fetches.
        while (result.next())
            for (int c = 0; c < floor.columns[s]; ++c)
                benchmark::DoNotOptimize(result.value(c));
    }
}

std::string logIn(const QString& password)
{
    // Uses a client of its own, apart from the shared ones. An answer without a token gives an
    // empty string.
    BenchHttpClient login(g_setup.port);
    const BenchAnswer answer = login.send("POST", "/auth/v1/login", {},
        QJsonDocument(QJsonObject { { QStringLiteral("user_name"), QStringLiteral("clerk") },
                          { QStringLiteral("password"), password } })
            .toJson()
            .toStdString());
    return QJsonDocument::fromJson(QByteArray::fromStdString(answer.body))
        .object()
        .value(QStringLiteral("token"))
        .toString()
        .toStdString();
}

/// Notes the statements the server runs for one request of `path`, on a token of its own,
/// so that its lookup is among them.
Floor noteFloor(const std::string& path, const QString& password)
{
    Floor floor;
    const std::string token = logIn(password);
    // Past the second a backend trusts a session it verified (at the login), so the request
    // looks its token up.
    std::this_thread::sleep_for(SessionStore::kTrustedFor + std::chrono::milliseconds(100));
    // Noting starts only after the login, so the login's statements stay out, and exactly one
    // request is sent while it is on.
    Database::noteRunInto(&floor.statements);
    BenchHttpClient client(g_setup.port);
    if (client.send("GET", path, token).status != 200) {
        std::fprintf(stderr, "request failed: %s\n", path.c_str());
        std::abort();
    }
    // Has to be switched off before the loop below: its own runs would otherwise be added to the
    // very list it walks through. The pointer also refers to a local object that goes away with
    // this function.
    Database::noteRunInto(nullptr);
    Database& database = Database::current();
    for (const Database::Ran& ran : floor.statements) {
        // Runs each statement once more only to learn how many columns its result has.
        auto result = database.run(ran.statement, ran.values, ran.planning);
        floor.columns.push_back(result.query().record().count());
    }
    return floor;
}

// Divides the total among the clients, rounded down but at least 1: 4,000 requests at 64 clients
// are 62 each, 3,968 in all. Callers therefore report clients × perClient and not the constant.
int perClient(const std::string& which, int clients)
{
    return std::max(1, (which == "report30" ? kReportRequests : kFloorRequests) / clients);
}

void floorScenario(benchmark::State& state, const std::string& which)
{
    // The client count is the benchmark's argument, 1, 8 or 64.
    const int clients = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A reference is enough here, because the floors were noted before the benchmarks started
        // and don't change while the threads read them.
        const Floor& floor = g_setup.floors[which];
        const Figures figures = measure([&](int, int) { runFloor(floor); }, clients, perClient(which, clients));
        g_baselines[which + "/" + std::to_string(clients)] = figures;
        report(state, figures, clients * perClient(which, clients));
    }
}

void httpFloorScenario(benchmark::State& state, const std::string& which, const std::string& path)
{
    const int clients = static_cast<int>(state.range(0));
    const std::string key = which + "/" + std::to_string(clients);
    for (auto _ : state) {
        // Checks the answer's form once, outside the timing; the timed requests look only at the
        // status.
        checkAnswer(path, "data");
        const Figures figures = measure([&](int t, int) { httpGet(path, t); }, clients, perClient(which, clients));
        g_http[key] = figures;
        report(state, figures, clients * perClient(which, clients));
        // A ratio of 1 would mean that HTTP and JSON cost nothing on top of the statements. It is
        // left out when the floor with this client count hasn't run.
        if (g_baselines.count(key))
            state.counters["ratio_to_floor"] = figures.requestsPerSecond / g_baselines[key].requestsPerSecond;
    }
}

void addNotes()
{
    Database& database = Database::current();
    Session clerk;
    auto user = database.run(u"SELECT user_id FROM users WHERE user_name = 'clerk'");
    user.next();
    clerk.userId = static_cast<qint32>(user.integer(0));
    // The order lines are copied into memory, and the query's block ends before the first note is
    // written, so no read is left open during the writes. The condition asks for more than 100000
    // stored units still open, as the same lines are drawn on again and again.
    std::vector<std::pair<qint32, qint32>> lines;
    {
        // Notes are made only on approved orders, and never past what an order line holds.
        const QString statement
            = QStringLiteral("SELECT d.po_id, d.po_det_id FROM po_details d"
                             " JOIN purchase_orders po ON po.po_id = d.po_id"
                             " WHERE po.data_status = ? AND d.qty - %1 > 100000 ORDER BY d.po_det_id")
                  .arg(QLatin1String(PurchaseOrderRoutes::receivedExpression()));
        auto rows = database.run(statement, { core::note::Approved });
        while (rows.next())
            lines.emplace_back(static_cast<qint32>(rows.integer(0)), static_cast<qint32>(rows.integer(1)));
    }
    for (int i = 0; i < kExtraNotes; ++i) {
        // Goes round the order lines as often as needed; at least one must have been found.
        const auto [poId, poDetId] = lines[static_cast<std::size_t>(i) % lines.size()];
        NoteDraft draft;
        draft.poId.value = poId;
        // Spreads the notes over the last 300 days: note 0 is dated today, note 299 the furthest
        // back, and note 300 today again. Of the 2,000 notes, 7 × 30 = 210 fall within the last 30
        // days, the period of the report scenario.
        draft.grnDate.value = QDate::currentDate().addDays(-(i % 300));
        draft.vatPerc.value = 11;
        draft.delvNoteNo.value = QStringLiteral("DN-%1").arg(i);
        // Three lines per note, all on the same order line, with 10, 20 and 30 units.
        for (int l = 0; l < 3; ++l) {
            NoteLineDraft line;
            line.poDetId = poDetId;
            line.qtyReceived = core::Quantity::fromUnits(10 * (1 + l));
            draft.lines.push_back(line);
        }
        // Each note is committed by itself, so a transaction never holds more than one.
        WriteTransaction transaction(database);
        NoteWriter(database).create(clerk, draft);
        transaction.commit();
    }
    // Reads the ids back from the table, so notes that were there before the loop are included and
    // deleted ones are not.
    auto ids = database.run(u"SELECT grn_id FROM grn WHERE is_del = FALSE ORDER BY grn_id");
    while (ids.next())
        g_setup.noteIds.push_back(static_cast<qint32>(ids.integer(0)));
    // Rounds up, so that a last page that isn't full counts: 2,013 notes on pages of 20 give (2013
    // + 19) / 20 = 101.
    g_setup.pages = (static_cast<qint64>(g_setup.noteIds.size()) + kRowsPerPage - 1) / kRowsPerPage;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Request log lines are not what is measured here.
    QLoggingCategory::setFilterRules(QStringLiteral("grn.backend.http.info=false\ngrn.backend.db.info=false"));
    benchmark::Initialize(&argc, argv);

    QTemporaryDir folder;
    const BenchDatabase opened = BenchDatabase::open(folder, QStringLiteral("bench.sqlite"));
    const QString& password = opened.password;
    addNotes();
    Database::releaseCurrent();

    // Both lambdas below hold this store by reference. It is declared ahead of the server, so it
    // is destroyed after it.
    SessionStore sessions;
    HttpServer::Settings settings;
    attachDatabase(settings);
    settings.trustedSession = [&sessions](const QString& token) { return sessions.trustedSession(token); };
    HttpServer server([&sessions](const QString& token) { return sessions.find(token); }, settings);
    const LoginThrottle throttle({});
    installBackendRoutes(server, sessions, throttle);
    // Port 0 lets the system choose; bind returns the port taken. It has to be stored before the
    // first client is made, since each one connects to it.
    g_setup.port = server.bind(QStringLiteral("127.0.0.1"), 0);
    // run() occupies its thread until stop() is called at the end, so the server gets one of its
    // own and main goes on to the benchmarks.
    std::thread serving([&server] { server.run(); });
    g_setup.token = logIn(password);
    std::printf("%zu notes, %lld pages of %d rows, %d clients x %d requests per scenario, %s\n", g_setup.noteIds.size(),
        static_cast<long long>(g_setup.pages), kRowsPerPage, kClients, kRequestsPerClient,
        qPrintable(opened.url.redacted()));

    // The floors: what the requests' statements cost without HTTP and JSON.
    const QDate today = QDate::currentDate();
    // Both ends of the period count, so 29 days back up to today makes 30 days.
    g_setup.reportPath
        = "/vek/v1/report/grn?mode=3&type_id=0&start_date=" + today.addDays(-29).toString(Qt::ISODate).toStdString()
        + "&end_date=" + today.toString(Qt::ISODate).toStdString();
    // Noted before any benchmark runs, so that no other request adds its statements. Each call
    // also waits until its session is no longer trusted without a lookup.
    g_setup.floors["list1"] = noteFloor(listPath(1), password);
    g_setup.floors["report30"] = noteFloor(g_setup.reportPath, password);
    Database::releaseCurrent();

    // Registered ahead of the HTTP scenarios because benchmarks run in the order of registration,
    // and the ratio needs the baseline first. One iteration is enough, as a single pass already
    // sends the full number of requests.
    benchmark::RegisterBenchmark("InProcess/NoteListPage", inProcessList)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("InProcess/NoteGet", inProcessGet)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("Http/NoteListPage", [](benchmark::State& state) { httpScenario(state, "list"); })
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RegisterBenchmark("Http/NoteGet", [](benchmark::State& state) { httpScenario(state, "get"); })
        ->Iterations(1)
        ->UseManualTime();
    for (const char* which : { "list1", "report30" }) {
        const std::string name = which;
        const std::string path = name == "list1" ? listPath(1) : g_setup.reportPath;
        // The lambdas copy name and path, because they run only in RunSpecifiedBenchmarks, when
        // the strings of this loop are gone.
        benchmark::RegisterBenchmark(
            ("Floor/" + name).c_str(), [name](benchmark::State& state) { floorScenario(state, name); })
            ->ArgName("clients")
            ->Iterations(1)
            ->UseManualTime()
            ->Arg(1)
            ->Arg(8)
            ->Arg(64);
        benchmark::RegisterBenchmark(
            ("Http/" + name).c_str(), [name, path](benchmark::State& state) { httpFloorScenario(state, name, path); })
            ->ArgName("clients")
            ->Iterations(1)
            ->UseManualTime()
            ->Arg(1)
            ->Arg(8)
            ->Arg(64);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A goal of 0 means that none is set; the line is then printed without a verdict.
    struct Goal {
        const char* which;
        const char* what;
        int clients;
        double goal;
    };
    for (const Goal& goal : { Goal { "list1", "list page 1", 1, 0.25 }, Goal { "list1", "list page 1", 8, 0.5 },
             Goal { "list1", "list page 1", 64, 0.5 }, Goal { "report30", "report rows of 30 days", 1, 0.0 },
             Goal { "report30", "report rows of 30 days", 8, 0.0 },
             Goal { "report30", "report rows of 30 days", 64, 0.0 } }) {
        const std::string key = std::string(goal.which) + "/" + std::to_string(goal.clients);
        // A scenario left out by a command line filter has no figures and is skipped. Looking it
        // up with [] would add an empty entry and divide by a rate of 0.
        if (!g_http.count(key) || !g_baselines.count(key))
            continue;
        const Figures& http = g_http[key];
        const Figures& floor = g_baselines[key];
        // The share of the floor's rate that HTTP reaches: 500 requests per second against 2,000
        // give 0.25.
        const double ratio = http.requestsPerSecond / floor.requestsPerSecond;
        std::printf(
            "%-22s %2d clients: http %7.0f req/s (p50 %7.0f us) | floor %7.0f req/s (p50 %7.0f us) | ratio %.3f",
            goal.what, goal.clients, http.requestsPerSecond, http.p50Micros, floor.requestsPerSecond, floor.p50Micros,
            ratio);
        if (goal.goal > 0)
            std::printf(" (goal >= %.2f: %s)", goal.goal, ratio >= goal.goal ? "met" : "not met");
        std::printf("\n");
    }
    // The two scenarios with the fixed 8 clients are compared with the in-process query code
    // rather than with bare statements, and both have the same goal of 0.25.
    for (const char* which : { "list", "get" }) {
        if (!g_http.count(which) || !g_baselines.count(which))
            continue;
        const Figures& http = g_http[which];
        const Figures& base = g_baselines[which];
        const double ratio = http.requestsPerSecond / base.requestsPerSecond;
        std::printf("%-5s http %8.0f req/s (p50 %6.0f us, p99 %6.0f us) | in-process %8.0f req/s (p50 %6.0f us, p99 "
                    "%6.0f us) | ratio %.2f (goal >= 0.25: %s)\n",
            which, http.requestsPerSecond, http.p50Micros, http.p99Micros, base.requestsPerSecond, base.p50Micros,
            base.p99Micros, ratio, ratio >= 0.25 ? "met" : "not met");
    }
    // Must come before the join, which would otherwise wait for a run() that doesn't return.
    server.stop();
    serving.join();
    return 0;
}
