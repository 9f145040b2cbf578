#pragma once
// Held while a backend prepares its database at start (schema steps, demo data, a
// password from the command line), so that backends started at the same moment on one
// database take turns: the later one waits, then finds the work done. On PostgreSQL it
// is a session advisory lock of the database server (released with the connection, also
// when the process dies); on a SQLite file, a lock file beside it whose holder's process
// id lets a lock left by a crash be taken over.

#include <QLockFile>
#include <memory>

namespace backend {

class Database;

class SchemaLock {
public:
    /// Waits for the lock; raises ApiError when it cannot be taken.
    explicit SchemaLock(Database& database);
    ~SchemaLock();
    SchemaLock(const SchemaLock&) = delete;
    SchemaLock& operator=(const SchemaLock&) = delete;

private:
    Database& m_database;
    std::unique_ptr<QLockFile> m_file;
};

} // namespace backend
