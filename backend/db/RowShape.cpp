#include "backend/db/RowShape.h"

#include "core/Currency.h"

#include <QStringList>

namespace backend {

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
