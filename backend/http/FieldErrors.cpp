/*
 * Keeps one message per member and joins them into a single 400.
 */
#include "backend/http/FieldErrors.h"

#include "backend/http/ApiError.h"

#include <QStringList>

namespace backend {

void FieldErrors::add(const QString& field, const QString& message)
{
    // The first message for a member stays; later ones are dropped.
    if (!m_fields.contains(field))
        m_fields.insert(field, message);
}

void FieldErrors::throwIfAny() const
{
    if (m_fields.isEmpty())
        return;
    QStringList parts;
    // The member end_date with the message "is required" becomes "end_date is required".
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key(), it.value().toString());
    throw ApiError::badRequest(
        QStringLiteral("Please correct these entries: %1.").arg(parts.join(QStringLiteral("; "))), m_fields);
}

} // namespace backend
