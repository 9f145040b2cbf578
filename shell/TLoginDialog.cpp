/*
 * Asks for server, user name and password, and stays open until a login succeeds or the user
 * cancels. Each attempt checks the address, points the process's REST client at it and then sends
 * the credentials, in that order because ShellLogin takes no address of its own. A refused attempt
 * shows its error below the fields and allows another try. On destruction the client gets its
 * former address back unless a login succeeded.
 */
#include "shell/TLoginDialog.h"

#include "host/lang/Langresu.h"
#include "host/rest/RestSettings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

/// An address the REST client can use: http or https with a host.
QUrl ServerUrl(const QString& text)
{
    // fromUserInput supplies a missing scheme, so a bare host name becomes an http address. It can
    // also produce ftp or file addresses, which the scheme and host checks turn down.
    const QUrl url = QUrl::fromUserInput(text.trimmed());
    const bool usable = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    // An empty QUrl stands for an unusable address; TryLogin tests for it.
    return usable ? url : QUrl();
}

} // namespace

TLoginDialog::TLoginDialog(const QString& server, const QString& userName, const QString& notice, QWidget* parent)
    : QDialog(parent)
    , m_serverEdit(new QLineEdit(server, this))
    , m_user(new QLineEdit(userName, this))
    , m_password(new QLineEdit(this))
    , m_message(new QLabel(this))
    , m_serverBefore(lirk::RestBaseUrl())
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(lirk::Langresu::Text(lirk::Langresu::_sLabelLogIn));
    m_serverEdit->setObjectName(QStringLiteral("edtServer"));
    m_user->setObjectName(QStringLiteral("edtUserName"));
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00020"));
    m_message->setVisible(false);
    for (QLineEdit* edit : { m_serverEdit, m_user, m_password })
        edit->setMinimumWidth(260);

    auto* layout = new QVBoxLayout(this);
    // The dialog grows with what it shows: an error never squeezes the fields.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    if (!notice.isEmpty()) {
        auto* told = new QLabel(notice, this);
        told->setObjectName(QStringLiteral("lblNotice"));
        told->setWordWrap(true);
        layout->addWidget(told);
    }
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(lirk::Langresu::Text(lirk::Langresu::_sLabelServer), m_serverEdit);
    form->addRow(lirk::Langresu::Text(lirk::Langresu::_sLabelUserName), m_user);
    form->addRow(lirk::Langresu::Text(lirk::Langresu::_sLabelPassword), m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(lirk::Langresu::Text(lirk::Langresu::_sLabelLogIn));
    buttons->button(QDialogButtonBox::Cancel)->setText(lirk::Langresu::Text(lirk::Langresu::_sLabelCancel));
    // The button runs TryLogin instead of accept(), so a failed attempt does not close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &TLoginDialog::TryLogin);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    (userName.isEmpty() ? m_user : m_password)->setFocus();
}

void TLoginDialog::KeepUserAndServer()
{
    // Read-only fields still show their texts, and TryLogin reads them as usual.
    for (QLineEdit* edit : { m_serverEdit, m_user })
        edit->setReadOnly(true);
    m_password->setFocus();
}

TLoginDialog::~TLoginDialog()
{
    // m_result is assigned only after a successful login, so cancelling after several failed
    // attempts at other addresses still gets here with ok false.
    if (m_result.ok)
        return;
    lirk::SetRestBaseUrl(m_serverBefore);
}

void TLoginDialog::ShowError(const QString& message)
{
    m_message->setText(message);
    m_message->setVisible(true);
    // Room for the message below the fields, at the width the dialog has.
    m_message->setMinimumHeight(m_message->heightForWidth(std::max(m_message->width(), m_user->width())));
    adjustSize();
}

void TLoginDialog::TryLogin()
{
    const QUrl server = ServerUrl(m_serverEdit->text());
    if (server.isEmpty()) {
        ShowError(lirk::Langresu::Text(lirk::Langresu::_sMsgServerAddressInvalid));
        m_serverEdit->setFocus();
        return;
    }
    lirk::SetRestBaseUrl(server);
    // Blanks around the user name are dropped, but the password is sent exactly as typed, since
    // blanks may belong to it.
    const TLoginResult result = ShellLogin(m_user->text().trimmed(), m_password->text());
    // Cleared on success and failure alike, so each further attempt needs the password typed
    // again.
    m_password->clear();
    if (!result.ok) {
        ShowError(result.error);
        m_password->setFocus();
        return;
    }
    // Both are stored before accept(): the caller reads them once the dialog has returned, and the
    // destructor decides by m_result.ok.
    m_result = result;
    m_server = server;
    accept();
}
