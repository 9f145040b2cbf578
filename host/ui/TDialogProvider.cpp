/*
 * Holds the process's single dialog provider and supplies a default built on QMessageBox. Callers
 * reach it through DialogProvider, which creates the default on first need, and SetDialogProvider
 * swaps it. The default turns a request into a message box, runs it and translates Qt's answer
 * into a TModalResult number; browse and approval dialogs simply run their own exec.
 */
#include "host/ui/TDialogProvider.h"

#include "host/ui/TApprovalDlg.h"
#include "host/ui/TBrowseDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace lirk {

namespace {

class MessageBoxProvider : public TDialogProvider {
public:
    int ShowMessage(const TMessageBoxRequest& box) override
    {
        // The active window becomes the parent, so the box is modal over it; with no active window
        // the box has no parent.
        QMessageBox message(iconOf(box.Kind), box.Title, box.Text, QMessageBox::NoButton, QApplication::activeWindow());
        const QList<QPair<TMsgButton, QMessageBox::StandardButton>> map = { { mbYes, QMessageBox::Yes },
            { mbNo, QMessageBox::No }, { mbOK, QMessageBox::Ok }, { mbCancel, QMessageBox::Cancel } };
        for (const auto& [ours, qt] : map)
            if (box.Buttons.testFlag(ours))
                message.addButton(qt);
        // button() gives null for a button that was not added, so a caption without its flag has
        // no effect.
        if (QAbstractButton* yes = message.button(QMessageBox::Yes); yes && !box.YesText.isEmpty())
            yes->setText(box.YesText);
        if (QAbstractButton* no = message.button(QMessageBox::No); no && !box.NoText.isEmpty())
            no->setText(box.NoText);
        // A request with no flags still gets a button, and its answer is mrOk.
        if (box.Buttons == TMsgButtons())
            message.addButton(QMessageBox::Ok);
        // Escape answers No or Cancel, never Yes.
        if (box.Buttons.testFlag(mbCancel))
            message.setEscapeButton(QMessageBox::Cancel);
        else if (box.Buttons.testFlag(mbNo))
            message.setEscapeButton(QMessageBox::No);
        // exec gives Qt's own button values, which differ from the numbers callers compare with:
        // QMessageBox::Yes is 0x4000, mrYes is 6.
        switch (message.exec()) {
        case QMessageBox::Yes:
            return mrYes;
        case QMessageBox::No:
            return mrNo;
        case QMessageBox::Ok:
            return mrOk;
        case QMessageBox::Cancel:
            return mrCancel;
        // An answer that matches no listed button counts as a refusal: No if it was offered,
        // otherwise Cancel.
        default:
            return box.Buttons.testFlag(mbNo) ? mrNo : mrCancel;
        }
    }

private:
    static QMessageBox::Icon iconOf(TMsgKind kind)
    {
        switch (kind) {
        case TMsgKind::Info:
            return QMessageBox::Information;
        case TMsgKind::Warning:
            return QMessageBox::Warning;
        case TMsgKind::Error:
            return QMessageBox::Critical;
        case TMsgKind::Confirm:
            return QMessageBox::Question;
        }
        return QMessageBox::NoIcon;
    }
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other files.
std::unique_ptr<TDialogProvider>& slot()
{
    static std::unique_ptr<TDialogProvider> provider;
    return provider;
}

} // namespace

int TDialogProvider::ExecBrowse(TBrowseDlg& dialog)
{
    return dialog.exec();
}

int TDialogProvider::ExecApproval(TApprovalDlg& dialog)
{
    return dialog.exec();
}

void SetDialogProvider(std::unique_ptr<TDialogProvider> provider)
{
    // References obtained earlier from DialogProvider die with the old provider, so fetch it anew
    // for each use. Passing null brings back the default at the next call.
    slot() = std::move(provider);
}

TDialogProvider& DialogProvider()
{
    if (!slot())
        slot() = std::make_unique<MessageBoxProvider>();
    return *slot();
}

} // namespace lirk
