// The SQLite file a backend stands on: a missing one is made only when asked (a mistyped
// path must not start an empty site), one deleted under a running backend answers 503 and
// is never made anew, and a read-only one is not ready, since no note could be saved.
#include "tests/backend/OwnBackend.h"
#include "tests/support/PrintTo.h"

#include <QFile>
#include <QProcess>

namespace {

// Cuts the scheme off the backend's database URL by its length, 7 characters:
// "sqlite:/tmp/x.sqlite" leaves "/tmp/x.sqlite". It fits only a backend started on DbKind::Sqlite.
QString pathOf(const OwnBackend& backend)
{
    return backend.url().mid(QStringLiteral("sqlite:").size());
}

ApiResponse ready(const OwnBackend& backend)
{
    return backend.api().get("/ready", QString());
}

/// Sets or clears the file's immutable flag, which even root cannot write past.
bool setImmutable(const QString& path, bool on)
{
    // execute() waits for chattr and returns its exit code, or a negative number when it could not
    // be started or crashed, so a missing tool counts as failure just like a file system without
    // the flag.
    return QProcess::execute(QStringLiteral("chattr"), { on ? QStringLiteral("+i") : QStringLiteral("-i"), path }) == 0;
}

} // namespace

TEST(SqliteFile, AMissingFileIsMadeOnlyWhenAsked)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("typo.sqlite"));
    // Port 0 lets the system pick a free port, which created.port() tells later.
    const QStringList serve { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
        QStringLiteral("sqlite:") + path };
    QString error;
    BackendProcess refused;
    EXPECT_FALSE(refused.start(serve, &error)) << "a mistyped path started a site";
    EXPECT_EQ(refused.stop(), 1);
    EXPECT_TRUE(refused.log().contains(path)) << refused.log().toStdString();
    EXPECT_FALSE(QFile::exists(path));

    BackendProcess created;
    // The same arguments plus the one flag, so nothing else can explain the different outcome.
    ASSERT_TRUE(created.start(serve + QStringList { QStringLiteral("--create-database") }, &error))
        << error.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ApiClient(created.port()).get("/ready", QString()).status, 200);
    EXPECT_EQ(created.stop(), 0);
}

TEST(SqliteFile, AFileDeletedUnderARunningBackendAnswers503AndIsNotMadeAnew)
{
    OwnBackend backend;
    QString error;
    ASSERT_TRUE(backend.start(DbKind::Sqlite, {}, &error)) << error.toStdString();
    const QString clerk = backend.token(QStringLiteral("clerk"));
    ASSERT_EQ(backend.api().get("/vek/v1/trans/grn", clerk).status, 200);
    const QString path = pathOf(backend);
    // Under WAL, commits may still sit in -wal, with -shm as its index, so all three go. On Linux
    // an unlinked file stays readable through open handles, so the 503 below needs the backend to
    // notice that the name is gone.
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(path + suffix);

    const ApiResponse list = backend.api().get("/vek/v1/trans/grn", clerk);
    EXPECT_EQ(list.status, 503) << list.body;
    EXPECT_FALSE(list.header("Retry-After").empty());
    EXPECT_EQ(backend.api().login(QStringLiteral("clerk"), DemoBackend::password()), QString());
    EXPECT_EQ(ready(backend).status, 503);
    EXPECT_EQ(backend.api().get("/health", QString()).status, 200);
    // Looked at after the requests, since SQLite's default open mode would create the missing
    // file.
    EXPECT_FALSE(QFile::exists(path)) << "an empty database was made in its place";
    EXPECT_EQ(backend.stop(), 0);
}

TEST(SqliteFile, AReadOnlyFileIsNotReady)
{
    OwnBackend backend;
    QString error;
    ASSERT_TRUE(backend.start(DbKind::Sqlite, {}, &error)) << error.toStdString();
    EXPECT_EQ(ready(backend).status, 200);
    ASSERT_EQ(backend.stop(), 0);
    const QString path = pathOf(backend);
    if (!setImmutable(path, true))
        GTEST_SKIP() << "the file system takes no immutable flag";
    // Clears the flag on every way out, a failed ASSERT included. Declared after backend, it is
    // destroyed first, so the file can be deleted again by then.
    struct Writable {
        QString path;
        ~Writable() { setImmutable(path, false); }
    } writable { path };

    ASSERT_TRUE(backend.restart(&error)) << error.toStdString();
    const ApiResponse answer = ready(backend);
    EXPECT_EQ(answer.status, 503) << answer.body;
    EXPECT_EQ(answer.errorCode(), QStringLiteral("not_ready"));
    EXPECT_EQ(backend.api().get("/health", QString()).status, 200);
    EXPECT_EQ(backend.stop(), 0);
}
