#pragma once
// TNoteErrorHandler: the error handler of the goods receipt notes screen. A save that the
// backend refuses because someone else changed the note after it was opened (409 with the
// code "stale") is told in the screen's own plain words, with the backend's note of who
// and when. A create whose answer was lost is told that saving again is safe (it carries
// its Idempotency-Key), and the backend's answers about that key in plain words too; every
// other failure is shown as the host does. Either way the failure is kept as the last
// request error.

#include "host/ui/TErrorHandler.h"

class TNoteErrorHandler : public lirk::TErrorHandler {
public:
    static bool ChangedMeanwhile(const lirk::TRestError& error);
    /// The clerk's text for a failed create of a note, or empty when the host's text fits.
    static QString CreateFailureText(const lirk::TRestError& error);

protected:
    void ShowRequestError(const lirk::TRestError& error) override;
};
