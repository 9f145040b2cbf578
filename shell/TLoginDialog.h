#pragma once
// The login dialog: asks for the server address, user name and password until the backend
// accepts them or the user gives up. The address typed is used from then on; the caller
// remembers it once the login succeeded.

#include "shell/TShellLogin.h"

#include <QDialog>
#include <QUrl>

class QLabel;
class QLineEdit;

class TLoginDialog : public QDialog {
    Q_OBJECT

public:
    /// notice: why the dialog is shown (a session that ended), above the fields; may be empty.
    TLoginDialog(const QString& server, const QString& userName, const QString& notice = {}, QWidget* parent = nullptr);
    ~TLoginDialog() override;

    QString Token() const { return m_result.token; }
    const TLoginResult& Result() const { return m_result; }
    /// The server the login was made at.
    QUrl Server() const { return m_server; }

    /// A session taken up again: the work waiting is the same user's at the same server, so
    /// neither can be changed here (another user logs in through the menu).
    void KeepUserAndServer();

    /// What the Log in button does; public for tests.
    void TryLogin();

private:
    void ShowError(const QString& message);

    QLineEdit* m_serverEdit = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_message = nullptr;
    TLoginResult m_result;
    QUrl m_server;
    /// The REST client's address when the dialog opened: given back unless a login succeeded.
    QUrl m_serverBefore;
};
