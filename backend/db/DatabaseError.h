#pragma once
// A failure of the database, already logged with the database's own words where it
// happened: what kind it is, and a message a clerk can read. The layers above decide the
// answer (the HTTP front: 503 with Retry-After while trying again may help, 500 else);
// nothing written so far in the failed transaction survives it.

#include <QString>
#include <exception>

namespace backend {

class DatabaseError : public std::exception {
public:
    enum class Kind {
        /// The database cannot be reached, or the connection to it was lost.
        Unavailable,
        /// A lock was not had in time, or a transaction was given up for another's sake.
        Busy,
        /// A statement or a schema step failed; trying again does not help.
        Failed,
        /// The database was written by a newer backend and is left untouched.
        SchemaTooNew,
    };

    DatabaseError(Kind kind, QString message);

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    /// Seconds after which trying again may succeed; 0 when it will not.
    int retryAfterSeconds() const;

    const char* what() const noexcept override { return "backend::DatabaseError"; }

private:
    Kind m_kind;
    QString m_message;
};

} // namespace backend
