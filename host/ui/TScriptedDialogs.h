#pragma once
// TScriptedDialogs: a dialog provider for tests. Every box is recorded (kind, title, text,
// buttons, the answer given); answers come from a queue in order. A box with no answer
// queued is a problem (noted in Problems() and handed to OnProblem) and is answered with
// its safest button: No, Cancel or OK. With auto-acknowledge on, information and error
// boxes are answered OK (still recorded) unless the next queued answer names their kind.
// Browse dialogs are answered by their own queue of functions, each given the prepared
// dialog (its rows loaded) to choose, add or cancel on; one with no answer queued is a
// problem and is cancelled. Approval prompts work the same way with their own queue.

#include "host/LirkExport.h"
#include "host/ui/TDialogProvider.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace lirk {

class LIRK_EXPORT TScriptedDialogs : public TDialogProvider {
public:
    struct TRecordedBox {
        TMsgKind Kind;
        QString Title;
        QString Text;
        TMsgButtons Buttons;
        int Answer = mrNone;
        QString YesText;
        QString NoText;
    };

    /// The next box is answered with result.
    TScriptedDialogs& Answer(int result);
    /// The next box must be of this kind and is answered with result.
    TScriptedDialogs& Answer(TMsgKind kind, int result);
    void SetAutoAcknowledge(bool on) { m_autoAcknowledge = on; }

    int ShowMessage(const TMessageBoxRequest& box) override;

    /// The next browse dialog is handed to answer, whose result is the dialog's (1 chosen).
    TScriptedDialogs& AnswerBrowse(std::function<int(TBrowseDlg&)> answer);
    int ExecBrowse(TBrowseDlg& dialog) override;
    qsizetype BrowseDialogsShown() const { return m_browseShown; }
    qsizetype PendingBrowseAnswers() const { return m_browseAnswers.size(); }

    /// The next approval prompt is handed to answer (its comment to fill, OK or Cancel to
    /// press); its result is the prompt's (1 accepted).
    TScriptedDialogs& AnswerApproval(std::function<int(TApprovalDlg&)> answer);
    int ExecApproval(TApprovalDlg& dialog) override;
    qsizetype ApprovalDialogsShown() const { return m_approvalShown; }
    qsizetype PendingApprovalAnswers() const { return m_approvalAnswers.size(); }

    const QList<TRecordedBox>& Boxes() const { return m_boxes; }
    qsizetype PendingAnswers() const { return m_answers.size(); }
    const QStringList& Problems() const { return m_problems; }
    std::function<void(const QString&)> OnProblem;

    void Clear();

private:
    struct Scripted {
        std::optional<TMsgKind> Kind;
        int Result;
    };
    void Problem(const QString& text);

    QList<Scripted> m_answers;
    QList<std::function<int(TBrowseDlg&)>> m_browseAnswers;
    qsizetype m_browseShown = 0;
    QList<std::function<int(TApprovalDlg&)>> m_approvalAnswers;
    qsizetype m_approvalShown = 0;
    QList<TRecordedBox> m_boxes;
    QStringList m_problems;
    bool m_autoAcknowledge = false;
};

/// Name of a box kind for messages ("info", "error", ...).
LIRK_EXPORT const char* MsgKindName(TMsgKind kind);

} // namespace lirk
