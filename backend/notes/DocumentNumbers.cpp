/*
 * Draws the next number of a series by raising a counter row in the database, then formats series
 * and count into one string.
 */
#include "backend/notes/DocumentNumbers.h"

#include "backend/db/Database.h"
#include "backend/http/ApiError.h"

namespace backend {

QString DocumentNumbers::next(Database& database, const QString& prefix, int year)
{
    const QString series = QStringLiteral("%1-%2").arg(prefix).arg(year, 4, 10, QLatin1Char('0'));
    // The first draw of a series inserts 1; each later draw adds 1 to the stored row and returns
    // the raised value.
    auto result = database.run(u"INSERT INTO doc_counters (counter_key, last_no) VALUES (?, 1)"
                               u" ON CONFLICT (counter_key) DO UPDATE SET last_no = doc_counters.last_no + 1"
                               u" RETURNING last_no",
        { series });
    if (!result.next())
        throw ApiError(500, QStringLiteral("numbering_failed"), QStringLiteral("No document number could be drawn."));
    // Five digits is a minimum width: 42 becomes 00042, while 100000 keeps its six digits.
    return QStringLiteral("%1-%2").arg(series).arg(result.integer(0), 5, 10, QLatin1Char('0'));
}

} // namespace backend
