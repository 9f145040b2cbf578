#pragma once
// Setting a user's password from the command line (no password is built in anywhere).

#include <QString>

namespace backend {

class Database;

/// Sets the password of `userName`, creating the user when missing; a role that is not
/// empty is given to the user.
void setUserPassword(
    Database& database, const QString& userName, const QString& password, bool administrator, const QString& role = {});

} // namespace backend
