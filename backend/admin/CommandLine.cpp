/*
 * Gives the commands their shared argument parsing, output and schema upgrade. Failures are
 * printed here and returned as false, so a caller only has to choose its exit code.
 */
#include "backend/admin/CommandLine.h"

#include "backend/admin/UpgradeCopy.h"
#include "backend/base/Logging.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"
#include "backend/db/SchemaLock.h"
#include "backend/db/SchemaMigrator.h"

#include <cstdio>

namespace backend::admin {

bool parse(QCommandLineParser& parser, const QString& command, const QStringList& arguments)
{
    parser.addHelpOption();
    // parse() skips the first element as the program's name, so without it the first real argument
    // would be lost.
    if (!parser.parse(QStringList { QStringLiteral("grn-backend ") + command } + arguments)) {
        complain(command, parser.errorText());
        return false;
    }
    // Asking for help ends the process here with code 0; the caller does not get control back.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::exit(0);
    }
    return true;
}

void complain(const QString& command, const QString& message)
{
    std::fprintf(stderr, "grn-backend: %s: %s\n", qPrintable(command), qPrintable(message));
}

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool prepare(const QString& command, bool noCopy)
{
    try {
        // Held until the try block ends, so the copy and the migration both happen under one lock.
        // The copy has to come first to hold the old schema.
        const SchemaLock lock;
        Database& database = Database::current();
        if (!noCopy)
            keepCopyBeforeUpgrade(database);
        SchemaMigrator::migrate(database);
        return true;
    } catch (const DatabaseError& error) {
        complain(command, error.message());
        return false;
    }
}

} // namespace backend::admin
