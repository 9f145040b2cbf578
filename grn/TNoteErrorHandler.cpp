#include "grn/TNoteErrorHandler.h"

#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"

using namespace lirk;

bool TNoteErrorHandler::ChangedMeanwhile(const TRestError& error)
{
    return error.Kind() == TRestErrorKind::Http && error.HttpStatus() == 409 && error.Code() == QLatin1String("stale");
}

void TNoteErrorHandler::ShowRequestError(const TRestError& error)
{
    if (!ChangedMeanwhile(error)) {
        TErrorHandler::ShowRequestError(error);
        return;
    }
    QString text = Langresu::Text(Langresu::_sMsgChangedMeanwhile);
    if (!error.BackendMessage().isEmpty())
        text += QStringLiteral("\n\n") + error.BackendMessage();
    MsgErr(text);
}
