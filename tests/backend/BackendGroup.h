#pragma once
// Several grn-backend processes on one database, as a site runs them behind a load
// balancer: each with its own port and client, all set going at the same moment (so
// that they also race at preparing the database), with the demo data and password of
// DemoBackend. A member can be stopped and started again on the same database.

#include "harness/BackendProcess.h"
#include "tests/backend/ApiClient.h"
#include "tests/backend/BackendFixture.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class BackendGroup {
public:
    /// `count` backends on a fresh database of `kind`; false with `error` set.
    bool start(DbKind kind, int count, QString* error, const QStringList& extraArguments = {});
    /// `count` backends on the database at `url` (made by another group).
    bool startOn(const QString& url, int count, QString* error, const QStringList& extraArguments = {});
    /// Starts member `index` again after stop().
    bool restart(std::size_t index, QString* error);
    /// SIGTERM to member `index`; its exit code.
    int stop(std::size_t index);
    /// Stops every member; false when one did not exit cleanly (its log in `error`).
    bool stopAll(QString* error);

    std::size_t size() const { return m_members.size(); }
    const ApiClient& api(std::size_t index) const { return *m_members.at(index).api; }
    int port(std::size_t index) const { return m_members.at(index).process->port(); }
    QString log(std::size_t index) const { return m_members.at(index).process->log(); }
    const QString& url() const { return m_url; }
    QVariantList firstRow(const QString& statement, const QVariantList& values = {}) const
    {
        return ScratchDatabase::firstRow(m_url, statement, values);
    }

private:
    struct Member {
        std::unique_ptr<BackendProcess> process;
        std::unique_ptr<ApiClient> api;
    };

    QStringList arguments() const;

    QTemporaryDir m_folder;
    QString m_url;
    QStringList m_extra;
    std::vector<Member> m_members;
};
