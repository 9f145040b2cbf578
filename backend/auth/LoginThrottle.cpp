/*
 * Keeps one row per user name and one per address in login_throttle, each with a failure count and
 * the time until which it is blocked. The object itself holds only settings, so its methods are
 * const and the counts survive a restart.
 */
#include "backend/auth/LoginThrottle.h"

#include "backend/db/Database.h"
#include "backend/db/WriteTransaction.h"

#include <QDateTime>
#include <algorithm>

namespace backend {

namespace {

// Names differing only in case count as one, so that case does not buy more guesses.
QString userSubject(const QString& userName)
{
    // The prefix keeps a user name that looks like an address apart from that address's own row.
    return QStringLiteral("user:") + userName.toCaseFolded();
}

QString addressSubject(const QString& address)
{
    return QStringLiteral("addr:") + address;
}

} // namespace

LoginThrottle::LoginThrottle(Settings settings)
    : m_settings(settings)
{
}

std::chrono::seconds LoginThrottle::forgetAfter() const
{
    // Always longer than the longest wait, so a count cannot lapse while its block still runs.
    // With the default cap of 900 s this is one hour; a cap of 1800 s gives two.
    return std::max<std::chrono::seconds>(std::chrono::hours(1), 4 * m_settings.maxLockout);
}

int LoginThrottle::secondsToWait(Database& database, const QString& userName, const QString& address) const
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // MAX makes the later of the two blocks decide.
    auto blocked = database.run(u"SELECT MAX(blocked_until) FROM login_throttle WHERE subject IN (?, ?)",
        { userSubject(userName), addressSubject(address) });
    const qint64 until = blocked.next() ? blocked.integer(0) : 0;
    // Whole seconds, rounded up: a client that waits that long is let in.
    return until > now ? static_cast<int>((until - now + 999) / 1000) : 0;
}

void LoginThrottle::recordFailure(Database& database, const QString& userName, const QString& address) const
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    WriteTransaction transaction(database);
    countFailure(database, userSubject(userName), m_settings.failuresPerUser, now);
    countFailure(database, addressSubject(address), m_settings.failuresPerAddress, now);
    transaction.commit();
}

// A row whose last failure is older than forgetAfter() starts again at 1; otherwise the count
// grows by one.
void LoginThrottle::countFailure(Database& database, const QString& subject, int limit, qint64 now) const
{
    qint64 failures = 1;
    {
        // One statement counts, so failures at the same moment are all counted.
        auto counted = database.run(u"INSERT INTO login_throttle (subject, failures, last_failure, blocked_until)"
                                    u" VALUES (?, 1, ?, 0) ON CONFLICT (subject) DO UPDATE SET"
                                    u" failures = CASE WHEN login_throttle.last_failure < ? THEN 1"
                                    u" ELSE login_throttle.failures + 1 END,"
                                    u" last_failure = excluded.last_failure RETURNING failures",
            { subject, now, now - std::chrono::milliseconds(forgetAfter()).count() });
        if (counted.next())
            failures = counted.integer(0);
    }
    if (failures < limit)
        return;
    // With a limit of 5 and a first wait of 2 s, the fifth failure waits 2 s, the sixth 4 s, the
    // seventh 8 s, and the fourteenth would wait 1024 s but is cut to 900. Stopping at 30
    // doublings keeps the shift from overflowing 64 bits.
    const qint64 doublings = std::min<qint64>(failures - limit, 30);
    const qint64 wait = std::min<qint64>(m_settings.firstLockout.count() << doublings, m_settings.maxLockout.count());
    database.run(u"UPDATE login_throttle SET blocked_until = ? WHERE subject = ?", { now + wait * 1000, subject });
}

void LoginThrottle::recordSuccess(Database& database, const QString& userName) const
{
    // Removes the whole row, so the next failure counts as the first again.
    database.run(u"DELETE FROM login_throttle WHERE subject = ?", { userSubject(userName) });
}

} // namespace backend
