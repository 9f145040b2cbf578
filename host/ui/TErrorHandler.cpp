/*
 * Keeps a table of error texts by field key and code, a list of the pairs collected during a
 * check, and the last failed request. The two lists meet in ValidationErrors, which looks up each
 * collected pair's text at the moment it is asked. A screen therefore clears the collection before
 * a new check, while the registered texts stay.
 */
#include "host/ui/TErrorHandler.h"

#include "host/ui/Messages.h"

#include <QStringList>

namespace lirk {

void TErrorHandler::AddErrMessage(
    const QString& fieldKey, const QString& label, const QString& errorCode, const QString& message, bool withLabel)
{
    // An empty label is ignored, so the text never starts with a stray blank.
    const QString text = withLabel && !label.isEmpty() ? label + QLatin1Char(' ') + message : message;
    // Replacing in place keeps each pair unique, which is why Find can stop at its first match.
    for (Registered& entry : m_messages) {
        if (entry.FieldKey == fieldKey && entry.ErrorCode == errorCode) {
            entry.Text = text;
            return;
        }
    }
    m_messages.append(Registered { fieldKey, errorCode, text });
}

// The pointer leads into the list, so use it before the next AddErrMessage, which may move the
// entries.
const TErrorHandler::Registered* TErrorHandler::Find(const QString& fieldKey, const QString& errorCode) const
{
    for (const Registered& entry : m_messages)
        if (entry.FieldKey == fieldKey && entry.ErrorCode == errorCode)
            return &entry;
    return nullptr;
}

bool TErrorHandler::HasErrMessage(const QString& fieldKey, const QString& errorCode) const
{
    return Find(fieldKey, errorCode) != nullptr;
}

QString TErrorHandler::GetErrMessage(const QString& fieldKey, const QString& errorCode) const
{
    if (const Registered* entry = Find(fieldKey, errorCode))
        return entry->Text;
    return QStringLiteral("The value of \"%1\" is not valid (%2).").arg(fieldKey, errorCode);
}

void TErrorHandler::ValidationErrorsAdd(const QString& fieldKey, const QString& errorCode)
{
    const QPair<QString, QString> pair { fieldKey, errorCode };
    // Both parts are compared: one field failing with two different codes gives two lines.
    if (!m_collected.contains(pair))
        m_collected.append(pair);
}

QString TErrorHandler::ValidationErrors() const
{
    QStringList lines;
    for (const auto& [fieldKey, errorCode] : m_collected)
        lines << GetErrMessage(fieldKey, errorCode);
    return lines.join(QLatin1Char('\n'));
}

void TErrorHandler::ClearValidationErrors()
{
    m_collected.clear();
}

void TErrorHandler::ReportRequestError(const TRestError& error)
{
    m_lastError = error;
    ShowRequestError(error);
}

void TErrorHandler::ShowRequestError(const TRestError& error)
{
    MsgErr(error.Message());
}

} // namespace lirk
