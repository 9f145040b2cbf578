#pragma once
// TDialogProvider: the seam through which the host shows its modal boxes. One provider
// serves the whole process: by default real message boxes; tests set a scripted one
// (TScriptedDialogs) that records every box and answers it.

#include "host/LirkExport.h"

#include <QFlags>
#include <QString>
#include <memory>

namespace lirk {

class TApprovalDlg;
class TBrowseDlg;

enum class TMsgKind { Info, Warning, Error, Confirm };

enum TMsgButton { mbOK = 0x1, mbCancel = 0x2, mbYes = 0x4, mbNo = 0x8 };
Q_DECLARE_FLAGS(TMsgButtons, TMsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgButtons)

/// What a box gives back: the numbers of the platform the screens were written for.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct LIRK_EXPORT TMessageBoxRequest {
    TMsgKind Kind = TMsgKind::Info;
    QString Title;
    QString Text;
    TMsgButtons Buttons = mbOK;
    /// Captions of Yes and No when the answer is better named (Save, Discard); empty: Yes, No.
    QString YesText;
    QString NoText;
};

class LIRK_EXPORT TDialogProvider {
public:
    virtual ~TDialogProvider() = default;
    /// Shows the box modally; gives one of the TModalResult numbers of its buttons.
    virtual int ShowMessage(const TMessageBoxRequest& box) = 0;
    /// Runs a prepared browse dialog modally; gives QDialog::Accepted (1) when a row was
    /// chosen. The default runs the dialog's own modal loop.
    virtual int ExecBrowse(TBrowseDlg& dialog);
    /// Runs an approval prompt modally; gives QDialog::Accepted (1) when OK was pressed.
    /// The default runs the dialog's own modal loop.
    virtual int ExecApproval(TApprovalDlg& dialog);
};

/// Replaces the process's provider (the previous one is destroyed).
LIRK_EXPORT void SetDialogProvider(std::unique_ptr<TDialogProvider> provider);
/// The process's provider; real message boxes when none was set.
LIRK_EXPORT TDialogProvider& DialogProvider();

} // namespace lirk
