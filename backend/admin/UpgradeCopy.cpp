/*
 * Finds the schema version a database has and, for a SQLite file behind the newest one, writes a
 * full copy beside it. The copy has to be taken before the migrations run, because its content and
 * the version in its name come from the database as it stands.
 */
#include "backend/admin/UpgradeCopy.h"

#include "backend/base/Logging.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"
#include "backend/db/SchemaMigrator.h"

#include <QFileInfo>

namespace backend {

int schemaVersionOf(Database& database)
{
    // The catalogue is asked first, since a database without this table has no version to read and
    // counts as 0.
    const bool hasTable = [&database] {
        auto row = database.dialect().isPostgres()
            ? database.run(u"SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"
                           u" AND table_name = 'schema_migrations'")
            : database.run(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_migrations'");
        return row.next() && row.integer(0) > 0;
    }();
    return hasTable ? SchemaMigrator::currentVersion(database) : 0;
}

void keepCopyBeforeUpgrade(Database& database)
{
    if (database.dialect().isPostgres())
        return;
    const int version = schemaVersionOf(database);
    // With 7 as the newest version, a file at 5 is copied; one at 0, 7 or 8 is not.
    if (version == 0 || version >= SchemaMigrator::newestVersion())
        return;
    const QString copy = QStringLiteral("%1.before-v%2").arg(Database::configuration().path).arg(version);
    // VACUUM INTO fails on a target that already has content, so an earlier copy from the same
    // version is kept.
    if (QFileInfo::exists(copy)) {
        qCInfo(lcDb).noquote() << "the copy" << logSafe(copy) << "of the database before its upgrade is there already";
        return;
    }
    database.run(u"VACUUM INTO ?", { copy });
    qCInfo(lcDb).noquote() << "kept a copy of the database before its upgrade from version" << version << "in"
                           << logSafe(copy);
}

} // namespace backend
