#pragma once
// TNoteErrorHandler: the error handler of the goods receipt notes screen. A save that the
// backend refuses because someone else changed the note after it was opened (409 with the
// code "stale") is told in the screen's own plain words, with the backend's note of who
// and when; every other failure is shown as the host does. Either way the failure is kept
// as the last request error.

#include "host/ui/TErrorHandler.h"

class TNoteErrorHandler : public lirk::TErrorHandler {
public:
    static bool ChangedMeanwhile(const lirk::TRestError& error);

protected:
    void ShowRequestError(const lirk::TRestError& error) override;
};
