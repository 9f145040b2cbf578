// `grn-backend import orders` of 100,000 order lines, then the same file again and its
// export, against plain prepared INSERTs of the same rows in one transaction.
#include "harness/BackendProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kLinesPerOrder = 10;
// Picked by line number modulo 4. Each code has to exist in the example items: the baseline's
// INSERT takes its row from a SELECT on the code, which inserts nothing, without an error, when
// the code is unknown.
const char* const kItems[] = { "AGG-020", "BLT-M12", "BLT-M16", "REB-012" };

/// Runs grn-backend with `arguments` on `url`; its time in seconds, or a negative one on failure.
double timed(const QString& url, const QStringList& arguments)
{
    // The time covers the whole life of the process, its start and the opening of the database
    // included, not just the command's own work.
    QProcess process;
    // The child's error output goes to this console, so that a failed run explains itself, while
    // its normal output is dropped.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(BackendProcess::executable(),
        QStringList { QStringLiteral("--db"), url, QStringLiteral("--create-database") } + arguments);
    // Waits up to ten minutes. A process that never started, ran out of time, crashed or ended
    // with a code other than 0 counts as a failure.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

bool importExamples(const QString& url)
{
    // Runs one process per kind, strictly one after the other, and stops at the first that fails.
    for (const char* kind : { "units", "vendors", "items", "projects", "locations", "employees" })
        if (timed(url,
                { QStringLiteral("import"), QLatin1String(kind),
                    QDir(QStringLiteral(LIRK_EXAMPLES_DIR)).filePath(QLatin1String(kind) + QStringLiteral(".csv")) })
            < 0)
            return false;
    return true;
}

QByteArray ordersFile(int lines)
{
    QByteArray text = "order,date,vendor,project,location,delivery_date,currency,exchange_rate,type,status,quote,"
                      "remarks,line,item,unit,description,qty,unit_price,line_delivery_date,line_remarks\n";
    for (int i = 0; i < lines; ++i) {
        const int order = i / kLinesPerOrder;
        const int line = i % kLinesPerOrder + 1;
        text += QStringLiteral("PO-B-%1,2026-12-01,V-100,PRJ-100,Central Store,2026-12-15,USD,1,Material,Approved,"
                               "Q-%1,,%2,%3,,,%4,1.25,,\n")
                    .arg(order, 6, 10, QLatin1Char('0'))
                    .arg(line)
                    .arg(QLatin1String(kItems[line % 4]))
                    .arg(line * 10)
                    .toUtf8();
    }
    return text;
}

/// The same orders and lines by plain prepared INSERTs in one transaction; seconds.
double baseline(const QString& path, int lines)
{
    // The inner block ends the life of the connection object and its queries before removeDatabase
    // is called, because Qt requires that none of them is still in use by then.
    double seconds = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
        db.setDatabaseName(path);
        if (!db.open())
            return -1;
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // With FULL, SQLite syncs the log at each commit, so the baseline pays for durability too.
        pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // As the backend's own connections run.
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        // A negative size is in KiB: 32768 KiB are 32 MiB of page cache.
        pragma.exec(QStringLiteral("PRAGMA cache_size=-32768"));
        QElapsedTimer timer;
        timer.start();
        // One transaction around everything means one commit; without it each INSERT would commit,
        // and sync, by itself.
        db.transaction();
        QSqlQuery ids(db);
        // The ids come from the example master data, so importExamples must have filled this
        // database first. The query stays on its single row, and its values are bound again for
        // each order.
        ids.exec(QStringLiteral("SELECT (SELECT vendor_id FROM vendors WHERE partner_code = 'V-100'),"
                                " (SELECT cc_prj_id FROM projects WHERE cc_prj_no = 'PRJ-100'),"
                                " (SELECT MIN(loc_id) FROM locations)"));
        ids.next();
        QSqlQuery order(db);
        order.prepare(QStringLiteral("INSERT INTO purchase_orders (po_no, po_date, po_type, vendor_id, cc_prj_id,"
                                     " delv_loc_id, delv_date, ex_rate, vdr_quote_no, data_status, po_rev, tr_code)"
                                     " VALUES (?, '2026-12-01', 'Material', ?, ?, ?, '2026-12-15', 1, ?, 6, 0, 'PO')"
                                     " RETURNING po_id"));
        QSqlQuery line(db);
        // The price 12500 is the file's 1.25 in ten-thousandths.
        line.prepare(QStringLiteral("INSERT INTO po_details (po_id, line_no, item_id, uom_id, qty, unit_price)"
                                    " SELECT ?, ?, item_id, uom_id, ?, 12500 FROM items WHERE item_code = ?"));
        qint64 poId = 0;
        for (int i = 0; i < lines; ++i) {
            // A new order starts at every tenth line; poId then carries over to the nine lines
            // that follow.
            if (i % kLinesPerOrder == 0) {
                const QString number = QStringLiteral("PO-B-%1").arg(i / kLinesPerOrder, 6, 10, QLatin1Char('0'));
                order.addBindValue(number);
                order.addBindValue(ids.value(0));
                order.addBindValue(ids.value(1));
                order.addBindValue(ids.value(2));
                order.addBindValue(QStringLiteral("Q-") + number);
                if (!order.exec() || !order.next())
                    return -1;
                poId = order.value(0).toLongLong();
                // Ends the statement that returned the new id, so that it isn't left open on its
                // row while the lines are inserted.
                order.finish();
            }
            const int number = i % kLinesPerOrder + 1;
            line.addBindValue(poId);
            line.addBindValue(number);
            // Quantities are stored as ten-thousandths.
            line.addBindValue(static_cast<qlonglong>(number) * 10 * 10000);
            line.addBindValue(QLatin1String(kItems[number % 4]));
            if (!line.exec())
                return -1;
        }
        // The commit lies inside the timed span, since that is where the data is synced to disk.
        db.commit();
        seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("baseline"));
    return seconds;
}

void report(const char* what, double seconds, int lines)
{
    std::printf("%-34s %8.2f s  %10.0f lines/s\n", what, seconds, lines / seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int lines
        = qEnvironmentVariableIsSet("GRN_IMPORT_LINES") ? qEnvironmentVariableIntValue("GRN_IMPORT_LINES") : 100000;
    QTemporaryDir folder;
    // GRN_BENCH_DB moves only the backend's runs to another database; the baseline stays on SQLite
    // in the temporary folder.
    const QString target = qEnvironmentVariableIsSet("GRN_BENCH_DB")
        ? qEnvironmentVariable("GRN_BENCH_DB")
        : QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("import.sqlite"));
    const QString basePath = folder.filePath(QStringLiteral("baseline.sqlite"));
    // The baseline's file gets the master data through the backend as well, which also creates the
    // tables that the plain INSERTs write to.
    if (!importExamples(target) || !importExamples(QStringLiteral("sqlite:") + basePath)) {
        std::fprintf(stderr, "the example master data did not import\n");
        return 2;
    }
    const QString csv = folder.filePath(QStringLiteral("orders.csv"));
    {
        // The block closes the file, and so flushes it, before another process reads it.
        QFile file(csv);
        file.open(QIODevice::WriteOnly);
        file.write(ordersFile(lines));
    }
    // The order of the runs matters: the first import meets a database without these orders, the
    // second finds all of them there, and the export needs them in place.
    const double first = timed(target, { QStringLiteral("import"), QStringLiteral("orders"), csv });
    const double again = timed(target, { QStringLiteral("import"), QStringLiteral("orders"), csv });
    const double exported = timed(
        target, { QStringLiteral("export"), QStringLiteral("orders"), folder.filePath(QStringLiteral("out.csv")) });
    const double plain = baseline(basePath, lines);
    // A negative time marks a failed run, so this check has to come before any rate or ratio is
    // worked out.
    if (first < 0 || again < 0 || exported < 0 || plain < 0) {
        std::fprintf(stderr, "a run failed\n");
        return 2;
    }
    std::printf("%d order lines (%d orders) on %s\n", lines, lines / kLinesPerOrder,
        target.startsWith(QStringLiteral("sqlite:")) ? "SQLite" : "PostgreSQL");
    report("import orders (new)", first, lines);
    report("import orders (again, unchanged)", again, lines);
    report("export orders", exported, lines);
    report("baseline: plain INSERTs (SQLite)", plain, lines);
    std::printf("import ÷ baseline: %.2f (goal: the first import at most 10 s: %s)\n", first / plain,
        first <= 10 ? "met" : "missed");
    return 0;
}
