#include "backend/app/WarmUp.h"

#include "backend/auth/SessionStore.h"
#include "backend/base/Logging.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"
#include "backend/notes/NoteListQuery.h"
#include "backend/notes/NoteReader.h"
#include "core/NoteStatus.h"

namespace backend {

void attachWarmUp(HttpServer::Settings& settings, const SessionStore& sessions)
{
    settings.warmUp = [&sessions] {
        try {
            Database& database = Database::current();
            // A token nobody holds: the lookup is prepared and nothing is trusted.
            sessions.find(QStringLiteral("warm-up"));
            // The list screen opens on the open notes; every note is one click away.
            NoteListFilter open;
            open.status = core::note::Open;
            NoteListQuery::run(database, open);
            NoteListQuery::run(database, NoteListFilter {});
            qint64 newest = 0;
            {
                auto note = database.run(u"SELECT MAX(grn_id) FROM grn WHERE is_del = FALSE");
                newest = note.next() ? note.integer(0) : 0;
            }
            NoteReader::document(database, static_cast<qint32>(newest));
        } catch (const DatabaseError&) {
            // Logged where it failed; this worker connects at its first request instead,
            // and /ready finds out for itself whether the database answers.
            qCInfo(lcDb) << "a worker could not warm up; it connects at its first request";
        }
    };
}

} // namespace backend
