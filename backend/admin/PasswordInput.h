#pragma once
// Where a command gets a password: the first line of a file, or typed at the terminal
// without echo (asked twice). Never from an argument, which every user of the machine can
// read in the process list.

#include <QString>

namespace backend::admin {

/// From `file` when not empty, else from the terminal; empty with `error` set.
QString readPassword(const QString& file, QString* error);

} // namespace backend::admin
