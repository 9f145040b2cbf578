#pragma once
// TApproval: one step of a document's authorization chain, for one use. Approve and Reject
// ask the user through the approval prompt (TApprovalDlg, via the dialog seam): the step
// in its title, the document's reference, a comment (a rejection requires its reason).
// OK sends one request to Url, its "{RefIdParam}" ("{tr_ref_id}" unless set) filled from
// TrRefId, with the body core::note::StatusChange builds
//   {"approval":"approve"|"reject","auth_comment":"...","tr_code":"...","from_status":N}
// (from_status only when FromStatus is set: the status the user saw, so a step sent twice,
// or after someone else moved the document on, is refused instead of taken again).
// With RetryKey set the request carries its Idempotency-Key, kept by the caller for the
// same step sent again after no answer came, so a retry is answered, not taken twice.
// Both give true only when the server took the step. Cancel sends nothing. A refusal is
// told in plain words here (403: not this user's step; 409: the document moved on), any
// other failure with the REST error's own text; all give false.

#include "host/LirkExport.h"

#include <QString>
#include <QtGlobal>

namespace lirk {

class TRetryKey;

class LIRK_EXPORT TApproval {
public:
    QString Url;
    /// The path parameter of Url that TrRefId fills.
    QString RefIdParam = QStringLiteral("tr_ref_id");
    QString TrCode;
    qint32 TrRefId = 0;
    /// The step's name for the prompt's title; empty: "Approve" or "Reject".
    QString ApprovalName;
    QString Method = QStringLiteral("PATCH");
    /// The document's number for the prompt; empty: the code and TrRefId.
    QString TrNo;
    /// The status the document is in as the user sees it; 0: not sent.
    int FromStatus = 0;
    /// Not owned; null: no Idempotency-Key is sent.
    TRetryKey* RetryKey = nullptr;

    bool Approve();
    bool Reject();

    /// The compact JSON body of a step, members in the order above.
    QByteArray StepBody(bool approve, const QString& comment) const;

private:
    bool Take(bool approve);
};

} // namespace lirk
