/*
 * Sets up the benchmark database in a fixed order: choose the URL, configure, migrate, seed; the
 * later steps need the connection settings and tables of the earlier ones.
 */
#include "bench/backend/BenchDatabase.h"

#include "backend/db/Database.h"
#include "backend/db/SchemaMigrator.h"
#include "backend/demo/DemoSeeder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace backend;

BenchDatabase BenchDatabase::open(const QTemporaryDir& folder, const QString& sqliteFile)
{
    BenchDatabase opened;
    const QString chosen = qEnvironmentVariable("GRN_BENCH_DB");
    opened.urlText = chosen.isEmpty() ? QStringLiteral("sqlite:") + folder.filePath(sqliteFile) : chosen;
    QString error;
    const auto url = DatabaseUrl::parse(opened.urlText, &error);
    if (!url) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(2);
    }
    opened.url = *url;
    Database::configure(opened.url);
    opened.password = QStringLiteral("bench-password-%1").arg(QCoreApplication::applicationPid());
    SchemaMigrator::migrate(Database::current());
    // Any outcome but Seeded ends the run, because the benchmark counts on the demo users and the
    // password given here.
    if (DemoSeeder::run(Database::current(), opened.password) != DemoSeeder::Outcome::Seeded) {
        std::fprintf(stderr, "the benchmark needs an empty database\n");
        std::exit(2);
    }
    return opened;
}
