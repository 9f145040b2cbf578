#pragma once
// One page of a list: the rows of a select made of fixed parts (columns, joins, filter
// fragments with '?' placeholders, order) and bound values, plus the count of all rows
// for the paging block. {"data":[...], "paging":{...}}

#include "backend/base/PageRequest.h"
#include "backend/db/RowShape.h"

#include <QByteArray>
#include <QVariantList>

namespace backend {

class Database;

struct PagedSelect {
    std::span<const Column> columns;
    QString from;
    /// " WHERE ..." or empty.
    QString where;
    QVariantList values;
    QString orderBy;

    /// The answer, written.
    QByteArray run(Database& database, const PageRequest& page) const;
};

} // namespace backend
