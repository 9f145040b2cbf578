// Password hashes: the derivation is standard PBKDF2-HMAC-SHA256, so hashes stored by
// earlier versions of the backend keep verifying, and the rounds come from the stored hash.
#include "backend/auth/PasswordHash.h"

#include "tests/support/PrintTo.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <gtest/gtest.h>

using backend::PasswordHash;

namespace {

// The key comes from Qt's own PBKDF2 and not from PasswordHash, so the tests compare two separate
// implementations. The text has four fields parted by $: scheme, rounds, salt and a 32-byte key,
// the last two in base64.
QString storedHash(const QString& password, const QByteArray& salt, int rounds)
{
    // Written the way the backend stored hashes before it derived keys with OpenSSL.
    const QByteArray key
        = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(rounds)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

} // namespace

TEST(PasswordHashTest, HashesStoredBeforeStillVerifyAtTheirOwnRounds)
{
    const QByteArray salt = QByteArrayLiteral("0123456789abcdef");
    // verify() is not told the rounds, so it can only pass for both counts by reading them from
    // the stored text.
    for (const int rounds : { 1000, 120'000 }) {
        const QString stored = storedHash(QStringLiteral("s3cret-päss"), salt, rounds);
        EXPECT_TRUE(PasswordHash::verify(QStringLiteral("s3cret-päss"), stored)) << rounds;
        // Only the ä differs from the password above, so a check that folded it to a plain a would
        // fail here.
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("s3cret-pass"), stored)) << rounds;
    }
}

TEST(PasswordHashTest, NewHashesCarryTheirRoundsAndAFreshSalt)
{
    const QString first = PasswordHash::create(QStringLiteral("correct horse"));
    // The same password is hashed twice, so only the salt can make the two texts differ.
    const QString second = PasswordHash::create(QStringLiteral("correct horse"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordHash::kIterations)))
        << first.toStdString();
    EXPECT_GE(PasswordHash::kIterations, 120'000);
    EXPECT_NE(first, second);
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("correct horse"), first));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("correct horsE"), first));
    // The stored count is the one used, not the current default.
    const QString fewer = PasswordHash::create(QStringLiteral("pw"), 2000);
    EXPECT_TRUE(fewer.startsWith(QStringLiteral("pbkdf2-sha256$2000$")));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("pw"), fewer));
    // Fields count from 0, so field 2 is the salt. Deriving again with that salt and 2000 rounds
    // must give the very same text, which checks the layout and the key together.
    EXPECT_EQ(
        fewer, storedHash(QStringLiteral("pw"), QByteArray::fromBase64(fewer.section(u'$', 2, 2).toLatin1()), 2000));
}

TEST(PasswordHashTest, MalformedStoredHashesMatchNothing)
{
    const QString good = storedHash(QStringLiteral("pw"), QByteArrayLiteral("saltsaltsaltsalt"), 1000);
    // Field 3 is the key, a real one for this password, so the entries that end in it are wrong in
    // another field. For example, 999 is one round fewer than the key was made with.
    const QString key = good.section(u'$', 3, 3);
    for (const QString& stored : { QString(), QStringLiteral("pbkdf2-sha256$1000$c2FsdA==$"),
             QStringLiteral("pbkdf2-sha1$1000$c2FsdHNhbHRzYWx0c2FsdA==$") + key,
             QStringLiteral("pbkdf2-sha256$999$c2FsdHNhbHRzYWx0c2FsdA==$") + key,
             QStringLiteral("pbkdf2-sha256$x$c2FsdHNhbHRzYWx0c2FsdA==$") + key,
             QStringLiteral("pbkdf2-sha256$1000$$") + key,
             QStringLiteral("pbkdf2-sha256$1000$c2FsdHNhbHRzYWx0c2FsdA==$AAAA") })
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("pw"), stored)) << stored.toStdString();
    // The undamaged text does verify, so the refusals above come from the damage and not from the
    // password.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("pw"), good));
}
