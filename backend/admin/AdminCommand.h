#pragma once
// The administrator's commands of grn-backend (`grn-backend [--db URL] COMMAND [ARGS]`):
// import, export, user, company, backup, restore, migrate. Each runs on the database the
// command line names, prints what it did, and exits: 0 when done, 1 when the database or
// a file refused it (every reason on stderr), 2 for a wrong command line.

#include <QStringList>

namespace backend {

struct AdminContext {
    /// Whether a missing SQLite file may be made (--create-database).
    bool createDatabase = false;
    /// Whether an upgrade of a SQLite file keeps no copy of it first (--no-upgrade-backup).
    bool noUpgradeBackup = false;
};

/// The command's name is words.first(); the rest are its arguments.
int runAdminCommand(const QStringList& words, const AdminContext& context);
bool isAdminCommand(const QString& word);

} // namespace backend
