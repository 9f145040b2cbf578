/*
 * Reads a password from the first line of a file and refuses one that is too short.
 */
#include "backend/auth/PasswordFile.h"

#include <QFile>

namespace backend {

QString readPasswordFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString());
        return {};
    }
    QString password = QString::fromUtf8(file.readLine(4096));
    // Loops so that a Windows line end loses both its characters: "secret12\r\n" becomes
    // "secret12", which just passes the length check.
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    if (password.size() < kMinimumPasswordLength) {
        *error = QStringLiteral("the password in %1 must have at least 8 characters").arg(path);
        return {};
    }
    return password;
}

} // namespace backend
