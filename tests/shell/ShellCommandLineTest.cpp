// The shell as scripts and diagnostics use it: a separate process, its output, its files.
#include "tests/support/PrintTo.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ShellRun {
    // Stays -1 unless a run fills it in.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the shell to its end and returns what it printed. The wait is checked with a non-fatal
// EXPECT, so even a failed run hands back its output, and the caller's own checks can still show
// the error text.
ShellRun RunShell(const QStringList& arguments)
{
    QProcess shell;
    // setProcessEnvironment replaces the whole environment, so the copy of the test's own keeps
    // search paths and locale; only the platform is overridden, which lets the shell run without a
    // display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral(LIRK_SHELL_FILE), arguments);
    // In milliseconds: a shell that hangs fails the test after one minute.
    EXPECT_TRUE(shell.waitForFinished(60000));
    return { shell.exitCode(), QString::fromLocal8Bit(shell.readAllStandardOutput()),
        QString::fromLocal8Bit(shell.readAllStandardError()) };
}

} // namespace

TEST(ShellCommandLine, ListsTheRegisteredScreens)
{
    const ShellRun run = RunShell({ QStringLiteral("--list-screens") });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The whole output is compared, so a newly registered screen, a changed order or any extra
    // line on stdout fails here.
    EXPECT_EQ(run.out, QStringLiteral("TGoodsRecNotesFrm\nTGoodsRecNotesRepFrm\n"));
}

TEST(ShellCommandLine, ReportsAPackageThatDoesNotLoad)
{
    const ShellRun run = RunShell(
        { QStringLiteral("--package"), QStringLiteral("/nonexistent/libvek.so"), QStringLiteral("--list-screens") });
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("/nonexistent/libvek.so was not found"))) << run.err.toStdString();
}

TEST(ShellCommandLine, SavesAScreenshotOfTheMainWindowAndQuits)
{
    // Removes the folder and the picture in it at the end of the test, so the image has to be read
    // before then.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shell.png"));
    const ShellRun run = RunShell({ QStringLiteral("--open"), QStringLiteral("TGoodsRecNotesRepFrm"),
        QStringLiteral("--screenshot"), file, QStringLiteral("--quit") });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage picture(file);
    // Stops here when the file is absent or unreadable, as the width of a null image is 0 and
    // would only add a second failure.
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 400);
}

TEST(ShellCommandLine, AnUnattendedRunReportsProblemsWithoutWaitingOnABox)
{
    // Two problems in one run: the package that fails to load must not keep the unknown screen
    // from being reported too. A modal box would hold the process until RunShell's wait runs out.
    const ShellRun run = RunShell({ QStringLiteral("--package"), QStringLiteral("/nonexistent/libvek.so"),
        QStringLiteral("--open"), QStringLiteral("TNoSuchScreen"), QStringLiteral("--quit") });
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("/nonexistent/libvek.so was not found"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("There is no screen named TNoSuchScreen"))) << run.err.toStdString();
}

TEST(ShellCommandLine, ReportOutMakesItsFolderOrRefusesToStart)
{
    QTemporaryDir dir;
    // Neither reports nor today exists yet, so the shell has to create the parent folder as well.
    const QString folder = dir.filePath(QStringLiteral("reports/today"));
    const ShellRun made = RunShell({ QStringLiteral("--report-out"), folder, QStringLiteral("--quit") });
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // /dev/null is a device and not a folder, so nothing can be created below it, whatever rights
    // the test runs with.
    const ShellRun refused
        = RunShell({ QStringLiteral("--report-out"), QStringLiteral("/dev/null/reports"), QStringLiteral("--quit") });
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("/dev/null/reports"))) << refused.err.toStdString();
}

TEST(ShellCommandLine, RefusesARequestTimeoutOutOfRange)
{
    // One value just below the range, one just above it and one that is no number.
    for (const char* seconds : { "0", "601", "soon" }) {
        const ShellRun run = RunShell(
            { QStringLiteral("--request-timeout"), QString::fromLatin1(seconds), QStringLiteral("--list-screens") });
        EXPECT_EQ(run.exitCode, 2) << seconds;
        EXPECT_TRUE(run.err.contains(QStringLiteral("--request-timeout takes a number of seconds from 1 to 600")))
            << run.err.toStdString();
    }
    // A value within the range passes, which shows that the refusals above come from the values
    // and not from the option.
    const ShellRun fine
        = RunShell({ QStringLiteral("--request-timeout"), QStringLiteral("5"), QStringLiteral("--list-screens") });
    EXPECT_EQ(fine.exitCode, 0) << fine.err.toStdString();
}
