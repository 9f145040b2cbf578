/*
 * Turns a text or a canned number into a modal box request for the dialog provider and passes the
 * provider's result number back unchanged. The enum and integer overloads first look up their text
 * and then go through the text overload, which picks the title and the buttons. The tables hold
 * text identifiers that are translated at each call, so a box shows the language in use when it
 * opens.
 */
#include "host/ui/Messages.h"

#include "host/lang/Langresu.h"

#include <QLoggingCategory>
#include <array>

namespace lirk {

namespace {

Q_LOGGING_CATEGORY(lcMessages, "lirk.ui.messages")

// The canned texts by ordinal, in the language of the moment.
using namespace Langresu;
// The position is the enum value, so the entries must keep the order of TMsgInfoType:
// miProcessDone is 3 and reads the fourth entry.
constexpr std::array kInfoTexts = {
    _sMsgDataSaved, // miDataSaved
    _sMsgDataDeleted, // miDataDeleted
    _sMsgDataUpdated, // miDataUpdated
    _sMsgProcessDone, // miProcessDone
    _sMsgDataOpened, // miDataOpened
    _sMsgDataReleased, // miDataReleased
    _sMsgDataSent, // miDataSent
    _sMsgNoDataFound, // miNoDataFound
};

constexpr std::array kConfirmTexts = {
    _sMsgConfirmSave, // mcSaveData
    _sMsgConfirmDelete, // mcDeleteData
    _sMsgConfirmCancel, // mcCancelChanges
    _sMsgConfirmClose, // mcCloseScreen
    _sMsgConfirmRelease, // mcReleaseData
    _sMsgConfirmOpen, // mcOpenData
    _sMsgConfirmProcess, // mcProcessData
};

int show(TMsgKind kind, const QString& title, const QString& text, TMsgButtons buttons)
{
    return DialogProvider().ShowMessage(TMessageBoxRequest { kind, title, text, buttons, {}, {} });
}

QString infoText(int ordinal)
{
    // Screens may pass a plain integer, so both ends are checked: with eight texts, -1 and 8 both
    // end in the warning and the fixed English text.
    if (ordinal >= 0 && ordinal < static_cast<int>(kInfoTexts.size()))
        return Text(kInfoTexts[static_cast<std::size_t>(ordinal)]);
    qCWarning(lcMessages) << "no canned information text number" << ordinal;
    return QStringLiteral("Done.");
}

QString confirmText(int ordinal)
{
    // This table has seven texts, so 7 is out of range here although it is a valid information
    // number.
    if (ordinal >= 0 && ordinal < static_cast<int>(kConfirmTexts.size()))
        return Text(kConfirmTexts[static_cast<std::size_t>(ordinal)]);
    qCWarning(lcMessages) << "no canned confirmation text number" << ordinal;
    return QStringLiteral("Do you want to continue?");
}

} // namespace

QString MsgInfoText(TMsgInfoType type)
{
    return infoText(type);
}

QString MsgConfirmText(TMsgConfirmType type)
{
    return confirmText(type);
}

int MsgInfo(const QString& text)
{
    return show(TMsgKind::Info, Text(_sTitleInformation), text, mbOK);
}

int MsgInfo(TMsgInfoType type)
{
    return MsgInfo(MsgInfoText(type));
}

int MsgInfo(int ordinal)
{
    return MsgInfo(infoText(ordinal));
}

int MsgErr(const QString& text)
{
    return show(TMsgKind::Error, Text(_sTitleError), text, mbOK);
}

int MsgConfirm(TMsgConfirmType type)
{
    return MsgConfirm(MsgConfirmText(type));
}

int MsgConfirm(int ordinal)
{
    return MsgConfirm(confirmText(ordinal));
}

int MsgConfirm(const QString& text, TMsgButtons buttons)
{
    return show(TMsgKind::Confirm, Text(_sTitleConfirmation), text, buttons);
}

int MsgConfirm(const QString& text, TMsgButtons buttons, const QString& yesText, const QString& noText)
{
    // Builds the request itself because show leaves both captions empty.
    return DialogProvider().ShowMessage(
        TMessageBoxRequest { TMsgKind::Confirm, Text(_sTitleConfirmation), text, buttons, yesText, noText });
}

} // namespace lirk
