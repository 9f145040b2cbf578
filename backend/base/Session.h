#pragma once
// Who is calling: the user a bearer token was issued to.

#include <QDateTime>
#include <QString>

namespace backend {

struct Session {
    qint32 userId = 0;
    QString userName;
    QString fullName;
    bool isAdmin = false;
    QDateTime expiresAt;
};

} // namespace backend
