#include "host/ui/TApproval.h"

#include "host/lang/Langresu.h"
#include "host/rest/TRestCall.h"
#include "host/ui/Messages.h"
#include "host/ui/TApprovalDlg.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <optional>

namespace lirk {

using namespace Langresu;

namespace {

QByteArray JsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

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
    QByteArray body = "{\"approval\":" + JsonString(approve ? QStringLiteral("approve") : QStringLiteral("reject"))
        + ",\"auth_comment\":" + JsonString(comment) + ",\"tr_code\":" + JsonString(TrCode);
    if (FromStatus != 0)
        body += ",\"from_status\":" + QByteArray::number(FromStatus);
    return body + '}';
}

bool TApproval::Take(bool approve)
{
    const QString title = !ApprovalName.isEmpty() ? ApprovalName : Text(approve ? _sLabelApprove : _sLabelReject);
    const QString reference = !TrNo.isEmpty() ? TrNo : QStringLiteral("%1 %2").arg(TrCode).arg(TrRefId);
    // Held by a guard while its loop runs: closing the parent window frees the prompt.
    QPointer<TApprovalDlg> dialog = new TApprovalDlg(title, reference, !approve, QApplication::activeWindow());
    const int result = DialogProvider().ExecApproval(*dialog);
    if (!dialog)
        return false;
    const QString comment = dialog->Comment();
    const bool reasonMissing = !approve && comment.isEmpty();
    delete dialog.data();
    if (result != QDialog::Accepted || reasonMissing)
        return false;

    THttpParams params;
    if (Url.contains(QLatin1String("{tr_ref_id}")))
        params.AddParam(QStringLiteral("tr_ref_id"), TrRefId, pdtInteger, ptPath);
    std::optional<TRestError> failure;
    TRestCall call(
        Method.toUtf8(), nullptr, [&failure](const TRestError& error) { failure = error; }, true, false);
    if (call.Send(Url, QString(), &params, StepBody(approve, comment)))
        return true;
    if (failure)
        MsgErr(RefusalText(*failure));
    return false;
}

} // namespace lirk
