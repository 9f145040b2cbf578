/*
 * Maps each field type to a fixed English word, returned as a static string that the caller must
 * not free. The "?" after the switch is reached just by a value outside the enumerators.
 */
#include "host/data/TFieldType.h"

namespace lirk {

const char* FieldTypeName(TFieldType type)
{
    switch (type) {
    case TFieldType::LargeInt:
        return "64-bit integer";
    case TFieldType::Integer:
        return "32-bit integer";
    case TFieldType::SmallInt:
        return "16-bit integer";
    case TFieldType::String:
        return "text";
    case TFieldType::Memo:
        return "memo";
    case TFieldType::Float:
        return "float";
    case TFieldType::Currency:
        return "currency";
    case TFieldType::Quantity:
        return "quantity";
    case TFieldType::Date:
        return "date";
    case TFieldType::DateTime:
        return "date-time";
    case TFieldType::Boolean:
        return "boolean";
    }
    return "?";
}

} // namespace lirk
