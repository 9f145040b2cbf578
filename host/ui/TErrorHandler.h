#pragma once
// TErrorHandler: a screen's errors. It holds the field error messages the screen
// registers (field key + error code -> text), collects the validation errors of one check
// so that they are shown in one box, and takes the failed requests of the REST routines:
// it shows them through the dialog seam and keeps the last one, so that a screen can look
// at it (a 409, the backend's error code).

#include "host/LirkExport.h"
#include "host/rest/TRestError.h"
#include "host/rest/TRestErrorSink.h"

#include <QList>
#include <QString>
#include <optional>

namespace lirk {

class LIRK_EXPORT TErrorHandler : public TRestErrorSink {
public:
    /// Registers the text for (fieldKey, errorCode). With withLabel the text is the label,
    /// a blank and the message ("PO No. must not be empty"); otherwise the message alone.
    /// Registering a pair again replaces its text.
    void AddErrMessage(const QString& fieldKey, const QString& label, const QString& errorCode, const QString& message,
        bool withLabel);
    /// The registered text; for a pair never registered, a plain text that still names the
    /// field and the code, so that no error goes unshown.
    QString GetErrMessage(const QString& fieldKey, const QString& errorCode) const;
    bool HasErrMessage(const QString& fieldKey, const QString& errorCode) const;

    /// Collects the text of (fieldKey, errorCode); a pair already collected is kept once.
    void ValidationErrorsAdd(const QString& fieldKey, const QString& errorCode);
    /// The collected texts, one a line, in the order collected; empty when none.
    QString ValidationErrors() const;
    void ClearValidationErrors();

    /// A failed request: kept as the last error, then shown (ShowRequestError).
    void ReportRequestError(const TRestError& error) override;
    const std::optional<TRestError>& LastRequestError() const { return m_lastError; }
    void ClearLastRequestError() { m_lastError.reset(); }

protected:
    /// How a failed request is told; a screen may word some failures its own way. The
    /// error is already kept when this runs, whatever an override shows.
    virtual void ShowRequestError(const TRestError& error);

private:
    struct Registered {
        QString FieldKey;
        QString ErrorCode;
        QString Text;
    };
    const Registered* Find(const QString& fieldKey, const QString& errorCode) const;

    QList<Registered> m_messages;
    QList<QPair<QString, QString>> m_collected;
    std::optional<TRestError> m_lastError;
};

} // namespace lirk
