/*
 * Runs several backend processes against one database and keeps each with its client. start()
 * makes a scratch database and hands its URL to startOn(), which stores the URL and the extra
 * arguments so that restart() can later build the same command line.
 */
#include "tests/backend/BackendGroup.h"

QStringList BackendGroup::arguments() const
{
    return QStringList { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), m_url,
        QStringLiteral("--seed-demo"), QStringLiteral("--demo-password-file"), DemoBackend::passwordFile() }
    + m_extra;
}

bool BackendGroup::start(DbKind kind, int count, QString* error, const QStringList& extraArguments)
{
    const auto url = ScratchDatabase::create(kind, m_folder, error);
    return url && startOn(*url, count, error, extraArguments);
}

bool BackendGroup::startOn(const QString& url, int count, QString* error, const QStringList& extraArguments)
{
    m_url = url;
    m_extra = extraArguments;
    // Every process is launched before the first wait, so that their startups overlap; waiting
    // inside this loop would bring them up one after another.
    for (int i = 0; i < count; ++i) {
        m_members.push_back(Member { std::make_unique<BackendProcess>(), nullptr });
        if (!m_members.back().process->launch(arguments(), error))
            return false;
    }
    for (Member& member : m_members) {
        if (!member.process->awaitListening(error))
            return false;
        member.api = std::make_unique<ApiClient>(member.process->port());
    }
    return true;
}

bool BackendGroup::restart(std::size_t index, QString* error)
{
    Member& member = m_members.at(index);
    member.api.reset();
    member.process = std::make_unique<BackendProcess>();
    if (!member.process->start(arguments(), error))
        return false;
    // The arguments ask for port 0, so the new process may listen elsewhere than the old one and
    // needs a new client.
    member.api = std::make_unique<ApiClient>(member.process->port());
    return true;
}

int BackendGroup::stop(std::size_t index)
{
    Member& member = m_members.at(index);
    // From here until restart() succeeds, api(index) must not be called: it would dereference a
    // null pointer.
    member.api.reset();
    return member.process->stop();
}

bool BackendGroup::stopAll(QString* error)
{
    bool clean = true;
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (stop(i) != 0) {
            clean = false;
            *error += QStringLiteral("backend %1 did not stop cleanly:\n%2\n").arg(i).arg(log(i).right(4000));
        }
    }
    return clean;
}
