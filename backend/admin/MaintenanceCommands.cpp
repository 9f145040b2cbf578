/*
 * Copies the configured database to a file, loads such a file into an empty database and raises
 * the schema to its newest version, with separate paths for SQLite and PostgreSQL. For SQLite the
 * copying is done here; for PostgreSQL the backup only prints a pg_dump command to run, while the
 * restore starts pg_restore itself. A restore first reads the schema version out of the backup and
 * refuses a newer one before it touches the target. Restore and migrate, dry runs apart, go
 * through prepare() and report a version only when that succeeds. Wrong arguments give WrongUse,
 * and a condition that stops the work gives Refused.
 */
#include "backend/admin/MaintenanceCommands.h"

#include "backend/admin/CommandLine.h"
#include "backend/admin/UpgradeCopy.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"
#include "backend/db/SchemaLock.h"
#include "backend/db/SchemaMigrations.h"
#include "backend/db/SchemaMigrator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace backend::admin {

namespace {

/// A shell word: quoted when it holds anything but safe characters.
QString shellWord(const QString& word)
{
    static const QString safe = QStringLiteral("@%+=:,./-_");
    // An empty word has to be quoted or the shell would drop it. The limit of 128 keeps letters
    // such as é from counting as plain, although isLetterOrNumber() accepts them.
    const bool plain = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || safe.contains(c);
    });
    // Inside single quotes the shell takes everything literally except the quote itself, so each
    // one closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    return plain
        ? word
        : QLatin1Char('\'') + QString(word).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

/// The connection options of PostgreSQL's own tools for the configured database (no password:
/// they take it from PGPASSWORD or ~/.pgpass).
QStringList postgresOptions()
{
    const DatabaseUrl& url = Database::configuration();
    QStringList options { QStringLiteral("--host=") + url.host, QStringLiteral("--port=%1").arg(url.port) };
    // Without a configured user the option is left out and the tools fall back on their own
    // default.
    if (!url.user.isEmpty())
        options << QStringLiteral("--username=") + url.user;
    return options;
}

// One table is enough to count as holding data, even when it has no rows. PostgreSQL is asked only
// about the current schema.
bool tablesIn(Database& database)
{
    auto row = database.dialect().isPostgres()
        ? database.run(u"SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()")
        : database.run(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
    return row.next() && row.integer(0) > 0;
}

/// The schema version a SQLite backup holds; -1 with `error` set when it is not a backup of ours.
int backupVersion(const QString& path, QString* error)
{
    int version = -1;
    {
        // A connection name of its own keeps this check apart from the program's other
        // connections. The inner block matters: the QSqlDatabase and the query must be gone before
        // removeDatabase(), or Qt finds the connection still in use.
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("restore-check"));
        file.setDatabaseName(path);
        // Read-only, so the check cannot alter the backup and does not create a file where there
        // is none.
        file.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!file.open()) {
            *error = QStringLiteral("%1 cannot be opened as a SQLite file").arg(path);
        } else {
            QSqlQuery query(file);
            // SQLite reads a file only at its first statement, so a file of another sort may pass
            // open() and fail here. An empty schema_migrations table gives 0, which stays distinct
            // from the -1 of a failed query.
            if (query.exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")) && query.next())
                version = query.value(0).toInt();
            else
                *error = QStringLiteral("%1 is not a backup of a grn-backend database").arg(path);
        }
        file.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("restore-check"));
    return version;
}

/// The schema version a pg_dump archive holds, read from its copy of the applied steps.
int archiveVersion(const QString& path, QString* error)
{
    QProcess restore;
    // With no database named, pg_restore writes the archive out as SQL text instead of loading it,
    // and --file=- sends that to standard output. The other two options narrow it to the rows of
    // schema_migrations.
    restore.start(QStringLiteral("pg_restore"),
        { QStringLiteral("--data-only"), QStringLiteral("--table=schema_migrations"), QStringLiteral("--file=-"),
            path });
    // Waits up to ten minutes. waitForFinished() is false as well when pg_restore could not be
    // started.
    if (!restore.waitForFinished(600000) || restore.exitCode() != 0) {
        *error = QStringLiteral("%1 cannot be read by pg_restore: %2")
                     .arg(path, QString::fromLocal8Bit(restore.readAllStandardError()).trimmed());
        return -1;
    }
    // Stays -1 unless the output has a COPY block for the table, so an archive without the table
    // is told apart from one whose table is empty, which gives 0.
    int version = -1;
    bool inCopy = false;
    // The rows stand between a COPY line and a line holding only \. and have their fields
    // separated by tabs, the version first. Rows starting with 1, 3 and 2 give 3, whatever their
    // order.
    for (const QByteArray& line : restore.readAllStandardOutput().split('\n')) {
        if (line.startsWith("COPY ") && line.contains("schema_migrations")) {
            inCopy = true;
            version = 0;
        } else if (inCopy && line == "\\.") {
            inCopy = false;
        } else if (inCopy) {
            version = std::max(version, line.split('\t').value(0).toInt());
        }
    }
    if (version < 0)
        *error = QStringLiteral("%1 is not a backup of a grn-backend database").arg(path);
    return version;
}

// True means the caller has to stop; the message is already written. If the newest known version
// is 12, backups at 12 and 9 pass and one at 13 is refused. An older one is brought up to date
// later by prepare().
bool refuseNewer(const QString& command, int version)
{
    if (version <= SchemaMigrator::newestVersion())
        return false;
    complain(command,
        QStringLiteral("the backup has schema version %1, but this grn-backend knows only versions up to %2; nothing "
                       "was restored")
            .arg(version)
            .arg(SchemaMigrator::newestVersion()));
    return true;
}

} // namespace

int backupCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("backup");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a consistent copy of the database while it is in use."));
    const QCommandLineOption to(
        QStringLiteral("to"), QStringLiteral("The file to write (must not exist)."), QStringLiteral("file"));
    parser.addOption(to);
    if (!parse(parser, command, arguments))
        return WrongUse;
    if (!parser.isSet(to) || !parser.positionalArguments().isEmpty()) {
        complain(command, QStringLiteral("takes --to FILE"));
        return WrongUse;
    }
    const QString target = parser.value(to);
    // Nothing is written in this branch: Done means that the command was printed. Each word is
    // quoted on its own, so the printed line can be pasted into a shell even when the file name
    // has blanks.
    if (Database::configuration().kind == DatabaseUrl::Kind::Postgres) {
        // The server's own tool makes the consistent copy of a PostgreSQL database.
        QStringList words { QStringLiteral("pg_dump"), QStringLiteral("--format=custom"),
            QStringLiteral("--file=") + target };
        words << postgresOptions() << Database::configuration().database;
        QStringList quoted;
        for (const QString& word : words)
            quoted << shellWord(word);
        say(quoted.join(QLatin1Char(' ')));
        return Done;
    }
    // Checked here so that the refusal comes with a clear message; SQLite itself gives an error
    // when VACUUM INTO meets a file that has content.
    if (QFileInfo::exists(target)) {
        complain(command, QStringLiteral("%1 exists already; a backup never overwrites a file").arg(target));
        return Refused;
    }
    // One read transaction copies every page as of one moment; writers go on meanwhile (WAL).
    Database& database = Database::current();
    // SQLite rejects VACUUM while the connection has a transaction open, so this must run outside
    // one. The path is bound as a value and needs no SQL quoting.
    database.run(u"VACUUM INTO ?", { QFileInfo(target).absoluteFilePath() });
    say(QStringLiteral("backup of the database at schema version %1 written to %2")
            .arg(schemaVersionOf(database))
            .arg(target));
    return Done;
}

int restoreCommand(const QStringList& arguments, const AdminContext& context)
{
    const QString command = QStringLiteral("restore");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Puts a backup into an empty database, then brings it up to date."));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("The backup file."), QStringLiteral("file"));
    parser.addOption(from);
    if (!parse(parser, command, arguments))
        return WrongUse;
    if (!parser.isSet(from) || !parser.positionalArguments().isEmpty()) {
        complain(command, QStringLiteral("takes --from FILE"));
        return WrongUse;
    }
    const QString source = parser.value(from);
    // isFile() is false for a directory too, not only for a missing path.
    if (!QFileInfo(source).isFile()) {
        complain(command, QStringLiteral("there is no file %1").arg(source));
        return Refused;
    }
    QString error;
    const DatabaseUrl& url = Database::configuration();
    if (url.kind == DatabaseUrl::Kind::Sqlite) {
        const int version = backupVersion(source, &error);
        if (version < 0) {
            complain(command, error);
            return Refused;
        }
        if (refuseNewer(command, version))
            return Refused;
        {
            // Lives only in this block: it covers the check for an existing file and the rename,
            // and is gone before prepare() is called below.
            const SchemaLock lock;
            // A SQLite database is restored as a new file: one that exists may be in use.
            if (QFileInfo::exists(url.path)) {
                complain(command, QStringLiteral("%1 exists; a backup is restored only into a new file").arg(url.path));
                return Refused;
            }
            // Copied beside the target first, so the target appears whole or not at all.
            const QString part = url.path + QStringLiteral(".restoring");
            // Clears what an interrupted restore may have left, because QFile::copy() does not
            // overwrite an existing file.
            QFile::remove(part);
            // The part file lies in the target's own directory, so the rename stays within one
            // directory and needs no second copy. QFile::rename() also fails when the target
            // exists, so a database file is not replaced.
            if (!QFile::copy(source, part) || !QFile::rename(part, url.path)) {
                QFile::remove(part);
                complain(command, QStringLiteral("cannot write %1").arg(url.path));
                return Refused;
            }
        }
    } else {
        const int version = archiveVersion(source, &error);
        if (version < 0) {
            complain(command, error);
            return Refused;
        }
        if (refuseNewer(command, version))
            return Refused;
        // Asked only after the archive has been read and its version accepted, and before
        // pg_restore is started, so a refusal leaves the database as it was.
        if (tablesIn(Database::current())) {
            complain(command,
                QStringLiteral("the database %1 holds data; a backup is restored only into an empty database")
                    .arg(url.database));
            return Refused;
        }
        Database::releaseCurrent();
        QProcess restore;
        // Without --no-owner and --no-privileges the load would need the roles of the server the
        // backup came from. Without --exit-on-error pg_restore carries on after a failed
        // statement.
        QStringList words { QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
            QStringLiteral("--exit-on-error"), QStringLiteral("--dbname=") + url.database };
        words << postgresOptions() << source;
        if (!url.password.isEmpty()) {
            // Setting an environment replaces the inherited one, so the copy starts from the
            // system's and keeps PATH and the rest. The password goes this way because arguments
            // show up in process listings.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PGPASSWORD"), url.password);
            restore.setProcessEnvironment(environment);
        }
        restore.start(QStringLiteral("pg_restore"), words);
        // Waits up to an hour. The exit status is tested as well, since the exit code means
        // nothing after a crash.
        if (!restore.waitForFinished(3600000) || restore.exitStatus() != QProcess::NormalExit
            || restore.exitCode() != 0) {
            complain(command,
                QStringLiteral("pg_restore failed: %1")
                    .arg(QString::fromLocal8Bit(restore.readAllStandardError()).trimmed()));
            return Refused;
        }
    }
    // Shared by both databases: a backup from an older schema is upgraded here, after its data is
    // in place.
    if (!prepare(command, context.noUpgradeBackup))
        return Refused;
    say(QStringLiteral("restored %1; the database is at schema version %2")
            .arg(source)
            .arg(schemaVersionOf(Database::current())));
    return Done;
}

int migrateCommand(const QStringList& arguments, const AdminContext& context)
{
    const QString command = QStringLiteral("migrate");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brings the database to the newest schema."));
    const QCommandLineOption dryRun(
        QStringLiteral("dry-run"), QStringLiteral("List the steps it would take; change nothing."));
    parser.addOption(dryRun);
    if (!parse(parser, command, arguments))
        return WrongUse;
    if (!parser.positionalArguments().isEmpty()) {
        complain(command, QStringLiteral("takes only --dry-run"));
        return WrongUse;
    }
    Database& database = Database::current();
    // Read before prepare() changes it, because the closing message names the version the database
    // started from.
    const int from = schemaVersionOf(database);
    // Tested ahead of the dry run too, so a database that is too new is refused instead of being
    // reported as having nothing to do.
    if (from > SchemaMigrator::newestVersion()) {
        complain(command,
            QStringLiteral("the database has schema version %1, but this grn-backend knows only versions up to %2")
                .arg(from)
                .arg(SchemaMigrator::newestVersion()));
        return Refused;
    }
    if (parser.isSet(dryRun)) {
        int steps = 0;
        // With the database at version 9 and steps up to 12 known, 10, 11 and 12 are listed and
        // the summary says that 3 steps would take it from 9 to 12.
        for (const Migration& step : schemaMigrations())
            if (step.version > from) {
                say(QStringLiteral("step %1: %2").arg(step.version).arg(QLatin1String(step.name)));
                ++steps;
            }
        say(steps == 0 ? QStringLiteral("the database is at schema version %1, the newest; nothing to do").arg(from)
                       : QStringLiteral("%1 steps would take the database from schema version %2 to %3")
                             .arg(steps)
                             .arg(from)
                             .arg(SchemaMigrator::newestVersion()));
        return Done;
    }
    if (!prepare(command, context.noUpgradeBackup))
        return Refused;
    say(QStringLiteral("the database is at schema version %1 (it was at %2)")
            .arg(SchemaMigrator::newestVersion())
            .arg(from));
    return Done;
}

} // namespace backend::admin
