#pragma once
// Brings the database to the newest schema at start: creates the table of applied
// steps when missing, then runs every missing step, each in its own transaction that
// reads the applied version again under the write lock. Backends starting together hold
// SchemaLock around it, so that they also take turns at creating the table itself.
// A database written by a newer backend is refused before anything is changed.

#include <QString>

namespace backend {

class Database;

class SchemaMigrator {
public:
    /// Returns the schema version reached; throws DatabaseError when a step fails or the
    /// database was written by a newer backend.
    static int migrate(Database& database);
    /// Stops after step `version` (a database as an older backend left it).
    static int migrate(Database& database, int version);
    static int newestVersion();
    /// The version the database is at now (0 before the first step).
    static int currentVersion(Database& database);

private:
    static void refuseNewer(int applied);
};

} // namespace backend
