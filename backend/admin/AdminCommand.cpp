/*
 * Maps the first word of an administrator's command line to the function that runs it.
 * isAdminCommand and runAdminCommand read the same table, so a name added there is recognised, run
 * and listed in the wrong-command message at once. The words after the name go on as arguments;
 * restore and migrate also receive the AdminContext, which the lambdas of the other commands drop.
 */
#include "backend/admin/AdminCommand.h"

#include "backend/admin/CommandLine.h"
#include "backend/admin/CompanyCommand.h"
#include "backend/admin/MaintenanceCommands.h"
#include "backend/admin/MasterDataCommands.h"
#include "backend/admin/UserCommands.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"

#include <functional>
#include <map>

namespace backend {

namespace {

using Command = std::function<int(const QStringList&, const AdminContext&)>;

const std::map<QString, Command>& commands()
{
    static const std::map<QString, Command> all {
        { QStringLiteral("import"), [](const QStringList& a, const AdminContext&) { return admin::importCommand(a); } },
        { QStringLiteral("export"), [](const QStringList& a, const AdminContext&) { return admin::exportCommand(a); } },
        { QStringLiteral("user"), [](const QStringList& a, const AdminContext&) { return admin::userCommand(a); } },
        { QStringLiteral("company"),
            [](const QStringList& a, const AdminContext&) { return admin::companyCommand(a); } },
        { QStringLiteral("backup"), [](const QStringList& a, const AdminContext&) { return admin::backupCommand(a); } },
        { QStringLiteral("restore"), admin::restoreCommand },
        { QStringLiteral("migrate"), admin::migrateCommand },
    };
    return all;
}

} // namespace

bool isAdminCommand(const QString& word)
{
    return commands().count(word) > 0;
}

int runAdminCommand(const QStringList& words, const AdminContext& context)
{
    // value(0) does not fail on an empty list, so a call without any word ends in WrongUse like an
    // unknown name.
    const auto command = commands().find(words.value(0));
    if (command == commands().end()) {
        QStringList names;
        for (const auto& [name, run] : commands())
            names.append(name);
        admin::complain(
            words.value(0), QStringLiteral("not a command; the commands are %1").arg(names.join(QStringLiteral(", "))));
        return admin::WrongUse;
    }
    // Refused stands unless the command returns: a DatabaseError skips the assignment, is printed,
    // and the current database is still released below.
    int exit = admin::Refused;
    try {
        exit = command->second(words.mid(1), context);
    } catch (const DatabaseError& error) {
        admin::complain(words.first(), error.message());
    }
    Database::releaseCurrent();
    return exit;
}

} // namespace backend
