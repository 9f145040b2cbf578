// The backend at a site's size: the list screen's requests, one note, the report rows of
// two weeks, the receipt status list and the login, each over HTTP on one kept-alive
// connection (opened before timing) to a grn-backend started on the same database grown
// to 2k, 20k and 200k notes; per size p50, p99 and max, and the 200k / 2k ratios. Then
// bursts of 8, 32 and 128 clients connecting at once, with the slowest connect and answer.
// The login's hash is also timed in-process against Qt's PBKDF2 for the same rounds.
//
//     GRN_BENCH_DB=postgresql://USER@HOST:PORT/EMPTY_DATABASE runs it on PostgreSQL.
#include "backend/auth/PasswordHash.h"
#include "backend/db/Database.h"
#include "bench/backend/BenchDatabase.h"
#include "bench/backend/BenchHttpClient.h"
#include "bench/backend/NoteGrower.h"
#include "harness/BackendProcess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPasswordDigestor>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using namespace backend;
using Clock = std::chrono::steady_clock;

namespace {

// In rising order, since growTo() never removes notes. The last size is also the one the bursts
// run at, and the report's "200k / 2k" heading is fixed text that has to follow a change here.
constexpr int kSizes[] = { 2'000, 20'000, 200'000 };
constexpr int kBursts[] = { 8, 32, 128 };

// All in microseconds; the report divides by 1000 to print milliseconds.
struct Figures {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

// Takes its own copy to sort, so the caller's order is kept. At least one value is needed, as the
// last position is size - 1.
Figures figuresOf(std::vector<double> micros)
{
    std::sort(micros.begin(), micros.end());
    // The position is rounded down: of 200 values p50 is element 99 and p99 element 197; of 20
    // values p99 is element 18, and of 5 it is element 3.
    const auto at = [&](double share) {
        return micros[static_cast<std::size_t>(share * static_cast<double>(micros.size() - 1))];
    };
    return Figures { at(0.50), at(0.99), micros.back() };
}

double microsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Returns an empty string when the answer holds no token.
std::string login(BenchHttpClient& client, const QString& password)
{
    const QByteArray body = QJsonDocument(
        QJsonObject { { QStringLiteral("user_name"), QStringLiteral("clerk") },
            { QStringLiteral("password"),
                password } }).toJson(QJsonDocument::Compact);
    const BenchAnswer answer = client.send("POST", "/auth/v1/login", {}, body.toStdString());
    return QJsonDocument::fromJson(QByteArray::fromStdString(answer.body))
        .object()
        .value(QStringLiteral("token"))
        .toString()
        .toStdString();
}

// The target is a function because some scenarios must ask the backend for it first, and that
// request has to stay out of the timing.
struct Scenario {
    std::string name;
    /// The request target at the size being measured.
    std::function<std::string()> target;
};

// `filters` goes on the end as it is, so it has to begin with "&".
std::string listTarget(const std::string& filters, qint64 page = 1)
{
    return "/vek/v1/trans/grn?mode=list&page_rows=20&page=" + std::to_string(page) + filters;
}

const std::string kNoDates = "&is_date=0&start_date=2025-01-01&end_date=2025-01-01";

// Asks for page 1 to learn the page count and then names the last page. A count of zero or a
// missing one becomes page 1.
std::string lastPage(BenchHttpClient& client, const std::string& token, const std::string& filters)
{
    const BenchAnswer first = client.send("GET", listTarget(filters), token);
    const qint64 pages = QJsonDocument::fromJson(QByteArray::fromStdString(first.body))
                             .object()[QStringLiteral("paging")][QStringLiteral("total_pages")]
                             .toInteger();
    return listTarget(filters, std::max<qint64>(pages, 1));
}

std::string encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text).toStdString();
}

/// Times `requests` answers to `target` on one connection, after a few untimed ones.
Figures timed(BenchHttpClient& client, const std::string& token, const std::string& target, int requests)
{
    std::vector<double> micros;
    // The first three answers are checked like the others but not recorded, so 200 requests mean
    // 203 sent.
    for (int i = 0; i < requests + 3; ++i) {
        const auto start = Clock::now();
        const BenchAnswer answer = client.send("GET", target, token);
        // Any other status ends the whole run, so no error answer, which may well be quicker, gets
        // into the figures.
        if (answer.status != 200) {
            std::fprintf(stderr, "%d for %s: %s\n", answer.status, target.c_str(), answer.body.c_str());
            std::exit(1);
        }
        if (i >= 3)
            micros.push_back(microsSince(start));
    }
    return figuresOf(micros);
}

// Both times run from the same start, so the slowest answer includes the time to connect.
struct Burst {
    double slowestConnect = 0;
    double slowestAnswer = 0;
    int failed = 0;
};

/// `clients` threads connect at the same moment and each sends one request.
Burst burst(int port, const std::string& token, int clients)
{
    // Sized before the threads start; each thread then writes only its own element and needs no
    // lock.
    std::vector<double> connects(static_cast<std::size_t>(clients)), answers(connects.size());
    // A starting gate: every thread counts itself in `ready` and spins until `go`, which is set
    // once all have arrived. Without it the early threads would have connected before the last
    // ones existed, and the burst would be spread out.
    std::atomic<int> ready { 0 }, failed { 0 };
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            // Made before the thread reports ready, so its construction is not part of the connect
            // time.
            BenchHttpClient client(port);
            ++ready;
            while (!go)
                std::this_thread::yield();
            const auto start = Clock::now();
            const bool connected = client.connect();
            connects[static_cast<std::size_t>(c)] = microsSince(start);
            // A client that could not connect sends nothing and counts as failed; its answer time
            // is then hardly more than its connect time.
            if (!connected || client.send("GET", "/lirk/v1/lookup/data-status?key=grn_status", token).status != 200)
                ++failed;
            answers[static_cast<std::size_t>(c)] = microsSince(start);
        });
    while (ready < clients)
        std::this_thread::yield();
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    // Needs at least one client, since the largest element of an empty vector cannot be read.
    return Burst { *std::max_element(connects.begin(), connects.end()),
        *std::max_element(answers.begin(), answers.end()), failed.load() };
}

// Compares the two hashes with the same password and the same number of rounds, five times each in
// turn, so that a slow moment of the machine is likely to touch both.
void printHashes()
{
    const QString password = QStringLiteral("a-clerks-password");
    const QByteArray salt(16, 's');
    std::vector<double> ours, qts;
    for (int i = 0; i < 5; ++i) {
        auto start = Clock::now();
        PasswordHash::verify(password, PasswordHash::create(password));
        // One create and one verify were timed together, and the half is taken as the cost of a
        // single hash.
        ours.push_back(microsSince(start) / 2);
        start = Clock::now();
        QPasswordDigestor::deriveKeyPbkdf2(
            QCryptographicHash::Sha256, password.toUtf8(), salt, PasswordHash::kIterations, 32);
        qts.push_back(microsSince(start));
    }
    // With five values p50 is the third smallest, a true median.
    const Figures mine = figuresOf(ours), qt = figuresOf(qts);
    // A ratio above 1 means Qt's function took longer. The goal compares microseconds, so 50'000
    // is 50 ms.
    std::printf("\nlogin hash, PBKDF2-HMAC-SHA256 x %d rounds (median of 5): %.1f ms; Qt's PBKDF2 %.1f ms; Qt / ours "
                "%.1fx (goal: under 50 ms: %s)\n",
        PasswordHash::kIterations, mine.p50 / 1000, qt.p50 / 1000, qt.p50 / mine.p50,
        mine.p50 < 50'000 ? "met" : "not met");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("grn.backend.db.info=false\ngrn.backend.info=false"));
    QTemporaryDir folder;
    const BenchDatabase opened = BenchDatabase::open(folder, QStringLiteral("scale.sqlite"));
    // References into `opened`, which therefore has to live until the end of main.
    const QString& urlText = opened.urlText;
    const QString& password = opened.password;
    NoteGrower grower(Database::current());
    // The bench's own connection is let go before a backend starts, here and after each growth;
    // growTo() asks for the current one afresh, so nothing holds on to the old one.
    Database::releaseCurrent();
    std::printf("%s\n", qPrintable(opened.url.redacted()));

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString monthAgo = QDate::currentDate().addDays(-30).toString(Qt::ISODate);
    // Keeps the scenarios in the order they were first run, since the map below would sort them by
    // name.
    std::vector<std::string> names;
    // One entry per size and in the order of kSizes, which the report relies on when it divides
    // the last by the first.
    std::map<std::string, std::vector<Figures>> results;
    std::map<int, Burst> bursts;
    std::map<int, double> firstRequests;
    for (const int size : kSizes) {
        const auto seeding = Clock::now();
        grower.growTo(size);
        Database::releaseCurrent();
        std::printf("grown to %d notes in %.1f s\n", size, microsSince(seeding) / 1e6);
        // Shows the progress at once even when the output goes to a pipe or a file.
        std::fflush(stdout);

        // A new backend for every size, so that no size profits from what an earlier one warmed
        // up. It ends with the loop body, before the next growth.
        BackendProcess server;
        QString error;
        if (!server.start(
                { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), urlText }, &error,
                { QStringLiteral("QT_LOGGING_RULES=grn.backend*.info=false") })) {
            std::fprintf(stderr, "the backend did not start: %s\n", qPrintable(error));
            return 1;
        }
        BenchHttpClient client(server.port());
        // Connected here so that the first login timed does not include the connection.
        if (!client.connect())
            return 1;
        std::vector<double> logins;
        std::string token;
        // All five logins are timed, and the token of the last one serves the requests that
        // follow.
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            token = login(client, password);
            logins.push_back(microsSince(start));
        }
        {
            // The first list request after the start, before anything else warmed the
            // database worker that takes it.
            const auto start = Clock::now();
            // Has to stay the same target as the first scenario, because the report sets this time
            // against that scenario's p50.
            client.send("GET", listTarget("&q=&cc_prj_id=0&status=1" + kNoDates), token);
            firstRequests[size] = microsSince(start);
        }
        // One note in the middle of the bench's notes, live, and its order.
        const int middle = (size / 2) / 100 * 100 + 1;
        const std::string project = "&cc_prj_id=" + std::to_string(2);
        const std::string dates
            = "&is_date=1&start_date=" + monthAgo.toStdString() + "&end_date=" + today.toStdString();
        const std::string number = "&q=" + encoded(NoteGrower::noteNumber(middle));
        // Searched in lower case, although the number is stored in capitals.
        const std::string order = "&q=" + encoded(NoteGrower::orderNumber(middle).toLower());
        // Two weeks hold about as many notes at every size (2k notes are two weeks' worth).
        const std::string reportWeeks = "/vek/v1/report/grn?mode=3&type_id=0&start_date="
            + QDate::currentDate().addDays(-13).toString(Qt::ISODate).toStdString()
            + "&end_date=" + today.toStdString();
        // From 13 days ago to today is 14 days with both ends counted, and 14 x 140 notes make
        // 1960, just within the smallest size.
        const std::string summaryWeeks = "/vek/v1/report/grn?mode=1&type_id=0&start_date="
            + QDate::currentDate().addDays(-13).toString(Qt::ISODate).toStdString()
            + "&end_date=" + today.toStdString();
        // The first note listed with status 6 serves as the single note to fetch; an answer
        // without one would leave the id at 0.
        const BenchAnswer one = client.send("GET", listTarget("&status=6" + kNoDates), token);
        const qint64 noteId = QJsonDocument::fromJson(QByteArray::fromStdString(one.body))
                                  .object()[QStringLiteral("data")]
                                  .toArray()
                                  .at(0)[QStringLiteral("grn_id")]
                                  .toInteger();
        // The lambdas refer to the variables of this loop round, so the list is built anew for
        // every size. The names are keys of `results` and have to differ from each other.
        const std::vector<Scenario> scenarios {
            { "open notes, page 1 (the first request)",
                [&] { return listTarget("&q=&cc_prj_id=0&status=1" + kNoDates); } },
            { "every note, page 1", [&] { return listTarget("&q=&cc_prj_id=0&status=0" + kNoDates); } },
            { "every note, last page", [&] { return lastPage(client, token, "&status=0" + kNoDates); } },
            { "one note number, page 1", [&] { return listTarget(number + "&status=0" + kNoDates); } },
            { "order number + status, page 1", [&] { return listTarget(order + "&status=6" + kNoDates); } },
            { "last 30 days, page 1", [&] { return listTarget("&status=0" + dates); } },
            { "last 30 days, last page", [&] { return lastPage(client, token, "&status=0" + dates); } },
            { "one project, page 1", [&] { return listTarget("&status=0" + project + kNoDates); } },
            { "one project + open, page 1", [&] { return listTarget("&status=1" + project + kNoDates); } },
            { "vendor name, page 1", [&] { return listTarget("&q=bench+vendor+17&status=0" + kNoDates); } },
            // The numbering prefix the clerk starts typing: every note holds it.
            { "text every note holds, page 1", [&] { return listTarget("&q=GRN-S&status=0" + kNoDates); } },
            { "one note", [&] { return "/vek/v1/trans/grn/" + std::to_string(noteId); } },
            { "report rows, two weeks", [&] { return reportWeeks; } },
            { "report by project, two weeks", [&] { return summaryWeeks; } },
            { "receipt status, page 1",
                [&] { return std::string("/vek/v1/trans/grn/status/list?page=1&page_rows=20"); } },
            { "receipt status, vendor name",
                [&] { return std::string("/vek/v1/trans/grn/status/list?q=bench+vendor+17&page=1&page_rows=20"); } },
            { "receipt status, open notes",
                [&] { return std::string("/vek/v1/trans/grn/status/list?status=1&page=1&page_rows=20"); } },
        };
        for (const Scenario& scenario : scenarios) {
            // Only the first size adds names; the later ones find them there already.
            if (results.find(scenario.name) == results.end())
                names.push_back(scenario.name);
            // Chosen by the word "report" in the name, so renaming a scenario can change its
            // number of requests. "receipt status" does not contain it and gets 200.
            const bool heavy = scenario.name.find("report") != std::string::npos;
            // target() is evaluated before timed() begins, so the extra request of lastPage() is
            // not measured.
            results[scenario.name].push_back(timed(client, token, scenario.target(), heavy ? 20 : 200));
        }
        if (results.find("login (HTTP)") == results.end())
            names.push_back("login (HTTP)");
        // Only five samples, so p99 here is the second slowest login and not a real percentile.
        results["login (HTTP)"].push_back(figuresOf(logins));
        // The bursts run once, at the largest size, while that size's backend is still up.
        if (size == kSizes[std::size(kSizes) - 1])
            for (const int clients : kBursts)
                bursts[clients] = burst(server.port(), token, clients);
    }

    std::printf("\n%-40s", "request (ms: p50 / p99 / max)");
    for (const int size : kSizes)
        std::printf(" | %7dk notes        ", size / 1000);
    std::printf(" | 200k / 2k (p50, p99, max)\n");
    for (const std::string& name : names) {
        const auto& row = results[name];
        std::printf("%-40s", name.c_str());
        for (const Figures& f : row)
            std::printf(" | %6.2f %6.2f %6.2f", f.p50 / 1000, f.p99 / 1000, f.max / 1000);
        // Largest size over smallest: x1.00 means that a hundred times the notes made no
        // difference.
        std::printf(" | x%.2f x%.2f x%.2f\n", row.back().p50 / row.front().p50, row.back().p99 / row.front().p99,
            row.back().max / row.front().max);
    }
    std::printf("\nfirst list request after the start against the same request warm (p50):\n");
    // The text must match the scenario's name exactly. Another name would give an empty row, and
    // the loop below would print nothing.
    const auto& warm = results["open notes, page 1 (the first request)"];
    for (std::size_t i = 0; i < std::size(kSizes) && i < warm.size(); ++i) {
        // A first request of 9 ms against a warm 4.5 ms gives 2.00, which still meets the goal.
        const double ratio = firstRequests[kSizes[i]] / warm[i].p50;
        std::printf("%7dk notes | first %7.2f ms | warm %6.2f ms | ratio %5.2f (goal <= 2: %s)\n", kSizes[i] / 1000,
            firstRequests[kSizes[i]] / 1000, warm[i].p50 / 1000, ratio, ratio <= 2 ? "met" : "not met");
    }
    std::printf("\nburst at %dk notes: clients connecting at once | slowest connect | slowest answer | failed\n",
        kSizes[std::size(kSizes) - 1] / 1000);
    // The map is sorted by its key, so the bursts are printed from the fewest clients to the most.
    for (const auto& [clients, b] : bursts)
        std::printf("%4d | %8.2f ms | %8.2f ms | %d (goal: slowest connect under 100 ms: %s)\n", clients,
            b.slowestConnect / 1000, b.slowestAnswer / 1000, b.failed, b.slowestConnect < 100'000 ? "met" : "not met");
    // Comes last, when the backend of the final size has ended and no longer competes for the
    // processor.
    printHashes();
    return 0;
}
