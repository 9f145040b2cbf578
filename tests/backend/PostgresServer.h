#pragma once
// A throwaway PostgreSQL server for the backend tests: initdb into a temporary folder,
// started with pg_ctl on 127.0.0.1 and a free port, stopped and removed at the end.
// PostgreSQL refuses to run as root, so as root the programs run as the "postgres" user.
// Without the server's programs the start fails with a message saying so, never quietly.
// A watchdog in a session of its own holds the other end of a pipe from the test program
// and stops the server and removes its folder when that pipe closes: at the normal end, and
// just as well when the program crashes, aborts or is killed before it could clean up.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class PostgresServer {
public:
    /// Started on first use; empty with `error` set when it cannot start.
    static PostgresServer* shared(QString* error);
    static void stopShared();
    /// A server of the caller's own (for a test that restarts it); empty with `error` set.
    static std::unique_ptr<PostgresServer> startOwn(QString* error);

    ~PostgresServer();

    int port() const { return m_port; }
    QString folder() const { return m_folder ? m_folder->path() : QString(); }
    /// A new empty database; its postgresql:// address for the backend.
    QString createDatabase(const QString& name, QString* error);
    /// Stops the server (ending every connection to it) and starts it again.
    bool restart(QString* error);
    /// Stops the server for an outage; resume() starts it again on the same data.
    bool halt(QString* error);
    bool resume(QString* error);

private:
    PostgresServer() = default;
    bool start(QString* error);
    void stop();

    bool watch(QString* error);

    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_watchdog;
    QString m_binaries;
    QString m_settings;
    int m_port = 0;
    bool m_running = false;
};
