#pragma once
// The host's modal message boxes: information, error and confirmation, with canned texts
// by number. All go through the dialog seam (TDialogProvider). Results are the numbers of
// TModalResult: 1 OK, 2 Cancel, 6 Yes, 7 No.

#include "host/LirkExport.h"
#include "host/ui/TDialogProvider.h"

#include <QString>

namespace lirk {

enum TMsgInfoType {
    miDataSaved = 0,
    miDataDeleted = 1,
    miDataUpdated = 2,
    miProcessDone = 3,
    miDataOpened = 4,
    miDataReleased = 5,
    miDataSent = 6,
    miNoDataFound = 7,
};

enum TMsgConfirmType {
    mcSaveData = 0,
    mcDeleteData = 1,
    mcCancelChanges = 2,
    mcCloseScreen = 3,
    mcReleaseData = 4,
    mcOpenData = 5,
    mcProcessData = 6,
};

LIRK_EXPORT int MsgInfo(const QString& text);
LIRK_EXPORT int MsgInfo(TMsgInfoType type);
/// The canned information text by its ordinal (as the screens name them).
LIRK_EXPORT int MsgInfo(int ordinal);
LIRK_EXPORT int MsgErr(const QString& text);
/// Asks with the canned question; Yes and No.
LIRK_EXPORT int MsgConfirm(TMsgConfirmType type);
LIRK_EXPORT int MsgConfirm(int ordinal);
LIRK_EXPORT int MsgConfirm(const QString& text, TMsgButtons buttons = TMsgButtons(mbYes | mbNo));
/// Asks with Yes and No captioned yesText and noText (Save, Discard), and the other buttons.
LIRK_EXPORT int MsgConfirm(const QString& text, TMsgButtons buttons, const QString& yesText, const QString& noText);

LIRK_EXPORT QString MsgInfoText(TMsgInfoType type);
LIRK_EXPORT QString MsgConfirmText(TMsgConfirmType type);

} // namespace lirk
