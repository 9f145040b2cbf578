#pragma once
// The login dialog: asks for user name and password until the backend accepts them or
// the user gives up.

#include <QDialog>

class QLabel;
class QLineEdit;

class TLoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit TLoginDialog(const QString& server, const QString& userName, QWidget* parent = nullptr);
    QString Token() const { return m_token; }

private:
    void TryLogin();

    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_message = nullptr;
    QString m_token;
};
