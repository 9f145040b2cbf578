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
    /// Waits for the lock; raises DatabaseError when it cannot be taken. Taken before the
    /// thread's connection is first used: on a new SQLite file even opening the
    /// connection (the switch to WAL) must not race another backend.
    SchemaLock();
    ~SchemaLock();
    SchemaLock(const SchemaLock&) = delete;
    SchemaLock& operator=(const SchemaLock&) = delete;

private:
    Database* m_database = nullptr;
    std::unique_ptr<QLockFile> m_file;
};

} // namespace backend
