#include "backend/base/PageRequest.h"

namespace backend {

QJsonObject PageRequest::block(qint64 totalRows) const
{
    // At least 1, so an empty list answered whole does not divide by zero below.
    const qint64 rowsPerPage = everything ? qMax<qint64>(totalRows, 1) : rows;
    // Rounds up: 41 rows at 20 give 3 pages, no rows give 0.
    const qint64 pages = (totalRows + rowsPerPage - 1) / rowsPerPage;
    return QJsonObject { { QStringLiteral("page"), page }, { QStringLiteral("page_rows"), rowsPerPage },
        { QStringLiteral("total_rows"), totalRows }, { QStringLiteral("total_pages"), pages } };
}

} // namespace backend
