#pragma once
// Boxes of a shell that runs without a user (--quit, scripts): each box is written to
// the error output and answered as the cautious user would (no to every question, no
// choice in a picker), so an unattended run never waits on a window nobody sees.

#include "host/ui/TDialogProvider.h"

class TUnattendedDialogs : public lirk::TDialogProvider {
public:
    int ShowMessage(const lirk::TMessageBoxRequest& box) override;
    int ExecBrowse(lirk::TBrowseDlg& dialog) override;
};
