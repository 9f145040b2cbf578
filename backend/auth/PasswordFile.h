#pragma once
// A password handed to the backend in a file (never on the command line, where every
// user of the machine could read it in the process list).

#include <QString>

namespace backend {

/// Passwords are at least this long.
inline constexpr int kMinimumPasswordLength = 8;

/// The first line of a password file, without its line end; empty with `error` set when
/// the file cannot be read or the password is shorter than 8 characters.
QString readPasswordFile(const QString& path, QString* error);

} // namespace backend
