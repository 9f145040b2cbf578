#pragma once
// TNoteErrorHandler: the error handler of the goods receipt notes screen. Some refusals
// and failures of a save are told in the screen's own plain words: someone else changed
// the note after it was opened (409 "stale", with the backend's note of who and when); the
// note receives more of an order line than the order allows (409 "over_receipt", naming
// each item with its ordered, already received and asked quantities); a Save whose
// answer was lost, where saving again is safe (it carries its Idempotency-Key), and the
// backend's answers about that key. Every other failure is shown as the host does. Either
// way the failure is kept as the last request error, and the edit stays open with nothing
// lost.

#include "host/ui/TErrorHandler.h"

class TNoteErrorHandler : public lirk::TErrorHandler {
public:
    static bool ChangedMeanwhile(const lirk::TRestError& error);
    /// The clerk's text for a failed Save (create or edit) of a note, or empty when the
    /// host's text fits.
    static QString SaveFailureText(const lirk::TRestError& error);
    static bool OverReceipt(const lirk::TRestError& error);
    /// The plain words for an over-receipt refusal.
    static QString OverReceiptText(const lirk::TRestError& error);

protected:
    void ShowRequestError(const lirk::TRestError& error) override;
};
