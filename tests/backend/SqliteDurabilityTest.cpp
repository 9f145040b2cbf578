// A save the backend answered survives a power loss: every connection it opens on SQLite
// writes ahead (WAL) and syncs that log at each commit (synchronous FULL, not NORMAL,
// which may lose the last commits), on every worker thread alike.
#include "backend/db/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace backend;

TEST(SqliteDurability, EveryConnectionSyncsAtEachCommit)
{
    QTemporaryDir folder;
    QString error;
    const auto url
        = DatabaseUrl::parse(QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("d.sqlite")), &error);
    ASSERT_TRUE(url) << error.toStdString();
    Database::configure(*url);
    const auto settings = [] {
        Database& database = Database::current();
        auto mode = database.run(u"PRAGMA journal_mode");
        EXPECT_TRUE(mode.next());
        const QString journal = mode.text(0);
        auto sync = database.run(u"PRAGMA synchronous");
        EXPECT_TRUE(sync.next());
        const qint64 level = sync.integer(0);
        return std::make_pair(journal, level);
    };
    const auto first = settings();
    EXPECT_EQ(first.first, QStringLiteral("wal"));
    EXPECT_EQ(first.second, 2) << "2 is FULL";
    std::pair<QString, qint64> worker;
    std::thread([&] {
        worker = settings();
        Database::releaseCurrent();
    }).join();
    EXPECT_EQ(worker, first);
    Database::releaseCurrent();
}
