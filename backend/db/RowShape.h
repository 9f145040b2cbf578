#pragma once
// The columns of an answer row, each once: the JSON member, the kind of value and the
// SQL expression that yields it. The select list and the JSON object are both made from
// the same table, so a member can never drift from its column.

#include "backend/db/SqlResult.h"

#include <QJsonObject>
#include <QString>
#include <span>

namespace backend {

enum class ValueKind {
    Integer,
    Real,
    /// Stored as ten-thousandths, answered as a number with up to four decimals.
    Money,
    /// A quantity of goods, stored and answered as money is.
    Quantity,
    Text,
    Date,
    Stamp,
    Boolean,
};

struct Column {
    const char* member;
    ValueKind kind;
    const char* expression;
};

/// "expr, expr, ..." with date and time stamp columns read as wire text.
QString selectList(std::span<const Column> columns);
/// One JSON object from the current row, reading columns from `firstIndex` on.
QJsonObject rowObject(const SqlResult& row, std::span<const Column> columns, int firstIndex = 0);

} // namespace backend
