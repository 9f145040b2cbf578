#pragma once
// Brings the database to the newest schema at start: creates the table of applied
// steps when missing, then runs every missing step under a lock, so two backends
// starting on one PostgreSQL database do not run a step twice.

#include <QString>

namespace backend {

class Database;

class SchemaMigrator {
public:
    /// Returns the schema version reached; throws ApiError when a step fails or the
    /// database was written by a newer backend.
    static int migrate(Database& database);
    /// Stops after step `version` (a database as an older backend left it).
    static int migrate(Database& database, int version);
    static int newestVersion();
};

} // namespace backend
