// The HTTP front under load: 8, 32, 128 and 512 kept-alive clients (logged in as four
// users, a quarter each) sending a mix of reads and writes for a fixed time (list pages,
// note documents, creates), with a fresh client connecting meanwhile every 20 ms to ask
// for one lookup, alternately as a fifth user who is not part of the load and as one of
// the four. Then bursts of 8, 32 and 128 clients connecting at the same moment. The
// baseline is the fresh request on the idle server, measured in the same run; loaded
// figures are given as ratios to it.
#include "backend/app/BackendRoutes.h"
#include "backend/app/DatabaseAnswers.h"
#include "backend/auth/LoginThrottle.h"
#include "backend/auth/SessionStore.h"
#include "backend/db/Database.h"
#include "backend/http/HttpServer.h"
#include "bench/backend/BenchDatabase.h"
#include "bench/backend/BenchHttpClient.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace backend;
using Clock = std::chrono::steady_clock;

namespace {

// What prepare() gathers once and the load and burst threads then share; they take it as const, so
// it needs no lock.
struct Target {
    int port = 0;
    /// The users of the load.
    std::vector<std::string> tokens;
    /// A user who is not part of the load.
    std::string otherToken;
    /// The first of the load's users, for requests that are not measured.
    std::string token;
    // Ready-made JSON, so that building a request body does not count towards the measured time.
    std::vector<std::string> createBodies;
    // Notes that existed before the load; those created during the run are not added.
    std::vector<qint32> noteIds;
};

// Summary of a set of times in milliseconds; all zero when there were none.
struct Spread {
    std::size_t count = 0;
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its values by copy because it sorts them; callers that are done with theirs move them in.
Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    // Picks an existing value by rounding the position down, without interpolating. With 200
    // values p50 is index 99 (0.50 * 199 = 99.5) and p99 is index 197 (197.01).
    const auto at = [&](double share) {
        return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
    };
    return Spread { values.size(), at(0.50), at(0.99), values.back() };
}

// A body that is not a JSON object gives an empty object, so a failed answer ends up as empty
// tokens and lists, which main() checks for.
QJsonObject jsonOf(const BenchAnswer& answer)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(answer.body)).object();
}

/// One fresh connection asking for one lookup: connect and answer, in ms; < 0 on failure.
double freshRequest(const Target& target, const std::string& token)
{
    const auto start = Clock::now();
    BenchHttpClient client(target.port);
    const auto answer = client.send("GET", "/lirk/v1/lookup/data-status?key=grn_status", token);
    return answer.status == 200 ? millisSince(start) : -1;
}

// Logs the five users in, then uses the first one's token to read the orders, their items and the
// existing notes. It goes through the server itself, so the server must already be running.
Target prepare(int port, const QString& password)
{
    Target target;
    target.port = port;
    BenchHttpClient client(port);
    const auto login = [&](const char* user) {
        const auto answer = client.send("POST", "/auth/v1/login", {},
            QJsonDocument(QJsonObject { { QStringLiteral("user_name"), QString::fromLatin1(user) },
                              { QStringLiteral("password"), password } })
                .toJson(QJsonDocument::Compact)
                .toStdString());
        return jsonOf(answer).value(QStringLiteral("token")).toString().toStdString();
    };
    for (const char* user : { "clerk", "inspector", "reviewer", "approver" })
        target.tokens.push_back(login(user));
    target.otherToken = login("admin");
    target.token = target.tokens.front();
    // A create for every line still to receive, so that the creates spread over the orders
    // as a site's clerks would.
    const auto orders = jsonOf(client.send("GET", "/vek/v1/trans/grn/po/browse", target.token));
    for (const QJsonValue order : orders.value(QStringLiteral("data")).toArray()) {
        const int poId = order.toObject().value(QStringLiteral("po_id")).toInt();
        const auto items
            = jsonOf(client.send("GET", "/vek/v1/trans/grn/po/items?po_id=" + std::to_string(poId), target.token));
        for (const QJsonValue item : items.value(QStringLiteral("data")).toArray()) {
            const QJsonObject master { { QStringLiteral("po_id"), poId }, { QStringLiteral("vat_perc"), 11 },
                { QStringLiteral("delv_note_no"), QStringLiteral("DN-LOAD") } };
            // Each create receives just 0.001 of a line, so a body can be posted many times: a
            // thousand posts add up to a quantity of 1.
            const QJsonArray details { QJsonObject {
                { QStringLiteral("po_det_id"), item.toObject().value(QStringLiteral("po_det_id")).toInt() },
                { QStringLiteral("qty_received"), 0.001 }, { QStringLiteral("qty_rejected"), 0 } } };
            target.createBodies.push_back(QJsonDocument(
                QJsonObject { { QStringLiteral("master"), master }, { QStringLiteral("details"), details } })
                                              .toJson(QJsonDocument::Compact)
                                              .toStdString());
        }
    }
    const auto list = jsonOf(client.send("GET", "/vek/v1/trans/grn?page_rows=100", target.token));
    for (const QJsonValue row : list.value(QStringLiteral("data")).toArray())
        target.noteIds.push_back(row.toObject().value(QStringLiteral("grn_id")).toInt());
    return target;
}

// Result of one load level. `requests` counts failed ones too, and `latency` includes their times.
struct LoadFigures {
    int clients = 0;
    double seconds = 0;
    std::size_t requests = 0;
    std::size_t errors = 0;
    // The fewest 2xx answers that any one client got; far below the average, it shows that some
    // clients were starved.
    std::size_t leastServedClient = 0;
    Spread latency;
    Spread freshOther;
    Spread freshLoaded;
    std::size_t freshFailures = 0;
};

// Starts one thread per client, holds them until all have tried to connect, then lets them loop
// while this thread makes the fresh requests. When the time is up it stops and joins them, and
// then adds up their results.
LoadFigures runLoad(const Target& target, int clients, std::chrono::seconds duration)
{
    // One slot per client, sized before the threads start: each thread writes to its own element,
    // so no lock is needed and the outer vectors never move.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::vector<std::size_t> errors(static_cast<std::size_t>(clients), 0);
    std::vector<std::size_t> served(static_cast<std::size_t>(clients), 0);
    std::atomic<int> connected { 0 };
    std::atomic<bool> go { false };
    std::atomic<bool> over { false };
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            const auto me = static_cast<std::size_t>(c);
            // Clients take the tokens in turn: with four tokens, clients 0, 4, 8 and so on share
            // the first.
            const std::string& token = target.tokens[me % target.tokens.size()];
            BenchHttpClient client(target.port);
            // Connecting before the start keeps the connection setup out of the latencies. The
            // result can be ignored because send() tries again when there is no socket.
            client.connect();
            ++connected;
            while (!go)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // `over` is checked between requests, so one that is under way is finished and
            // counted.
            for (std::size_t i = 0; !over; ++i) {
                // Ten consecutive requests make one create, three documents and six list pages.
                // Adding `me` shifts each client's place in that cycle, so that they do not all
                // create at once.
                const std::size_t pick = (i + me) % 10;
                const auto start = Clock::now();
                BenchAnswer answer;
                // A client creates once in ten requests, so i / 10 counts its creates. Client 3
                // creates at i = 7, 17 and 27 and takes bodies 3, 4 and 5, modulo their number.
                if (pick == 0)
                    answer = client.send("POST", "/vek/v1/trans/grn", token,
                        target.createBodies[(i / 10 + me) % target.createBodies.size()]);
                else if (pick <= 3)
                    answer = client.send("GET",
                        "/vek/v1/trans/grn/" + std::to_string(target.noteIds[(i * 7 + me) % target.noteIds.size()]),
                        token);
                else
                    answer = client.send(
                        "GET", "/vek/v1/trans/grn?page_rows=20&page=" + std::to_string(1 + (i + me) % 3), token);
                // Recorded before the status is looked at, so failed requests are part of the
                // percentiles.
                latencies[me].push_back(millisSince(start));
                if (answer.status >= 200 && answer.status < 300)
                    ++served[me];
                else
                    ++errors[me];
            }
        });
    // The clock starts after this wait, so thread startup and connecting do not shorten the
    // measured time.
    while (connected < clients)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<double> freshOther;
    std::vector<double> freshLoaded;
    std::size_t freshFailures = 0;
    const auto started = Clock::now();
    go = true;
    for (std::size_t probe = 0; Clock::now() - started < duration; ++probe) {
        // Even probes ask as the user outside the load, odd ones as the first of the load's users,
        // and the times are kept apart. A difference between them shows how much a user's own load
        // slows that user down.
        const bool other = probe % 2 == 0;
        const double ms = freshRequest(target, other ? target.otherToken : target.token);
        if (ms < 0)
            ++freshFailures;
        else
            (other ? freshOther : freshLoaded).push_back(ms);
        // The pause follows the answer, so the probes are 20 ms plus the request's own time apart,
        // and a slow server gets fewer of them.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The threads must be joined before their vectors are read below; they write to them until
    // they end.
    over = true;
    for (std::thread& thread : threads)
        thread.join();
    LoadFigures figures;
    figures.clients = clients;
    // Taken after the join, so it also covers the requests that were finishing. Those are in
    // `requests`, which keeps the rate consistent.
    figures.seconds = millisSince(started) / 1000;
    std::vector<double> all;
    for (const auto& mine : latencies)
        all.insert(all.end(), mine.begin(), mine.end());
    figures.requests = all.size();
    figures.latency = spreadOf(std::move(all));
    for (std::size_t e : errors)
        figures.errors += e;
    // Needs at least one client, as min_element on an empty range gives nothing to dereference.
    figures.leastServedClient = *std::min_element(served.begin(), served.end());
    figures.freshOther = spreadOf(std::move(freshOther));
    figures.freshLoaded = spreadOf(std::move(freshLoaded));
    figures.freshFailures = freshFailures;
    return figures;
}

// The worst times over all rounds of a burst, and the failures added up over them.
struct BurstFigures {
    int clients = 0;
    double slowestConnect = 0;
    double slowestAnswer = 0;
    int failures = 0;
};

// Each round uses new threads and new clients, so every connection in it is a new one.
BurstFigures runBurst(const Target& target, int clients, int rounds)
{
    BurstFigures figures { clients, 0, 0, 0 };
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> connects(static_cast<std::size_t>(clients));
        std::vector<double> answers(static_cast<std::size_t>(clients));
        std::atomic<int> ready { 0 };
        std::atomic<bool> go { false };
        std::atomic<int> failures { 0 };
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                // Constructing the client opens no socket; that happens in connect() after the
                // start signal.
                BenchHttpClient client(target.port);
                ++ready;
                // Yielding instead of sleeping lets the threads react quickly to `go`, so their
                // connects fall close together.
                while (!go)
                    std::this_thread::yield();
                const auto start = Clock::now();
                const bool connected = client.connect();
                connects[static_cast<std::size_t>(c)] = millisSince(start);
                const auto answer = connected
                    ? client.send("GET", "/lirk/v1/lookup/data-status?key=grn_status", target.otherToken)
                    : BenchAnswer {};
                // Measured from the same start as the connect, so it contains the connect time. A
                // client that could not connect also records a time here and counts as a failure
                // through its status 0.
                answers[static_cast<std::size_t>(c)] = millisSince(start);
                if (answer.status != 200)
                    ++failures;
            });
        while (ready < clients)
            std::this_thread::yield();
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        figures.slowestConnect = std::max(figures.slowestConnect, *std::max_element(connects.begin(), connects.end()));
        figures.slowestAnswer = std::max(figures.slowestAnswer, *std::max_element(answers.begin(), answers.end()));
        figures.failures += failures;
    }
    return figures;
}

} // namespace

// Runs server and clients in one process: opens the database, starts the server on its own thread,
// prepares the requests, measures the idle baseline, then prints the load and burst tables. The
// baseline has to come before the load, since the ratios divide by it.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(
        QStringLiteral("grn.backend.http.info=false\ngrn.backend.db.info=false\ngrn.backend.auth.info=false"));
    // Both ends of every connection are in this process, so 512 clients alone take 1024
    // descriptors. The soft limit is therefore raised to the hard one.
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    const int seconds
        = qEnvironmentVariableIsSet("GRN_LOAD_SECONDS") ? qEnvironmentVariableIntValue("GRN_LOAD_SECONDS") : 10;

    // Declared before the server, so the folder is removed after the server is destroyed.
    QTemporaryDir folder;
    const BenchDatabase opened = BenchDatabase::open(folder, QStringLiteral("load.sqlite"));
    const QString& password = opened.password;
    Database::releaseCurrent();

    // The server's token lookup holds a reference to this, so it must outlive the server.
    SessionStore sessions;
    const LoginThrottle throttle({});
    HttpServer::Settings settings;
    // Every client of the benchmark comes from 127.0.0.1.
    settings.maxConnectionsPerAddress = 8192;
    settings.maxConnections = 8192;
    attachDatabase(settings);
    HttpServer server([&sessions](const QString& token) { return sessions.find(token); }, settings);
    installBackendRoutes(server, sessions, throttle);
    // Port 0 lets the system choose a free one. Binding before the thread starts means the port is
    // known when prepare() needs it.
    const int port = server.bind(QStringLiteral("127.0.0.1"), 0);
    std::thread serving([&server] { server.run(); });
    const Target target = prepare(port, password);
    // runLoad() takes indices modulo the sizes of these lists, so an empty one would be a division
    // by zero.
    if (target.otherToken.empty() || target.token.empty() || target.noteIds.empty() || target.createBodies.empty()) {
        std::fprintf(stderr, "the benchmark could not log in or find notes\n");
        return 2;
    }

    // One request at a time, each on its own connection and made by the same function as the
    // probes under load, so the two can be compared.
    std::vector<double> idle;
    for (int i = 0; i < 200; ++i)
        idle.push_back(freshRequest(target, target.otherToken));
    const Spread baseline = spreadOf(idle);
    std::printf("%s, %d database workers, %d s per level; mix: 60%% list pages, 30%% documents, 10%% creates\n",
        qPrintable(opened.url.redacted()), settings.threads, seconds);
    std::printf("baseline: fresh request on the idle server p50 %.2f ms, p99 %.2f ms, max %.2f ms\n\n", baseline.p50,
        baseline.p99, baseline.max);
    std::printf("fresh request: a new connection asking for one lookup, as a user outside the load (other) or as "
                "one of the load's users (loaded)\n\n");
    std::printf("| clients | req/s | p50 ms | p99 ms | max ms | errors | least served client | fresh other p50 / p99 "
                "/ max ms | other p99 / idle p50 | fresh loaded p50 / p99 / max ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    // The levels run one after another on the same database, so notes created at a lower level are
    // already there for the next.
    for (const int clients : { 8, 32, 128, 512 }) {
        const LoadFigures f = runLoad(target, clients, std::chrono::seconds(seconds));
        // The ratio column divides the other user's p99 under load by the idle p50: 12 ms against
        // 0.5 ms prints 24.0.
        std::printf("| %d | %.0f | %.1f | %.1f | %.1f | %zu | %zu | %.1f / %.1f / %.1f | %.1f | %.1f / %.1f / %.1f |\n",
            f.clients, static_cast<double>(f.requests) / f.seconds, f.latency.p50, f.latency.p99, f.latency.max,
            f.errors, f.leastServedClient, f.freshOther.p50, f.freshOther.p99, f.freshOther.max,
            f.freshOther.p99 / baseline.p50, f.freshLoaded.p50, f.freshLoaded.p99, f.freshLoaded.max);
        if (f.freshFailures > 0)
            std::printf("  (%zu fresh requests failed)\n", f.freshFailures);
        // Shows each row as soon as its level is done, even when the output goes to a pipe or a
        // file.
        std::fflush(stdout);
    }

    std::printf("\n| clients connecting at once | slowest connect ms | slowest answer ms | failures |\n");
    std::printf("|---|---|---|---|\n");
    // Ten rounds each, so the row for 128 shows the slowest of 1280 connects.
    for (const int clients : { 8, 32, 128 }) {
        const BurstFigures b = runBurst(target, clients, 10);
        std::printf("| %d | %.2f | %.2f | %d |\n", b.clients, b.slowestConnect, b.slowestAnswer, b.failures);
    }
    // The stop has to come before the join, which waits for run() to return. Destroying a thread
    // that was not joined would terminate the process.
    server.stop();
    serving.join();
    return 0;
}
