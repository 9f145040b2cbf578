/*
 * Checks a piece of statement text against its values when it is built, and appends pieces text to
 * text and values to values.
 */
#include "backend/db/SqlFragment.h"

#include <stdexcept>

namespace backend {

SqlFragment::SqlFragment(const char* text, QVariantList values)
    : m_text(QString::fromLatin1(text))
    , m_values(std::move(values))
{
    // A plain count of characters: "a = ? AND b = ?" with one value throws.
    if (m_text.count(QLatin1Char('?')) != m_values.size())
        throw std::logic_error(std::string("statement part with ") + std::to_string(m_text.count(QLatin1Char('?')))
            + " placeholders given " + std::to_string(m_values.size()) + " values: " + text);
}

SqlFragment& SqlFragment::operator+=(const SqlFragment& tail)
{
    m_text += tail.m_text;
    m_values << tail.m_values;
    return *this;
}

} // namespace backend
