#pragma once
// Setting a user's password from the command line (no password is built in anywhere).

#include <QString>

namespace backend {

class Database;

/// Sets the password of `userName`, creating the user when missing.
void setUserPassword(Database& database, const QString& userName, const QString& password, bool administrator);

} // namespace backend
