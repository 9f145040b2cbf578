#include "backend/db/PagedSelect.h"

#include "backend/db/Database.h"

namespace backend {

QByteArray PagedSelect::run(Database& database, const PageRequest& page) const
{
    QVariantList pageValues = values;
    pageValues << page.limit() << page.offset();
    const QString statement = QStringLiteral("SELECT ") + selectList(columns) + QStringLiteral(", COUNT(*) OVER ()")
        + from + where + QStringLiteral(" ORDER BY ") + orderBy + QStringLiteral(" LIMIT ? OFFSET ?");
    QByteArray text;
    core::json::Writer out(text);
    out.beginObject();
    out.name("data");
    out.beginArray();
    qint64 total = -1;
    {
        auto result = database.run(statement, pageValues);
        while (result.next()) {
            writeRow(out, result, columns);
            total = result.integer(static_cast<int>(columns.size()));
        }
    }
    out.endArray();
    if (total < 0) {
        // A page past the end has no row to carry the count.
        auto count = database.run(QStringLiteral("SELECT COUNT(*)") + from + where, values);
        total = count.next() ? count.integer(0) : 0;
    }
    out.name("paging");
    out.object(page.block(total));
    out.endObject();
    return text;
}

} // namespace backend
