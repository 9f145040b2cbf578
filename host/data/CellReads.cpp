/*
 * Turns one stored cell into an integer, double, boolean or currency, and adds up a column in
 * doubles or exactly. The readers share one null check and then choose by the column's type, going
 * through the cell's text where no direct conversion is listed. The two sums take their cells from
 * a callback, so edited values count too, and SumAsFloat tries SumAsCurrency first for fixed-point
 * fields.
 */
#include "host/data/CellCodec_p.h"
#include "host/data/CellReads_p.h"

#include <cmath>

namespace lirk::cells {

namespace {

bool HoldsValue(CellRef cell)
{
    return cell.column && !cell.column->IsNull(cell.row);
}

} // namespace

qint64 ReadLargeInt(CellRef cell)
{
    if (!HoldsValue(cell))
        return 0;
    // Words come back unchanged. Floats round halves away from zero (2.5 gives 3), fixed-point
    // values round halves to even (2.5 gives 2).
    switch (cell.column->Type()) {
    case TFieldType::LargeInt:
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::Boolean:
        return cell.column->Word(cell.row);
    case TFieldType::Float: {
        const double value = cell.column->Float(cell.row);
        // The bound keeps llround inside 64 bits. NaN fails the comparison as well, so it reads as
        // 0.
        return std::fabs(value) < 9.2e18 ? static_cast<qint64>(std::llround(value)) : 0;
    }
    case TFieldType::Currency:
    case TFieldType::Quantity: {
        const std::optional<std::int64_t> whole
            = core::roundHalfEven(core::Currency::fromUnits(cell.column->Word(cell.row)).toExtended());
        return whole.value_or(0);
    }
    default:
        // A text that is not a whole number, such as "12.5", fails toLongLong and gives 0.
        return ToText(*cell.column, cell.row).toLongLong();
    }
}

double ReadFloat(CellRef cell)
{
    if (!HoldsValue(cell))
        return 0;
    switch (cell.column->Type()) {
    case TFieldType::Float:
        return cell.column->Float(cell.row);
    case TFieldType::Currency:
    case TFieldType::Quantity:
        return core::Currency::fromUnits(cell.column->Word(cell.row)).toDouble();
    case TFieldType::LargeInt:
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::Boolean:
        return static_cast<double>(cell.column->Word(cell.row));
    default:
        return ToText(*cell.column, cell.row).toDouble();
    }
}

bool ReadBoolean(CellRef cell)
{
    if (!HoldsValue(cell))
        return false;
    // Only the word "true", in any letter case, counts as true in a text; "1" reads as false.
    if (cell.column->IsText())
        return ToText(*cell.column, cell.row).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return cell.column->Word(cell.row) != 0;
}

core::Currency ReadCurrency(CellRef cell)
{
    if (!HoldsValue(cell))
        return {};
    switch (cell.column->Type()) {
    case TFieldType::Currency:
    case TFieldType::Quantity:
        return core::Currency::fromUnits(cell.column->Word(cell.row));
    case TFieldType::Float:
        return core::Currency::fromNumber(cell.column->Float(cell.row)).value_or(core::Currency());
    case TFieldType::LargeInt:
    case TFieldType::Integer:
    case TFieldType::SmallInt:
        return core::Currency::fromNumber(static_cast<long double>(cell.column->Word(cell.row)))
            .value_or(core::Currency());
    // Booleans, texts and dates have no currency reading and give zero.
    default:
        return {};
    }
}

double SumAsFloat(TFieldType type, int rows, const CellOfRow& cellOf)
{
    // The exact sum avoids the rounding of repeated double additions. When it overflows, the loop
    // below still gives an approximate total.
    if (IsFixedPoint(type)) {
        if (const std::optional<core::Currency> exact = SumAsCurrency(type, rows, cellOf))
            return exact->toDouble();
    }
    double sum = 0;
    for (int row = 0; row < rows; ++row) {
        // The callback must supply a column for each row, because it is used here without a check.
        const CellRef cell = cellOf(row);
        if (cell.column->IsNull(cell.row) || cell.column->IsText())
            continue;
        switch (type) {
        case TFieldType::Float:
            sum += cell.column->Float(cell.row);
            break;
        case TFieldType::Currency:
        case TFieldType::Quantity:
            sum += core::Currency::fromUnits(cell.column->Word(cell.row)).toDouble();
            break;
        case TFieldType::LargeInt:
        case TFieldType::Integer:
        case TFieldType::SmallInt:
            sum += static_cast<double>(cell.column->Word(cell.row));
            break;
        default:
            break;
        }
    }
    return sum;
}

std::optional<core::Currency> SumAsCurrency(TFieldType type, int rows, const CellOfRow& cellOf)
{
    // Integer fields are turned away here, although SumAsFloat adds them.
    if (!IsFixedPoint(type) && type != TFieldType::Float)
        return std::nullopt;
    core::Currency sum;
    for (int row = 0; row < rows; ++row) {
        const CellRef cell = cellOf(row);
        if (cell.column->IsNull(cell.row))
            continue;
        const std::optional<core::Currency> value = IsFixedPoint(type)
            ? core::Currency::fromUnits(cell.column->Word(cell.row))
            : core::Currency::fromNumber(cell.column->Float(cell.row));
        // One value that does not convert, or one addition that overflows, makes the whole result
        // empty, so a partial sum is not returned.
        const std::optional<core::Currency> next = value ? sum.plus(*value) : std::nullopt;
        if (!next)
            return std::nullopt;
        sum = *next;
    }
    return sum;
}

} // namespace lirk::cells
