/*
 * Gives each store case a database of its own, a SQLite file or a database on the shared
 * PostgreSQL server, and makes it the current one that the fixture's queries use. The connection
 * is released after each case, the server stopped after the last.
 */
#include "tests/backend/StoreFixture.h"

#include "backend/db/SchemaMigrator.h"
#include "harness/PostgresServer.h"

namespace backend::test {

namespace {

class PostgresEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        // The connection is let go first, as it may lead to the server being stopped.
        Database::releaseCurrent();
        PostgresServer::stopShared();
    }
};

// GoogleTest takes ownership and deletes it; only the registration before main() matters, not the
// pointer.
[[maybe_unused]] ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);

} // namespace

std::string storeName(const ::testing::TestParamInfo<Store>& info)
{
    return info.param == Store::Sqlite ? "Sqlite" : "Postgres";
}

void StoreFixture::OpenDatabase(const QString& name, std::optional<int> schemaVersion)
{
    QString url;
    QString error;
    if (GetParam() == Store::Sqlite) {
        url = QStringLiteral("sqlite:") + m_folder.filePath(name + QStringLiteral(".sqlite"));
    } else {
        PostgresServer* server = PostgresServer::shared(&error);
        ASSERT_NE(server, nullptr) << error.toStdString();
        url = server->createDatabase(name, &error);
        ASSERT_FALSE(url.isEmpty()) << error.toStdString();
    }
    const auto parsed = DatabaseUrl::parse(url, &error);
    ASSERT_TRUE(parsed) << error.toStdString();
    Database::configure(*parsed);
    if (schemaVersion) {
        ASSERT_EQ(SchemaMigrator::migrate(db(), *schemaVersion), *schemaVersion);
    }
}

void StoreFixture::TearDown()
{
    Database::releaseCurrent();
}

qint64 StoreFixture::scalar(const QString& statement, const QVariantList& values)
{
    auto result = db().run(statement, values);
    return result.next() ? result.integer(0) : -1;
}

} // namespace backend::test
