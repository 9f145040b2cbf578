#pragma once
// The backend the tests talk to: one demo backend per kind of database, started on first
// use (the PostgreSQL one on a fresh database of the run's server), shared by every test
// the process runs (under ctest, one case) and stopped at its end, where a backend that
// does not exit cleanly on SIGTERM fails the run. Tests change only notes they create
// themselves, on the demo orders.

#include "harness/BackendProcess.h"
#include "tests/backend/ApiClient.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

enum class DbKind { Sqlite, Postgres };

std::string dbKindName(const ::testing::TestParamInfo<DbKind>& info);

/// Where a fresh backend keeps its data: a SQLite file or a new PostgreSQL database.
class ScratchDatabase {
public:
    /// Empty with `error` set when no database can be made.
    static std::optional<QString> create(DbKind kind, QTemporaryDir& folder, QString* error);
    /// The first row of a query run straight on the database at `url`, for what the API
    /// does not show (soft-deleted rows, applied schema steps); also a change, with no row.
    static QVariantList firstRow(const QString& url, const QString& statement, const QVariantList& values = {});
};

class DemoBackend {
public:
    static DemoBackend* get(DbKind kind, QString* error);
    static void stopAll();
    /// The demo users' password of this run (random, written to a file for the backend).
    static QString password();
    static QString passwordFile();

    const ApiClient& api() const { return *m_api; }
    QString token(const QString& user);
    const QString& url() const { return m_url; }
    QString log() { return m_process.log(); }

private:
    QTemporaryDir m_folder;
    QString m_url;
    BackendProcess m_process;
    std::unique_ptr<ApiClient> m_api;
    std::map<QString, QString> m_tokens;
};

class BackendTest : public ::testing::TestWithParam<DbKind> {
protected:
    struct OrderLine {
        qint32 poDetId = 0;
        double qtyLeft = 0;
        double unitPrice = 0;
        QString itemName;
    };
    struct Order {
        qint32 poId = 0;
        QString poNo;
        qint32 ccPrjId = 0;
        double exRate = 1;
        std::vector<OrderLine> lines;
    };

    void SetUp() override;

    const ApiClient& api() const { return m_backend->api(); }
    QString token(const char* user) { return m_backend->token(QString::fromLatin1(user)); }

    /// A demo order by number, with the lines still to receive.
    Order order(const QString& poNo);
    /// The body of a create: the order's first lines, each with the quantity given.
    QJsonObject noteBody(const Order& order, const std::vector<double>& quantities, double vatPercent = 11);
    /// Creates a note as the clerk; fails the test when that does not answer 201.
    QJsonObject createNote(const QString& poNo, const std::vector<double>& quantities);
    QJsonObject note(qint64 grnId);
    /// Sends a direct status change or approval step as `user`.
    ApiResponse setStatus(qint64 grnId, int action, const char* user);
    /// `fromStatus`, when given, is sent as the status the step is meant for.
    ApiResponse decide(qint64 grnId, const char* verdict, const char* user, const QString& comment = {},
        std::optional<int> fromStatus = std::nullopt);
    /// The inspection request, then (when it was taken) the inspection note saved as the
    /// inspector's Save does; the answer of the save, or of the refused request.
    ApiResponse inspect(qint64 grnId, const char* user);
    /// Saves an inspection note on the note of `document` (in inspection) as `user`.
    ApiResponse saveInspectionNote(const QJsonObject& document, const char* user);
    /// Creates a note and walks it to `status` with the right people.
    QJsonObject noteInStatus(int status);

    static std::string notePath(qint64 grnId);
    QVariantList firstRow(const QString& statement, const QVariantList& values = {}) const;
    QString backendLog() const { return m_backend->log(); }
    /// Where the demo backend keeps its data, for commands run on the same database.
    const QString& databaseUrl() const { return m_backend->url(); }

private:
    DemoBackend* m_backend = nullptr;
};

qint64 idOf(const QJsonObject& document);
int statusOf(const QJsonObject& document);
