/*
 * Runs a backend process on a database of its own, together with the API client that talks to it.
 * start() settles the database address and the arguments, and launch() uses both again at each
 * restart. Ending the process also drops the client, so api() and token() need a successful launch
 * first.
 */
#include "tests/backend/OwnBackend.h"

#include "harness/PostgresServer.h"

#include <signal.h>

bool OwnBackend::start(DbKind kind, const QStringList& extraArguments, QString* error, PostgresServer* server)
{
    if (server) {
        m_url = server->createDatabase(QStringLiteral("grn_own"), error);
        if (m_url.isEmpty())
            return false;
    } else {
        const auto url = ScratchDatabase::create(kind, m_folder, error);
        if (!url)
            return false;
        m_url = *url;
    }
    m_arguments = extraArguments;
    return launch(error);
}

bool OwnBackend::launch(QString* error)
{
    m_api.reset();
    m_process = std::make_unique<BackendProcess>();
    QStringList arguments { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), m_url };
    // Only the first successful launch seeds; a restart finds the data already there.
    if (!m_seeded)
        arguments << QStringLiteral("--seed-demo") << QStringLiteral("--demo-password-file")
                  << DemoBackend::passwordFile();
    if (!m_process->start(arguments + m_arguments, error))
        return false;
    m_seeded = true;
    // The backend picks its own port at each launch, so the client is made anew.
    m_api = std::make_unique<ApiClient>(m_process->port());
    return true;
}

bool OwnBackend::restart(QString* error)
{
    return launch(error);
}

int OwnBackend::stop()
{
    m_api.reset();
    return m_process->stop();
}

void OwnBackend::kill()
{
    m_api.reset();
    m_process->stop(SIGKILL);
}

QString OwnBackend::token(const QString& user) const
{
    return m_api->login(user, DemoBackend::password());
}
