#include "backend/db/WriteTransaction.h"

#include "backend/base/Logging.h"
#include "backend/db/Database.h"
#include "backend/db/DatabaseError.h"
#include "backend/db/WriterQueue.h"

namespace backend {

namespace {

// As long as SQLite's own busy timeout: a writer waits no longer in the queue than it
// would have waited for the lock.
constexpr std::chrono::milliseconds kTurnPatience { 5000 };

} // namespace

WriteTransaction::WriteTransaction(Database& database)
    : m_database(database)
{
    if (!m_database.dialect().isPostgres()) {
        if (!WriterQueue::shared().enter(kTurnPatience))
            throw DatabaseError(DatabaseError::Kind::Busy,
                QStringLiteral("The database is busy; nothing was changed. Please try again."));
        m_hasTurn = true;
    }
    try {
        m_database.execute(m_database.dialect().beginWrite());
    } catch (...) {
        endTurn();
        throw;
    }
}

WriteTransaction::~WriteTransaction()
{
    if (m_open) {
        try {
            m_database.execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
            qCWarning(lcDb) << "rollback failed";
        }
    }
    endTurn();
}

void WriteTransaction::commit()
{
    m_database.execute(QStringLiteral("COMMIT"));
    m_open = false;
    endTurn();
}

void WriteTransaction::endTurn()
{
    if (!m_hasTurn)
        return;
    m_hasTurn = false;
    WriterQueue::shared().leave();
}

} // namespace backend
