#pragma once
// The database a backend benchmark runs on: the PostgreSQL database GRN_BENCH_DB names
// (empty), or else a fresh SQLite file in the benchmark's own folder; brought to the newest
// schema and filled with the demo data, whose users log in with a password made for the run.

#include "backend/db/DatabaseUrl.h"

#include <QString>

class QTemporaryDir;

struct BenchDatabase {
    /// As the benchmark was given it, for a grn-backend it starts.
    QString urlText;
    backend::DatabaseUrl url;
    QString password;

    /// Configures backend::Database on it and returns it; on a bad URL or a database that
    /// is not empty, says so on stderr and ends the process with status 2.
    static BenchDatabase open(const QTemporaryDir& folder, const QString& sqliteFile);
};
