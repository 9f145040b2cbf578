/*
 * Swaps the process-wide transport and dialog provider for scripted ones and routes their problems
 * to GoogleTest as failures. The setters take ownership; the guard keeps plain pointers to check
 * for leftover answers.
 */
#include "tests/support/ScriptedSeams.h"

#include "host/ui/TApprovalDlg.h"

#include <gtest/gtest.h>

namespace lirk::test {

namespace {

void FailTest(const QString& problem)
{
    ADD_FAILURE() << problem.toStdString();
}

} // namespace

ScriptedSeams::ScriptedSeams()
{
    auto transport = std::make_unique<TScriptedRestTransport>();
    transport->OnProblem = FailTest;
    // Taken before the move, which leaves the local pointer empty.
    m_net = transport.get();
    SetRestTransport(std::move(transport));
    auto dialogs = FailingDialogs();
    m_boxes = dialogs.get();
    SetDialogProvider(std::move(dialogs));
}

ScriptedSeams::~ScriptedSeams()
{
    // Null after UseTransport, when no script is left to check.
    if (m_net) {
        EXPECT_EQ(m_net->PendingAnswers(), 0) << "scripted answers left unused";
    }
    // The counts are read before the replacements below, because m_boxes does not own its dialogs.
    EXPECT_EQ(m_boxes->PendingAnswers(), 0) << "scripted box answers left unused";
    EXPECT_EQ(m_boxes->PendingBrowseAnswers(), 0) << "scripted browse answers left unused";
    SetRestTransport(nullptr);
    SetDialogProvider(FailingDialogs());
}

void ScriptedSeams::UseTransport(std::unique_ptr<TRestTransport> transport)
{
    m_net = nullptr;
    SetRestTransport(std::move(transport));
}

std::unique_ptr<TScriptedDialogs> ScriptedSeams::FailingDialogs()
{
    auto dialogs = std::make_unique<TScriptedDialogs>();
    dialogs->OnProblem = FailTest;
    return dialogs;
}

void AnswerApprovalOk(TScriptedDialogs& boxes, const QString& comment, QString* title)
{
    // Runs later, when the prompt appears: comment is copied, but title must still exist then.
    boxes.AnswerApproval([comment, title](TApprovalDlg& dialog) {
        if (title)
            *title = dialog.windowTitle();
        dialog.SetComment(comment);
        return dialog.Accept() ? dialog.result() : int(QDialog::Rejected);
    });
}

} // namespace lirk::test
