#pragma once
// A throwaway PostgreSQL server for the backend tests: initdb into a temporary folder,
// started with pg_ctl on 127.0.0.1 and a free port, stopped and removed at the end.
// PostgreSQL refuses to run as root, so as root the programs run as the "postgres" user.
// Without the server's programs the start fails with a message saying so, never quietly.

#include <QString>
#include <QTemporaryDir>
#include <memory>

class PostgresServer {
public:
    /// Started on first use; empty with `error` set when it cannot start.
    static PostgresServer* shared(QString* error);
    static void stopShared();

    ~PostgresServer();

    int port() const { return m_port; }
    /// A new empty database; its postgresql:// address for the backend.
    QString createDatabase(const QString& name, QString* error);

private:
    PostgresServer() = default;
    bool start(QString* error);
    void stop();

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_binaries;
    int m_port = 0;
    bool m_running = false;
};
