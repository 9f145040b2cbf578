#pragma once
// Before a SQLite file is upgraded to a newer schema, a copy of it as it was is kept
// beside it, PATH.before-vN (N the version it had), so an upgrade that goes wrong, or a
// newer backend that must be given up, can be undone by putting the copy back. A
// PostgreSQL database is the server's to back up (pg_dump), and a fresh file has nothing
// to keep.

namespace backend {

class Database;

/// Takes the copy when the database is a SQLite file behind the newest schema; raises
/// DatabaseError when it cannot be written.
void keepCopyBeforeUpgrade(Database& database);

/// The schema version of the database, 0 when it has none yet.
int schemaVersionOf(Database& database);

} // namespace backend
