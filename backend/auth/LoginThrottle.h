#pragma once
// Slows down password guessing. Failed logins are counted per user name and per client
// address in the database (so that several backends on one database share them); once
// a count reaches its limit, that name or address must wait before its next attempt,
// and the wait doubles with each further failure up to a cap. A successful login clears
// its user name's count; an address's count is forgotten only after a long quiet spell,
// so one good account cannot be used to reset the guessing at others.

#include <QString>
#include <chrono>

namespace backend {

class Database;

class LoginThrottle {
public:
    struct Settings {
        int failuresPerUser = 5;
        int failuresPerAddress = 20;
        std::chrono::seconds firstLockout { 2 };
        std::chrono::seconds maxLockout { 900 };
    };

    explicit LoginThrottle(Settings settings);

    /// Seconds until this user name or address may try again; 0 when it may now.
    int secondsToWait(Database& database, const QString& userName, const QString& address) const;
    void recordFailure(Database& database, const QString& userName, const QString& address) const;
    void recordSuccess(Database& database, const QString& userName) const;

private:
    void countFailure(Database& database, const QString& subject, int limit, qint64 now) const;
    std::chrono::seconds forgetAfter() const;

    Settings m_settings;
};

} // namespace backend
