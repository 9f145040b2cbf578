#pragma once
// A case on a database of its own, in-process, on SQLite (a file in a folder of the case)
// or on the run's PostgreSQL server: the fixture of the backend's store tests. The database
// is the process's current one for the case and released after it.

#include "backend/db/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace backend::test {

enum class Store { Sqlite, Postgres };

/// The cases' names: "Sqlite", "Postgres".
std::string storeName(const ::testing::TestParamInfo<Store>& info);

inline auto allStores()
{
    return ::testing::Values(Store::Sqlite, Store::Postgres);
}

class StoreFixture : public ::testing::TestWithParam<Store> {
protected:
    /// An empty database called `name` becomes the current one; when `schemaVersion` is
    /// given, built to that version of the schema (an earlier backend's). Fails the case
    /// (call it through ASSERT_NO_FATAL_FAILURE) when it cannot.
    void OpenDatabase(const QString& name, std::optional<int> schemaVersion = std::nullopt);

    void TearDown() override;

    static Database& db() { return Database::current(); }
    /// The first column of the first row as an integer; -1 without a row.
    static qint64 scalar(const QString& statement, const QVariantList& values = {});

    QTemporaryDir m_folder;
};

} // namespace backend::test
