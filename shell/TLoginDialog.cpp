/*
 * Builds the login form and keeps it open until a login succeeds or the user cancels. The OK
 * button leads to TryLogin, which sends the fields through ShellLogin and either shows the error
 * in the form or stores the token and accepts. The caller reads Token() after exec() has returned
 * Accepted.
 */
#include "shell/TLoginDialog.h"

#include "shell/TShellLogin.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoginDialog::TLoginDialog(const QString& server, const QString& userName, QWidget* parent)
    : QDialog(parent)
    , m_user(new QLineEdit(userName, this))
    , m_password(new QLineEdit(this))
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(tr("Log in"));
    m_user->setObjectName(QStringLiteral("edtUserName"));
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00020"));

    auto* form = new QFormLayout;
    form->addRow(tr("Server"), new QLabel(server, this));
    form->addRow(tr("User name"), m_user);
    form->addRow(tr("Password"), m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Log in"));
    // Goes to TryLogin rather than accept(), so pressing OK cannot close the dialog before a login
    // has succeeded.
    connect(buttons, &QDialogButtonBox::accepted, this, &TLoginDialog::TryLogin);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    (userName.isEmpty() ? m_user : m_password)->setFocus();
}

void TLoginDialog::TryLogin()
{
    const TLoginResult result = ShellLogin(m_user->text().trimmed(), m_password->text());
    // Emptied whatever the outcome, but only after ShellLogin has taken its text.
    m_password->clear();
    if (!result.ok) {
        m_message->setText(result.error);
        m_password->setFocus();
        return;
    }
    // Stored before accept(), so the token is in place when exec() returns.
    m_token = result.token;
    accept();
}
