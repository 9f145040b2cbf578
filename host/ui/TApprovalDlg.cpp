/*
 * Builds the prompt and ties its OK button to the comment. A text change runs UpdateOk, which sets
 * the button's enabled state, and Accept reads that state instead of testing the text again, so
 * the rule for a required reason stands in one place.
 */
#include "host/ui/TApprovalDlg.h"

#include "host/lang/Langresu.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lirk {

using namespace Langresu;

TApprovalDlg::TApprovalDlg(const QString& title, const QString& reference, bool requireComment, QWidget* parent)
    : QDialog(parent)
    , m_requireComment(requireComment)
{
    setObjectName(QStringLiteral("dlgApproval"));
    setWindowTitle(title);
    setModal(true);

    m_reference = new QLabel(Text(_sLabelApprovalNote).arg(reference), this);
    m_reference->setObjectName(QStringLiteral("lblApprovalReference"));
    auto* prompt = new QLabel(Text(requireComment ? _sLabelRejectReason : _sLabelApprovalComment), this);
    prompt->setObjectName(QStringLiteral("lblApprovalComment"));
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("edtApprovalComment"));
    // Tab moves on to the next control instead of typing a tab character, so the buttons stay
    // reachable from the keyboard.
    m_comment->setTabChangesFocus(true);
    prompt->setBuddy(m_comment);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The step is named on its button, in the language of the moment.
    m_buttons->button(QDialogButtonBox::Ok)->setText(Text(requireComment ? _sLabelReject : _sLabelApprove));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(Text(_sLabelCancel));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_reference);
    layout->addWidget(prompt);
    layout->addWidget(m_comment, 1);
    layout->addWidget(m_buttons);
    resize(420, 240);

    // Connected to Accept rather than to QDialog::accept, so a click and a direct call pass the
    // same check.
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { Accept(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_comment, &QPlainTextEdit::textChanged, this, &TApprovalDlg::UpdateOk);
    // No textChanged signal has come yet, so this call sets the first state: OK starts disabled
    // for a rejection and enabled for an approval.
    UpdateOk();
    m_comment->setFocus();
}

QString TApprovalDlg::Comment() const
{
    // Trimming turns a comment of only spaces and line breaks into an empty one, which UpdateOk
    // then counts as no reason.
    return m_comment->toPlainText().trimmed();
}

void TApprovalDlg::SetComment(const QString& text)
{
    // Setting the text emits textChanged, so OK follows a comment set from code as well.
    m_comment->setPlainText(text);
}

QString TApprovalDlg::Reference() const
{
    return m_reference->text();
}

bool TApprovalDlg::Accept()
{
    if (!OkButton()->isEnabled())
        return false;
    accept();
    return true;
}

QPushButton* TApprovalDlg::OkButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

QPushButton* TApprovalDlg::CancelButton() const
{
    return m_buttons->button(QDialogButtonBox::Cancel);
}

void TApprovalDlg::UpdateOk()
{
    OkButton()->setEnabled(!m_requireComment || !Comment().isEmpty());
}

} // namespace lirk
