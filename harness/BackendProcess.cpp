/*
 * Runs the backend program under QProcess and follows it from launch to exit code. Launching first
 * prepares the process, so that its error output goes to a file in the temporary folder;
 * awaitListening() then reads standard output until the port appears there. A command that does
 * not serve takes the shorter path through runToEnd(). The log, read back from that file, also
 * becomes the error text when the backend never starts listening.
 */
#include "harness/BackendProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <signal.h>
#include <sys/prctl.h>

BackendProcess::~BackendProcess()
{
    // Ends it with SIGTERM first; QProcess's own destructor would kill it outright.
    if (m_process.state() != QProcess::NotRunning)
        stop();
}

QString BackendProcess::executable()
{
    return QStringLiteral(GRN_BACKEND_EXE);
}

void BackendProcess::prepare()
{
    // Each start truncates this file, so log() covers the latest run only.
    m_process.setStandardErrorFile(m_logFolder.filePath(QStringLiteral("backend.log")));
    // A test program that dies without stopping its backend still takes it along.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

bool BackendProcess::start(const QStringList& arguments, QString* error, const QStringList& environment)
{
    return launch(arguments, error, environment) && awaitListening(error);
}

bool BackendProcess::launch(const QStringList& arguments, QString* error, const QStringList& environment)
{
    prepare();
    // With an empty list, variables set by an earlier launch on this object stay in force.
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // Only the first "=" splits: "A=b=c" sets A to "b=c".
        for (const QString& variable : environment)
            variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        m_process.setProcessEnvironment(variables);
    }
    m_process.setProgram(executable());
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("cannot start %1: %2").arg(executable(), m_process.errorString());
        return false;
    }
    return true;
}

bool BackendProcess::awaitListening(QString* error)
{
    static const QRegularExpression listening(QStringLiteral("listening on [0-9.]+:([0-9]+)"));
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // The short waits let the loop notice an early exit instead of sitting out the two minutes.
    while (clock.elapsed() < 120000) {
        if (m_process.canReadLine() || m_process.waitForReadyRead(200)) {
            out += m_process.readAllStandardOutput();
            const auto match = listening.match(QString::fromUtf8(out));
            if (match.hasMatch()) {
                m_port = match.captured(1).toInt();
                return true;
            }
        }
        if (m_process.state() == QProcess::NotRunning)
            break;
    }
    *error = QStringLiteral("the backend did not start listening:\n") + log();
    return false;
}

void BackendProcess::signal(int signal)
{
    // Once the process has ended its id is 0, and kill() with 0 would signal the caller's whole
    // process group.
    if (m_process.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(m_process.processId()), signal);
}

int BackendProcess::runToEnd(const QStringList& arguments)
{
    prepare();
    m_process.start(executable(), arguments);
    m_process.waitForFinished(120000);
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

int BackendProcess::stop(int signal)
{
    // Already ended: no signal is sent, and the result is that of the earlier end.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return -1;
    }
    // Dying of the signal, rather than exiting on it, counts as a crash and gives -1.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString BackendProcess::log() const
{
    QFile file(m_logFolder.filePath(QStringLiteral("backend.log")));
    file.open(QIODevice::ReadOnly);
    return QString::fromLocal8Bit(file.readAll());
}
