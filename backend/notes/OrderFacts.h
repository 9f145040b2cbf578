#pragma once
// What a note takes from its purchase order rather than from the client: the project,
// the currency and rate by default, and per order line the item, unit and price.

#include "core/Currency.h"
#include "core/Quantity.h"

#include <QHash>
#include <QString>
#include <optional>

namespace backend {

class Database;

struct OrderLineFacts {
    qint64 itemId = 0;
    QString itemCode;
    QString itemName;
    QString itemSpec;
    qint64 uomId = 0;
    core::Currency unitPrice;
    core::Quantity qtyOrdered;
};

struct OrderFacts {
    qint32 poId = 0;
    QString poNo;
    /// Notes are received only on an approved order.
    int status = 0;
    std::optional<qint64> ccPrjId;
    std::optional<qint64> currId;
    double exRate = 1;
    QHash<qint64, OrderLineFacts> lines;

    static std::optional<OrderFacts> load(Database& database, qint32 poId);
    /// The order a line belongs to, when the line exists at all.
    static std::optional<qint64> orderOfLine(Database& database, qint64 poDetId);
};

} // namespace backend
