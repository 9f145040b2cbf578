/*
 * Builds a field definition, keeping the size for String fields and storing 0 for other types.
 */
#include "host/data/TFieldDef.h"

namespace lirk {

TFieldDef::TFieldDef(QString name, TFieldType type, int size, bool required, bool calculated)
    : m_name(std::move(name))
    , m_type(type)
    , m_size(type == TFieldType::String ? size : 0)
    , m_required(required)
    , m_calculated(calculated)
{
}

} // namespace lirk
