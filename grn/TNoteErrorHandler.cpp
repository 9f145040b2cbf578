#include "grn/TNoteErrorHandler.h"

#include "grn/NotePaths_p.h"
#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"

using namespace lirk;

bool TNoteErrorHandler::ChangedMeanwhile(const TRestError& error)
{
    return error.Kind() == TRestErrorKind::Http && error.HttpStatus() == 409 && error.Code() == QLatin1String("stale");
}

QString TNoteErrorHandler::CreateFailureText(const TRestError& error)
{
    if (error.Method() != "POST" || error.Path() != grn::kNotesPath.toUtf8())
        return {};
    switch (error.Kind()) {
    case TRestErrorKind::Timeout:
    case TRestErrorKind::Network:
    case TRestErrorKind::Cancelled:
        break;
    case TRestErrorKind::Http:
        if (error.HttpStatus() == 409 && error.Code() == QLatin1String("request_in_progress"))
            return Langresu::Text(Langresu::_sMsgSaveStillRunning);
        if (error.HttpStatus() == 422 && error.Code() == QLatin1String("idempotency_key_reused"))
            return Langresu::Text(Langresu::_sMsgSavedBeforeChanges);
        // A gateway that gave up does not know what the server behind it did.
        if (error.HttpStatus() == 502 || error.HttpStatus() == 504)
            break;
        return {};
    default:
        return {};
    }
    // What happened on the way, then what the clerk may safely do.
    return error.Summary() + QLatin1Char(' ') + Langresu::Text(Langresu::_sMsgSaveAgainIsSafe);
}

void TNoteErrorHandler::ShowRequestError(const TRestError& error)
{
    if (const QString text = CreateFailureText(error); !text.isEmpty()) {
        MsgErr(text);
        return;
    }
    if (!ChangedMeanwhile(error)) {
        TErrorHandler::ShowRequestError(error);
        return;
    }
    QString text = Langresu::Text(Langresu::_sMsgChangedMeanwhile);
    if (!error.BackendMessage().isEmpty())
        text += QStringLiteral("\n\n") + error.BackendMessage();
    MsgErr(text);
}
