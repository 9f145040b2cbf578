#pragma once
// A demo backend of one test's own, on a fresh database, started with the test's extra
// command line (short deadlines, small pools, a strict throttle), so that what it does to
// the server cannot disturb the shared backend of the other tests. It can be restarted
// on the same database, after a clean stop or a kill -9.

#include "harness/BackendProcess.h"
#include "tests/backend/ApiClient.h"
#include "tests/backend/BackendFixture.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class PostgresServer;

class OwnBackend {
public:
    /// A fresh database of `kind` (on `server` when given, else the shared PostgreSQL
    /// server) with the demo data, and a backend on it; false with `error` set.
    bool start(DbKind kind, const QStringList& extraArguments, QString* error, PostgresServer* server = nullptr);
    /// Starts the backend again on the same database (after stop() or kill()).
    bool restart(QString* error);
    /// SIGTERM; the exit code.
    int stop();
    /// SIGKILL, as a crash would end it.
    void kill();

    const ApiClient& api() const { return *m_api; }
    int port() const { return m_process->port(); }
    QString token(const QString& user) const;
    QString log() const { return m_process->log(); }
    const QString& url() const { return m_url; }

private:
    bool launch(QString* error);

    QTemporaryDir m_folder;
    QString m_url;
    QStringList m_arguments;
    std::unique_ptr<BackendProcess> m_process;
    std::unique_ptr<ApiClient> m_api;
    bool m_seeded = false;
};
