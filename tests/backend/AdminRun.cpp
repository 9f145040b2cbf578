/*
 * Runs the backend executable as a child process, hands it optional input and collects its exit
 * code and both output streams as text; messages() then filters the stderr text that a finished
 * run stored.
 */
#include "tests/backend/AdminRun.h"

#include "harness/BackendProcess.h"

#include <QProcess>
#include <QRegularExpression>

AdminRun AdminRun::run(const QString& url, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(BackendProcess::executable(),
        QStringList { QStringLiteral("--db"), url, QStringLiteral("--create-database") } + arguments);
    AdminRun result;
    // A process that has not started within 30 seconds leaves the default result: exit code -1 and
    // empty texts.
    if (!process.waitForStarted(30000))
        return result;
    process.write(input);
    // Gives the child its end of input, so a command reading stdin to the end does not wait for
    // more.
    process.closeWriteChannel();
    process.waitForFinished(300000);
    // A crash counts as -1, because exitCode() only has meaning after a normal exit.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QStringList AdminRun::messages() const
{
    // A line beginning like "2024-05-06 10:" counts as a log line; compiled once and shared by
    // later calls.
    static const QRegularExpression logLine(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:"));
    QStringList lines;
    for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!logLine.match(line).hasMatch())
            lines.append(line);
    return lines;
}

QString examplesFolder()
{
    return QStringLiteral(LIRK_EXAMPLES_DIR);
}
