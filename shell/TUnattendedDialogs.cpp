/*
 * Answers dialogs at once without opening a window, so that a run with nobody present keeps going.
 */
#include "shell/TUnattendedDialogs.h"

#include <QDialog>
#include <QTextStream>

int TUnattendedDialogs::ShowMessage(const lirk::TMessageBoxRequest& box)
{
    // Indexed by the numeric value of box.Kind, so the order must follow TMsgKind.
    static constexpr const char* kKinds[] = { "information", "warning", "error", "question" };
    QTextStream(stderr) << kKinds[static_cast<int>(box.Kind)] << ": " << box.Text << Qt::endl;
    if (box.Buttons.testFlag(lirk::mbNo))
        return lirk::mrNo;
    if (box.Buttons.testFlag(lirk::mbCancel))
        return lirk::mrCancel;
    return lirk::mrOk;
}

int TUnattendedDialogs::ExecBrowse(lirk::TBrowseDlg&)
{
    return QDialog::Rejected;
}
