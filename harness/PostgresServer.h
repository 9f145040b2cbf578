#pragma once
// A throwaway PostgreSQL server for the backend tests and benchmarks: initdb into a
// temporary folder, started with pg_ctl on 127.0.0.1 and a free port, stopped and removed
// at the end. PostgreSQL refuses to run as root, so as root the programs run as the
// "postgres" user. Without the server's programs the start fails with a message saying so,
// never quietly. A watchdog in a session of its own stops the server and removes its
// folder. A program's own server: the watchdog holds the other end of a pipe from the
// program and acts when that pipe closes, at the normal end and just as well when the
// program crashes, aborts or is killed before it could clean up. A test run's server: the
// watchdog acts when the run's process (ctest) ends or the run's cleanup asks.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class PostgresServer {
public:
    /// The name of the variable that holds a running test run's address file.
    static constexpr const char* kRunVariable = "GRN_TEST_POSTGRES";

    /// The test run's server when `kRunVariable` names one, else this program's own,
    /// started on first use; empty with `error` set when there is none.
    static PostgresServer* shared(QString* error);
    static void stopShared();
    /// A server of the caller's own (for a test that restarts it); empty with `error` set.
    static std::unique_ptr<PostgresServer> startOwn(QString* error);

    /// Starts a server that outlives this program, for the programs of a test run: its
    /// address goes to `addressFile`, and it is stopped and removed once the process
    /// `runPid` ends or stopForRun() is called with the same file.
    static bool startForRun(const QString& addressFile, qint64 runPid, QString* error);
    /// Stops the server startForRun() started and waits until its folder is gone.
    static bool stopForRun(const QString& addressFile, QString* error);
    /// The running server startForRun() wrote to `addressFile`, never stopped by this
    /// object; empty with `error` set when it does not run.
    static std::unique_ptr<PostgresServer> attach(const QString& addressFile, QString* error);

    ~PostgresServer();

    int port() const { return m_port; }
    QString folder() const { return m_folder ? m_folder->path() : m_runFolder; }
    /// A new empty database, named `prefix` and what makes it unique among every program
    /// on the server; its postgresql:// address for the backend. On the run's server it is
    /// dropped when this object goes.
    QString createDatabase(const QString& prefix, QString* error);
    /// Stops the server (ending every connection to it) and starts it again.
    bool restart(QString* error);
    /// Stops the server for an outage; resume() starts it again on the same data.
    bool halt(QString* error);
    bool resume(QString* error);

private:
    PostgresServer() = default;
    /// With `runPid`, a run's server, whose watchdog watches that process.
    bool start(QString* error, qint64 runPid = 0);
    void stop();

    QStringList watchdogArguments(qint64 runPid) const;
    bool runAdmin(const QString& statement, QString* error) const;
    void dropCreated();
    bool watch(QString* error);
    bool watchRun(qint64 runPid, QString* error);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_runFolder;
    QProcess m_watchdog;
    QString m_binaries;
    QString m_settings;
    QStringList m_created;
    int m_port = 0;
    bool m_running = false;
};
