#include "backend/db/WriteTransaction.h"

#include "backend/app/Logging.h"
#include "backend/db/Database.h"

namespace backend {

WriteTransaction::WriteTransaction(Database& database)
    : m_database(database)
{
    m_database.execute(m_database.dialect().beginWrite());
}

WriteTransaction::~WriteTransaction()
{
    if (!m_open)
        return;
    try {
        m_database.execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        qCWarning(lcDb) << "rollback failed";
    }
}

void WriteTransaction::commit()
{
    m_database.execute(QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace backend
