/*
 * Chooses the message for a failed request. ShowRequestError asks in turn whether it was a save
 * with an unclear or repeated outcome, a refused over-receipt or a note changed meanwhile, and
 * hands everything else to TErrorHandler. The two refusals are recognised by the backend's code
 * alone, while SaveFailureText also looks at the method and path, because its advice to save again
 * holds only for requests that carry the key.
 */
#include "grn/TNoteErrorHandler.h"

#include "grn/NotePaths_p.h"
#include "host/lang/Langresu.h"
#include "host/ui/Messages.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

using namespace lirk;

namespace {

// Status 409 alone does not tell the refusals apart, so the backend's code has to match as well.
bool Refused(const TRestError& error, QLatin1String code)
{
    return error.Kind() == TRestErrorKind::Http && error.HttpStatus() == 409 && error.Code() == code;
}

QString Quantity(const QJsonValue& value)
{
    return QLocale().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
}

} // namespace

bool TNoteErrorHandler::ChangedMeanwhile(const TRestError& error)
{
    return Refused(error, QLatin1String("stale"));
}

bool TNoteErrorHandler::OverReceipt(const TRestError& error)
{
    return Refused(error, QLatin1String("over_receipt"));
}

// Starts with the general sentence and adds one paragraph for each line the backend lists. An
// answer without the list gives an empty array, and the backend's own message takes its place.
QString TNoteErrorHandler::OverReceiptText(const TRestError& error)
{
    QString text = Langresu::Text(Langresu::_sMsgOverReceipt);
    const QJsonArray lines = error.BackendError().value(QLatin1String("lines")).toArray();
    for (const QJsonValue& value : lines) {
        const QJsonObject line = value.toObject();
        const QString code = line.value(QLatin1String("item_code")).toString();
        const QString name = line.value(QLatin1String("item_name")).toString();
        // Without a code the name stands alone, so the text does not begin with a blank. Passing
        // both texts in one arg call keeps a "%2" inside a code from being taken for a
        // placeholder; the same holds for the call below.
        const QString item = code.isEmpty() ? name : QStringLiteral("%1 %2").arg(code, name);
        text += QStringLiteral("\n\n")
            + Langresu::Text(Langresu::_sMsgOverReceiptLine)
                  .arg(item, Quantity(line.value(QLatin1String("qty_ordered"))),
                      Quantity(line.value(QLatin1String("qty_received_before"))),
                      Quantity(line.value(QLatin1String("qty_asked"))),
                      Quantity(line.value(QLatin1String("qty_allowed"))));
    }
    // A backend that names no line still says which order and items in its own message.
    if (lines.isEmpty() && !error.BackendMessage().isEmpty())
        text += QStringLiteral("\n\n") + error.BackendMessage();
    return text;
}

// Empty text means the error is not one of these, and the caller goes on to its other checks.
// Cases that break out of the switch share the closing advice that saving again is safe.
QString TNoteErrorHandler::SaveFailureText(const TRestError& error)
{
    // A create, or the update of one note: both carry the Save's Idempotency-Key.
    static const QRegularExpression notePath(QStringLiteral("^/vek/v1/trans/grn/[0-9]+$"));
    const bool create = error.Method() == "POST" && error.Path() == grn::kNotesPath.toUtf8();
    // The pattern must match the whole path: a number at the end is the note itself, while
    // anything after that number makes it another request.
    const bool update = error.Method() == "PATCH" && notePath.match(QString::fromUtf8(error.Path())).hasMatch();
    if (!create && !update)
        return {};
    switch (error.Kind()) {
    // In these cases no answer came back, so the save may or may not have gone through; the same
    // key lets it be repeated without being carried out twice.
    case TRestErrorKind::Timeout:
    case TRestErrorKind::Network:
    case TRestErrorKind::Cancelled:
        break;
    case TRestErrorKind::Http:
        // These two codes are answers about the key itself: an earlier try is still at work, or
        // the key was already used for different content. Each has its own text, without the
        // advice to save again.
        if (error.HttpStatus() == 409 && error.Code() == QLatin1String("request_in_progress"))
            return Langresu::Text(Langresu::_sMsgSaveStillRunning);
        if (error.HttpStatus() == 422 && error.Code() == QLatin1String("idempotency_key_reused"))
            return Langresu::Text(Langresu::_sMsgSavedBeforeChanges);
        // A gateway that gave up does not know what the server behind it did.
        if (error.HttpStatus() == 502 || error.HttpStatus() == 504)
            break;
        // Any other status is a definite answer. The stale and over_receipt refusals of a save
        // leave here with empty text, which is how they reach their own branches in
        // ShowRequestError.
        return {};
    default:
        return {};
    }
    // What happened on the way, then what the clerk may safely do.
    return error.Summary() + QLatin1Char(' ') + Langresu::Text(Langresu::_sMsgSaveAgainIsSafe);
}

void TNoteErrorHandler::ShowRequestError(const TRestError& error)
{
    if (const QString text = SaveFailureText(error); !text.isEmpty()) {
        MsgErr(text);
        return;
    }
    if (OverReceipt(error)) {
        MsgErr(OverReceiptText(error));
        return;
    }
    if (!ChangedMeanwhile(error)) {
        TErrorHandler::ShowRequestError(error);
        return;
    }
    QString text = Langresu::Text(Langresu::_sMsgChangedMeanwhile);
    // The backend's message is added only when there is one, so that the text does not end in
    // blank lines.
    if (!error.BackendMessage().isEmpty())
        text += QStringLiteral("\n\n") + error.BackendMessage();
    MsgErr(text);
}
