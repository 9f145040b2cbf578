#pragma once
// Salted PBKDF2-HMAC-SHA256 password hashes, stored as
// "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>". The iteration count travels
// with the hash, so it can be raised later without invalidating stored ones.

#include <QByteArray>
#include <QString>

namespace backend {

class PasswordHash {
public:
    static constexpr int kIterations = 120'000;

    /// A new hash with a fresh random salt.
    static QString create(const QString& password, int iterations = kIterations);
    /// Whether `password` matches `stored`; a malformed stored hash matches nothing.
    static bool verify(const QString& password, const QString& stored);
    /// Takes as long as a verification, for unknown user names.
    static void spendVerificationTime(const QString& password);
};

} // namespace backend
