/*
 * Takes one approval step from the prompt to the server's answer. Approve and Reject differ only
 * in the flag they pass to Take, which asks the user, builds the body, sends the request and
 * settles the retry key before it shows a failure. The public fields are read during Take, so the
 * caller sets them first.
 */
#include "host/ui/TApproval.h"

#include "core/StatusChange.h"
#include "host/lang/Langresu.h"
#include "host/rest/TRestCall.h"
#include "host/rest/TRetryKey.h"
#include "host/ui/Messages.h"
#include "host/ui/TApprovalDlg.h"

#include <QApplication>
#include <QPointer>
#include <optional>

namespace lirk {

using namespace Langresu;

namespace {

QString RefusalText(const TRestError& error)
{
    QString text;
    if (error.Kind() == TRestErrorKind::Http && error.HttpStatus() == 403)
        text = Text(_sMsgStepNotYours);
    else if (error.Kind() == TRestErrorKind::Http && error.HttpStatus() == 409)
        text = Text(_sMsgStepMovedOn);
    else
        return error.Message();
    if (!error.BackendMessage().isEmpty())
        text += QStringLiteral("\n\n") + error.BackendMessage();
    return text;
}

} // namespace

bool TApproval::Approve()
{
    return Take(true);
}

bool TApproval::Reject()
{
    return Take(false);
}

QByteArray TApproval::StepBody(bool approve, const QString& comment) const
{
    core::note::StatusChange body;
    body.approve = approve;
    body.comment = comment;
    body.trCode = TrCode;
    if (FromStatus != 0)
        body.fromStatus = FromStatus;
    return body.toJson();
}

bool TApproval::Take(bool approve)
{
    const QString title = !ApprovalName.isEmpty() ? ApprovalName : Text(approve ? _sLabelApprove : _sLabelReject);
    // Without TrNo, a TrCode of "PO" and a TrRefId of 42 give the reference "PO 42".
    const QString reference = !TrNo.isEmpty() ? TrNo : QStringLiteral("%1 %2").arg(TrCode).arg(TrRefId);
    // Held by a guard while its loop runs: closing the parent window frees the prompt.
    QPointer<TApprovalDlg> dialog = new TApprovalDlg(title, reference, !approve, QApplication::activeWindow());
    const int result = DialogProvider().ExecApproval(*dialog);
    if (!dialog)
        return false;
    const QString comment = dialog->Comment();
    // Checked again here because an accepted result from the dialog provider does not by itself
    // prove that a reason was entered.
    const bool reasonMissing = !approve && comment.isEmpty();
    delete dialog.data();
    if (result != QDialog::Accepted || reasonMissing)
        return false;

    THttpParams params;
    if (Url.contains(u'{' + RefIdParam + u'}'))
        params.AddParam(RefIdParam, TrRefId, pdtInteger, ptPath);
    const QByteArray body = StepBody(approve, comment);
    // Url still holds its placeholder at this point, so TrRefId goes into the key's bytes
    // separately; otherwise the same step on two documents could look like one request and share a
    // key.
    if (RetryKey)
        params.AddHeaderParam(QStringLiteral("Idempotency-Key"),
            RetryKey->For(Method.toUtf8() + ' ' + Url.toUtf8() + ' ' + QByteArray::number(TrRefId) + '\n' + body));
    // The error handler fills this through a reference, so it must outlive the call object
    // declared after it.
    std::optional<TRestError> failure;
    TRestCall call(
        Method.toUtf8(), nullptr, [&failure](const TRestError& error) { failure = error; }, true, false);
    const bool taken = call.Send(Url, QString(), &params, body).has_value();
    if (RetryKey)
        RetryKey->Settle(taken ? nullptr : failure ? &*failure : nullptr);
    if (taken)
        return true;
    if (failure)
        MsgErr(RefusalText(*failure));
    return false;
}

} // namespace lirk
