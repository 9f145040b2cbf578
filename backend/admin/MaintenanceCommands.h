#pragma once
// `backup --to FILE`, `restore --from FILE` and `migrate [--dry-run]`: a consistent copy of
// the database taken while backends keep serving it, that copy put into an empty database,
// and the schema upgrade on its own (or the list of its steps, changing nothing).

#include "backend/admin/AdminCommand.h"

#include <QStringList>

namespace backend::admin {

int backupCommand(const QStringList& arguments);
int restoreCommand(const QStringList& arguments, const AdminContext& context);
int migrateCommand(const QStringList& arguments, const AdminContext& context);

} // namespace backend::admin
