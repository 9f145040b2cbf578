/*
 * Plays the user's part by answering dialogs from three separate first-in, first-out queues:
 * message boxes, browse dialogs and approval prompts. The Answer calls fill the queues beforehand,
 * and ShowMessage, ExecBrowse and ExecApproval take from them. A dialog that finds no fitting
 * answer is reported through Problem and still gets a result, so the calling code carries on.
 */
#include "host/ui/TScriptedDialogs.h"

#include "host/ui/TApprovalDlg.h"
#include "host/ui/TBrowseDlg.h"

namespace lirk {

namespace {

// The order of the tests decides: a box with both No and Cancel yields mrNo, and one with neither
// yields mrOk.
int safestAnswer(TMsgButtons buttons)
{
    if (buttons.testFlag(mbNo))
        return mrNo;
    if (buttons.testFlag(mbCancel))
        return mrCancel;
    return mrOk;
}

} // namespace

const char* MsgKindName(TMsgKind kind)
{
    switch (kind) {
    case TMsgKind::Info:
        return "info";
    case TMsgKind::Warning:
        return "warning";
    case TMsgKind::Error:
        return "error";
    case TMsgKind::Confirm:
        return "confirm";
    }
    return "unknown";
}

TScriptedDialogs& TScriptedDialogs::Answer(int result)
{
    m_answers.append(Scripted { std::nullopt, result });
    return *this;
}

TScriptedDialogs& TScriptedDialogs::Answer(TMsgKind kind, int result)
{
    m_answers.append(Scripted { kind, result });
    return *this;
}

int TScriptedDialogs::ShowMessage(const TMessageBoxRequest& box)
{
    TRecordedBox recorded { box.Kind, box.Title, box.Text, box.Buttons, mrNone, box.YesText, box.NoText };
    const QString seen = QStringLiteral("%1 box \"%2\"").arg(QLatin1String(MsgKindName(box.Kind)), box.Text);
    const bool acknowledge = m_autoAcknowledge && (box.Kind == TMsgKind::Info || box.Kind == TMsgKind::Error);
    // An answer queued without a kind is an empty optional, which equals no kind, so it claims
    // nothing: with auto-acknowledge on and only Answer(mrYes) queued, an Info box gets mrOk and
    // mrYes waits for the next box.
    const bool claimed = !m_answers.isEmpty() && m_answers.constFirst().Kind == box.Kind;
    if (acknowledge && !claimed) {
        recorded.Answer = mrOk;
    } else if (m_answers.isEmpty()) {
        Problem(QStringLiteral("unscripted %1").arg(seen));
        recorded.Answer = safestAnswer(box.Buttons);
    } else {
        // Taken before the kind is checked, so a mismatched answer is used up and the next box
        // meets the one after it.
        const Scripted next = m_answers.takeFirst();
        if (next.Kind && *next.Kind != box.Kind) {
            Problem(QStringLiteral("%1 appeared where the script expects a %2 box")
                        .arg(seen, QLatin1String(MsgKindName(*next.Kind))));
            recorded.Answer = safestAnswer(box.Buttons);
        } else {
            recorded.Answer = next.Result;
        }
    }
    // Runs after Problem, so an OnProblem handler does not yet find this box in Boxes().
    m_boxes.append(recorded);
    return recorded.Answer;
}

TScriptedDialogs& TScriptedDialogs::AnswerBrowse(std::function<int(TBrowseDlg&)> answer)
{
    m_browseAnswers.append(std::move(answer));
    return *this;
}

int TScriptedDialogs::ExecBrowse(TBrowseDlg& dialog)
{
    ++m_browseShown;
    if (m_browseAnswers.isEmpty()) {
        Problem(QStringLiteral("unscripted browse dialog over \"%1\"").arg(dialog.Path()));
        return QDialog::Rejected;
    }
    // The function leaves the queue before it runs, so a browse dialog opened from inside it gets
    // the next answer.
    return m_browseAnswers.takeFirst()(dialog);
}

TScriptedDialogs& TScriptedDialogs::AnswerApproval(std::function<int(TApprovalDlg&)> answer)
{
    m_approvalAnswers.append(std::move(answer));
    return *this;
}

int TScriptedDialogs::ExecApproval(TApprovalDlg& dialog)
{
    ++m_approvalShown;
    if (m_approvalAnswers.isEmpty()) {
        Problem(QStringLiteral("unscripted approval prompt \"%1\"").arg(dialog.windowTitle()));
        return QDialog::Rejected;
    }
    return m_approvalAnswers.takeFirst()(dialog);
}

void TScriptedDialogs::Clear()
{
    // Auto-acknowledge and OnProblem are settings, not script state, and survive this.
    m_approvalAnswers.clear();
    m_approvalShown = 0;
    m_answers.clear();
    m_browseAnswers.clear();
    m_browseShown = 0;
    m_boxes.clear();
    m_problems.clear();
}

void TScriptedDialogs::Problem(const QString& text)
{
    m_problems.append(text);
    if (OnProblem)
        OnProblem(text);
}

} // namespace lirk
