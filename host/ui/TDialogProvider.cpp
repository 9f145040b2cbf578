/*
 * Holds the one provider through which modal boxes are run, and supplies a QMessageBox version
 * when none was set. Callers ask DialogProvider() for it each time, and SetDialogProvider swaps
 * it. Message boxes are translated from the host's button flags to Qt's buttons and back to
 * TModalResult numbers, while browse and approval dialogs run their own modal loop unless a
 * provider overrides that.
 */
#include "host/ui/TDialogProvider.h"

#include "host/lang/Langresu.h"
#include "host/ui/TApprovalDlg.h"
#include "host/ui/TBrowseDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace lirk {

namespace {

class MessageBoxProvider : public TDialogProvider {
public:
    int ShowMessage(const TMessageBoxRequest& box) override
    {
        QMessageBox message(iconOf(box.Kind), box.Title, box.Text, QMessageBox::NoButton, QApplication::activeWindow());
        using namespace Langresu;
        struct TButton {
            TMsgButton ours;
            QMessageBox::StandardButton qt;
            TTextId caption;
        };
        // Captions of the language table: Qt's own would stay in English.
        const TButton map[] = { { mbYes, QMessageBox::Yes, _sLabelYes }, { mbNo, QMessageBox::No, _sLabelNo },
            { mbOK, QMessageBox::Ok, _sLabelOK }, { mbCancel, QMessageBox::Cancel, _sLabelCancel } };
        for (const TButton& b : map)
            if (box.Buttons.testFlag(b.ours))
                message.addButton(b.qt)->setText(Text(b.caption));
        // button() gives null for a button that was not added, so YesText and NoText have no
        // effect on a box without Yes or No.
        if (QAbstractButton* yes = message.button(QMessageBox::Yes); yes && !box.YesText.isEmpty())
            yes->setText(box.YesText);
        if (QAbstractButton* no = message.button(QMessageBox::No); no && !box.NoText.isEmpty())
            no->setText(box.NoText);
        // A request with no buttons still gets OK, so that the user has a way to answer; it then
        // returns mrOk.
        if (box.Buttons == TMsgButtons())
            message.addButton(QMessageBox::Ok)->setText(Langresu::Text(Langresu::_sLabelOK));
        // Escape answers No or Cancel, never Yes.
        if (box.Buttons.testFlag(mbCancel))
            message.setEscapeButton(QMessageBox::Cancel);
        else if (box.Buttons.testFlag(mbNo))
            message.setEscapeButton(QMessageBox::No);
        switch (message.exec()) {
        case QMessageBox::Yes:
            return mrYes;
        case QMessageBox::No:
            return mrNo;
        case QMessageBox::Ok:
            return mrOk;
        case QMessageBox::Cancel:
            return mrCancel;
        default:
            // Any other outcome counts as a refusal: No when the box offered it, otherwise Cancel.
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

// The static is made on first use, so the provider can be set or asked for during the start of
// other code.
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
    slot() = std::move(provider);
}

// The default is made on the first call that finds the slot empty, so setting a null provider
// brings it back. The reference is valid only until the provider is replaced.
TDialogProvider& DialogProvider()
{
    if (!slot())
        slot() = std::make_unique<MessageBoxProvider>();
    return *slot();
}

} // namespace lirk
