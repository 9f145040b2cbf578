#include "backend/db/PagedSelect.h"

#include "backend/db/Database.h"

#include <QJsonArray>

namespace backend {

QJsonObject PagedSelect::run(Database& database, const PageRequest& page) const
{
    QVariantList pageValues = values;
    pageValues << page.limit() << page.offset();
    const QString statement = QStringLiteral("SELECT ") + selectList(columns) + QStringLiteral(", COUNT(*) OVER ()")
        + from + where + QStringLiteral(" ORDER BY ") + orderBy + QStringLiteral(" LIMIT ? OFFSET ?");
    QJsonArray rows;
    qint64 total = -1;
    {
        auto result = database.run(statement, pageValues);
        while (result.next()) {
            rows.append(rowObject(result, columns));
            total = result.integer(static_cast<int>(columns.size()));
        }
    }
    if (total < 0) {
        // A page past the end has no row to carry the count.
        auto count = database.run(QStringLiteral("SELECT COUNT(*)") + from + where, values);
        total = count.next() ? count.integer(0) : 0;
    }
    return QJsonObject { { QStringLiteral("data"), rows }, { QStringLiteral("paging"), page.block(total) } };
}

} // namespace backend
