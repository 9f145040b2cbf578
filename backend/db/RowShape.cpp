#include "backend/db/RowShape.h"

#include "core/Currency.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <sqlite3.h>
#include <unordered_map>
#include <vector>

namespace backend {

namespace {

/// The columns' indexes in the order of their members' names, worked out once per table
/// and thread (the tables are constants, so their address names them).
const std::vector<int>& byName(std::span<const Column> columns)
{
    thread_local std::unordered_map<const Column*, std::vector<int>> orders;
    std::vector<int>& order = orders[columns.data()];
    if (order.size() != columns.size()) {
        order.resize(columns.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
            [&](int a, int b) { return std::strcmp(columns[a].member, columns[b].member) < 0; });
    }
    return order;
}

void writeValue(core::json::Writer& out, const SqlResult& row, const Column& column, int at)
{
    if (row.isNull(at)) {
        out.null();
        return;
    }
    switch (column.kind) {
    case ValueKind::Integer:
        out.integer(row.integer(at));
        break;
    case ValueKind::Real:
        out.number(row.real(at));
        break;
    case ValueKind::Money:
    case ValueKind::Quantity:
        out.number(core::Currency::fromUnits(row.integer(at)).toDouble());
        break;
    case ValueKind::Boolean:
        out.boolean(row.boolean(at));
        break;
    case ValueKind::Text:
    case ValueKind::Date:
    case ValueKind::Stamp:
        out.string(row.text(at));
        break;
    }
}

void writeMembers(core::json::Writer& out, const SqlResult& row, std::span<const Column> columns,
    const std::vector<int>& order, int firstIndex, const QJsonObject& extra, const ReplacedText* replaced = nullptr)
{
    out.beginObject();
    auto more = extra.constBegin();
    for (int index : order) {
        if (replaced && replaced->member == columns[index].member) {
            out.name(replaced->member);
            out.string(replaced->text);
            continue;
        }
        const QLatin1StringView member(columns[index].member);
        for (; more != extra.constEnd() && more.key().compare(member) < 0; ++more) {
            out.name(more.key());
            out.value(more.value());
        }
        if (more != extra.constEnd() && more.key() == member) {
            out.name(more.key());
            out.value(more.value());
            ++more;
            continue;
        }
        out.name(std::string_view(columns[index].member));
        writeValue(out, row, columns[index], firstIndex + index);
    }
    for (; more != extra.constEnd(); ++more) {
        out.name(more.key());
        out.value(more.value());
    }
    out.endObject();
}

/// A value as Qt's SQLite driver reads it, for the cells whose stored type is not the
/// column's own.
QVariant driverValue(sqlite3_stmt* statement, int at)
{
    switch (sqlite3_column_type(statement, at)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(statement, at)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, at));
    case SQLITE_BLOB:
        return QByteArray(
            static_cast<const char*>(sqlite3_column_blob(statement, at)), sqlite3_column_bytes(statement, at));
    default:
        return QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(statement, at)),
            sqlite3_column_bytes16(statement, at) / static_cast<int>(sizeof(QChar)));
    }
}

void writeVariant(core::json::Writer& out, const QVariant& value, ValueKind kind)
{
    switch (kind) {
    case ValueKind::Integer:
        out.integer(value.toLongLong());
        break;
    case ValueKind::Real:
        out.number(value.toDouble());
        break;
    case ValueKind::Money:
    case ValueKind::Quantity:
        out.number(core::Currency::fromUnits(value.toLongLong()).toDouble());
        break;
    case ValueKind::Boolean:
        out.boolean(value.toBool());
        break;
    case ValueKind::Text:
    case ValueKind::Date:
    case ValueKind::Stamp:
        out.string(value.toString());
        break;
    }
}

/// A cell read from SQLite's statement itself: the bytes writeValue writes of the same cell
/// read through Qt, without its copies into variants and UTF-16.
void writeSqliteValue(core::json::Writer& out, sqlite3_stmt* statement, const Column& column, int at)
{
    const int stored = sqlite3_column_type(statement, at);
    if (stored == SQLITE_NULL) {
        out.null();
        return;
    }
    switch (column.kind) {
    case ValueKind::Integer:
    case ValueKind::Money:
    case ValueKind::Quantity:
    case ValueKind::Boolean:
        if (stored != SQLITE_INTEGER)
            break;
        if (column.kind == ValueKind::Integer)
            out.integer(sqlite3_column_int64(statement, at));
        else if (column.kind == ValueKind::Boolean)
            out.boolean(sqlite3_column_int64(statement, at) != 0);
        else
            out.number(core::Currency::fromUnits(sqlite3_column_int64(statement, at)).toDouble());
        return;
    case ValueKind::Real:
        if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER)
            break;
        out.number(sqlite3_column_double(statement, at));
        return;
    case ValueKind::Text:
    case ValueKind::Date:
    case ValueKind::Stamp:
        if (stored != SQLITE_TEXT)
            break;
        out.stringUtf8(std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, at)),
            static_cast<std::size_t>(sqlite3_column_bytes(statement, at))));
        return;
    }
    writeVariant(out, driverValue(statement, at), column.kind);
}

/// Every row from the one the statement stands on, stepped here.
qsizetype writeSqliteRows(
    core::json::Writer& out, sqlite3_stmt* statement, std::span<const Column> columns, const std::vector<int>& order)
{
    qsizetype rows = 0;
    for (bool row = sqlite3_stmt_busy(statement) != 0; row; row = sqlite3_step(statement) == SQLITE_ROW) {
        out.beginObject();
        for (int index : order) {
            out.name(std::string_view(columns[index].member));
            writeSqliteValue(out, statement, columns[index], index);
        }
        out.endObject();
        ++rows;
    }
    return rows;
}

} // namespace

QString selectList(std::span<const Column> columns)
{
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(columns.size()));
    for (const Column& column : columns) {
        const QString expression = QString::fromLatin1(column.expression);
        switch (column.kind) {
        case ValueKind::Date:
            parts << QStringLiteral("@date(%1)").arg(expression);
            break;
        case ValueKind::Stamp:
            parts << QStringLiteral("@stamp(%1)").arg(expression);
            break;
        default:
            parts << expression;
        }
    }
    return parts.join(QStringLiteral(", "));
}

void writeRow(core::json::Writer& out, const SqlResult& row, std::span<const Column> columns, int firstIndex,
    const QJsonObject& extra)
{
    writeMembers(out, row, columns, byName(columns), firstIndex, extra);
}

void writeRow(
    core::json::Writer& out, const SqlResult& row, std::span<const Column> columns, const ReplacedText& replaced)
{
    static const QJsonObject none;
    writeMembers(out, row, columns, byName(columns), 0, none, &replaced);
}

qsizetype writeRows(core::json::Writer& out, SqlResult& result, std::span<const Column> columns)
{
    const std::vector<int>& order = byName(columns);
    const QJsonObject none;
    qsizetype rows = 0;
    out.beginArray();
    if (sqlite3_stmt* statement = result.unreadSqliteRows()) {
        rows = writeSqliteRows(out, statement, columns, order);
        result.readPast();
    } else {
        for (; result.next(); ++rows)
            writeMembers(out, result, columns, order, 0, none);
    }
    out.endArray();
    return rows;
}

QByteArray dataAnswer(SqlResult& result, std::span<const Column> columns)
{
    QByteArray text;
    core::json::Writer out(text);
    out.beginObject();
    out.name("data");
    writeRows(out, result, columns);
    out.endObject();
    return text;
}

QJsonObject rowObject(const SqlResult& row, std::span<const Column> columns, int firstIndex)
{
    QJsonObject object;
    int index = firstIndex;
    for (const Column& column : columns) {
        const QString member = QString::fromLatin1(column.member);
        const int at = index++;
        if (row.isNull(at)) {
            object.insert(member, QJsonValue::Null);
            continue;
        }
        switch (column.kind) {
        case ValueKind::Integer:
            object.insert(member, row.integer(at));
            break;
        case ValueKind::Real:
            object.insert(member, row.real(at));
            break;
        case ValueKind::Money:
        case ValueKind::Quantity:
            object.insert(member, core::Currency::fromUnits(row.integer(at)).toDouble());
            break;
        case ValueKind::Boolean:
            object.insert(member, row.boolean(at));
            break;
        case ValueKind::Text:
        case ValueKind::Date:
        case ValueKind::Stamp:
            object.insert(member, row.text(at));
            break;
        }
    }
    return object;
}

} // namespace backend
