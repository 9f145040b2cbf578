#pragma once
// grn-backend as a child process: started with a command line, ready once it printed
// "listening on 127.0.0.1:PORT", stopped with SIGTERM, its exit code and log kept. The one
// way the tests and the benchmarks start a backend.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class BackendProcess {
public:
    ~BackendProcess();

    /// Starts and waits until it listens; false with `error` holding its log otherwise.
    /// `environment` adds variables ("NAME=value") to the inherited ones, or replaces them.
    bool start(const QStringList& arguments, QString* error, const QStringList& environment = {});
    /// start() in two halves, so that several backends can be set going at the same moment.
    bool launch(const QStringList& arguments, QString* error, const QStringList& environment = {});
    bool awaitListening(QString* error);
    /// Runs to the end (for commands that do not serve); returns the exit code.
    int runToEnd(const QStringList& arguments);

    int port() const { return m_port; }
    /// Sends `signal` (SIGTERM by default), then waits; the exit code, or -1 when it had to be killed.
    int stop(int signal = 15);
    QString log() const;
    /// Sends `signal` and returns at once (SIGHUP: read the TLS files again).
    void signal(int signal);

    static QString executable();

private:
    void prepare();

    // The backend logs every request: its log goes to a file, so that a full pipe can
    // never stall it while a test waits for an answer.
    QTemporaryDir m_logFolder;
    QProcess m_process;
    int m_port = 0;
};
