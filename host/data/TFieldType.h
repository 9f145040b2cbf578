#pragma once
// The type words a record-set field can carry, and the states of a record set.

#include "host/LirkExport.h"

namespace lirk {

enum class TFieldType {
    LargeInt, // 64-bit integer
    Integer, // 32-bit integer
    SmallInt, // 16-bit integer
    String, // text(N): at most N characters (the field's size)
    Memo, // text of any length
    Float, // double precision
    Currency, // signed fixed point with four decimals (core::Currency)
    Quantity, // the same fixed point for quantities of goods (core::Quantity)
    Date,
    DateTime,
    Boolean,
};

/// Money and quantities: cells of ten-thousandths, read and summed exactly.
constexpr bool IsFixedPoint(TFieldType type)
{
    return type == TFieldType::Currency || type == TFieldType::Quantity;
}

enum class TDataSetState { Inactive, Browse, Edit, Insert };

/// The type's word as a clerk or a log reads it ("text(N)", "currency", ...).
LIRK_EXPORT const char* FieldTypeName(TFieldType type);

} // namespace lirk
