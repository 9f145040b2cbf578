#pragma once
// The columns of an answer row, each once: the JSON member, the kind of value and the
// SQL expression that yields it. The select list and the JSON object are both made from
// the same table, so a member can never drift from its column. Rows are written straight
// from the statement's columns into the answer's text, members in the order Qt's JSON
// objects keep them (by name), so an answer reads byte for byte as one made of a tree.

#include "backend/db/SqlResult.h"
#include "core/JsonWriter.h"

#include <QJsonObject>
#include <QString>
#include <span>
#include <string_view>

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
/// The current row as one JSON object, reading columns from `firstIndex` on; the members
/// of `extra` (made in code, not read) join them, one of the same name taking its place.
void writeRow(core::json::Writer& out, const SqlResult& row, std::span<const Column> columns, int firstIndex = 0,
    const QJsonObject& extra = {});
/// A text column's value given in code instead of the one read.
struct ReplacedText {
    std::string_view member;
    QStringView text;
};
/// The current row as one JSON object with `replaced`'s member (one of `columns`) written
/// as its text: what a tree of one member as `extra` does, without building the tree.
void writeRow(
    core::json::Writer& out, const SqlResult& row, std::span<const Column> columns, const ReplacedText& replaced);
/// Every row left in `result`, as an array of such objects; how many there were.
qsizetype writeRows(core::json::Writer& out, SqlResult& result, std::span<const Column> columns);
/// {"data":[...]} of every row left in `result`, written.
QByteArray dataAnswer(SqlResult& result, std::span<const Column> columns);
/// The current row as a tree, for the few callers that change it before answering.
QJsonObject rowObject(const SqlResult& row, std::span<const Column> columns, int firstIndex = 0);

} // namespace backend
