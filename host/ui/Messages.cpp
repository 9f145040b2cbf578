/*
 * Shows information, error and confirmation boxes through the dialog provider and returns its
 * answer unchanged. Canned messages are looked up by number in two tables, and the enum and the
 * plain number overloads end in the same lookup. The resulting text then goes to the overload that
 * takes a string, which sets the kind, title and buttons.
 */
#include "host/ui/Messages.h"

#include <QLoggingCategory>
#include <array>

namespace lirk {

namespace {

Q_LOGGING_CATEGORY(lcMessages, "lirk.ui.messages")

// The canned texts, by ordinal; one table so that the language texts can take them over.
constexpr std::array kInfoTexts = {
    "Data has been saved successfully.", // miDataSaved
    "Data has been deleted successfully.", // miDataDeleted
    "Data has been updated successfully.", // miDataUpdated
    "The process has been completed successfully.", // miProcessDone
    "The document has been set back to open.", // miDataOpened
    "The document has been released.", // miDataReleased
    "Data has been sent successfully.", // miDataSent
    "No data found.", // miNoDataFound
};

// The position in the table is the enum's value, so a new text must go in at the same place as its
// enumerator.
constexpr std::array kConfirmTexts = {
    "Do you want to save this data?", // mcSaveData
    "Are you sure you want to delete this data?", // mcDeleteData
    "Do you want to cancel your changes?", // mcCancelChanges
    "Do you want to close this screen?", // mcCloseScreen
    "Do you want to release this document?", // mcReleaseData
    "Do you want to set this document back to open?", // mcOpenData
    "Do you want to continue with this process?", // mcProcessData
};

// The two empty values are the texts for the yes and no buttons; callers with their own wording
// use the last MsgConfirm instead.
int show(TMsgKind kind, const QString& title, const QString& text, TMsgButtons buttons)
{
    return DialogProvider().ShowMessage(TMessageBoxRequest { kind, title, text, buttons, {}, {} });
}

// The table has 8 texts, so 0 to 7 are valid; 8 or -1 logs a warning and gives "Done.", so a box
// still appears.
QString infoText(int ordinal)
{
    if (ordinal >= 0 && ordinal < static_cast<int>(kInfoTexts.size()))
        return QString::fromUtf8(kInfoTexts[static_cast<std::size_t>(ordinal)]);
    qCWarning(lcMessages) << "no canned information text number" << ordinal;
    return QStringLiteral("Done.");
}

// Same check for 7 texts, 0 to 6. The fallback stays a question, because the caller acts on the
// answer.
QString confirmText(int ordinal)
{
    if (ordinal >= 0 && ordinal < static_cast<int>(kConfirmTexts.size()))
        return QString::fromUtf8(kConfirmTexts[static_cast<std::size_t>(ordinal)]);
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
    return show(TMsgKind::Info, QStringLiteral("Information"), text, mbOK);
}

int MsgInfo(TMsgInfoType type)
{
    return MsgInfo(MsgInfoText(type));
}

// For callers that hold only a number; it is range-checked in infoText, whereas an enum value
// picks the overload above.
int MsgInfo(int ordinal)
{
    return MsgInfo(infoText(ordinal));
}

int MsgErr(const QString& text)
{
    return show(TMsgKind::Error, QStringLiteral("Error"), text, mbOK);
}

// Passes no buttons, so the set shown is the default declared for the text overload.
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
    return show(TMsgKind::Confirm, QStringLiteral("Confirmation"), text, buttons);
}

// Goes to the provider directly because show has no way to pass button texts.
int MsgConfirm(const QString& text, TMsgButtons buttons, const QString& yesText, const QString& noText)
{
    return DialogProvider().ShowMessage(
        TMessageBoxRequest { TMsgKind::Confirm, QStringLiteral("Confirmation"), text, buttons, yesText, noText });
}

} // namespace lirk
