/*
 * Trades a user name and password for a session token, ends a session and reads a password from a
 * file. Login and logout each build a request and send it through the process's REST transport,
 * then judge the reply. Failures come back as an error text or, for a logout, as a logged warning.
 * ShellLogin only returns the token; putting it to use is the caller's part.
 */
#include "shell/TShellLogin.h"

#include "core/JsonParse.h"
#include "host/lang/Langresu.h"
#include "host/rest/RestSettings.h"
#include "host/rest/TInputBlocker.h"
#include "host/rest/TRestActivity.h"
#include "host/rest/TRestError.h"
#include "host/rest/TRestTransport.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

TLoginResult ShellLogin(const QString& userName, const QString& password)
{
    lirk::TRestRequest request;
    request.Method = "POST";
    request.Path = "/auth/v1/login";
    request.Headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    // QJsonDocument escapes quotes and backslashes, so such characters in a name or password
    // cannot break the body.
    request.Body = QJsonDocument(
        QJsonObject { { QStringLiteral("user_name"), userName }, { QStringLiteral("password"), password } })
                       .toJson(QJsonDocument::Compact);
    request.TimeoutMs = static_cast<int>(lirk::RestTimeout().count());

    lirk::TRestReply reply;
    {
        // Both guards last until the closing brace, so they end once Send returns and do not cover
        // the handling of the reply.
        const lirk::TRestActivity::Scope activity;
        const lirk::TInputBlocker blocker;
        reply = lirk::RestTransport().Send(request);
    }
    TLoginResult result;
    // Integer division leaves the hundreds: 204 gives 2 and passes, 302 gives 3 and counts as a
    // failure.
    if (reply.Failure != lirk::TTransportFailure::None || reply.StatusCode / 100 != 2) {
        lirk::TRestError error = lirk::TRestError::FromReply(request, reply);
        error.SetServer(lirk::RestServerName());
        result.error
            = reply.StatusCode == 401 ? lirk::Langresu::Text(lirk::Langresu::_sMsgLoginRefused) : error.Message();
        return result;
    }
    // A body that cannot be parsed, or is no object, becomes an empty object and so ends in the
    // missing-token error below.
    const QJsonObject answer = core::json::parse(reply.Body).value_or(QJsonValue()).toObject();
    result.token = answer.value(QStringLiteral("token")).toString();
    // The name as typed stands in when the answer holds no user_name string.
    result.userName = answer.value(QStringLiteral("user_name")).toString(userName);
    result.fullName = answer.value(QStringLiteral("full_name")).toString();
    result.ok = !result.token.isEmpty();
    if (!result.ok)
        result.error = QCoreApplication::translate("ShellLogin", "The server's answer to the login held no token.");
    return result;
}

void ShellLogout(const QString& token)
{
    if (token.isEmpty())
        return;
    lirk::TRestRequest request;
    request.Method = "POST";
    request.Path = "/auth/v1/logout";
    // The token is given explicitly, because in LogInAsAnotherUser() the client already holds the
    // new user's.
    request.Headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + token.toUtf8()));
    request.TimeoutMs = static_cast<int>(lirk::RestTimeout().count());
    lirk::TRestReply reply;
    {
        const lirk::TRestActivity::Scope activity;
        const lirk::TInputBlocker blocker;
        reply = lirk::RestTransport().Send(request);
    }
    if (reply.Failure != lirk::TTransportFailure::None || reply.StatusCode / 100 != 2)
        qWarning("the previous session could not be ended at the server (status %d)", reply.StatusCode);
}

// Trimming removes the line end and also blanks at either end of the password. An empty file gives
// true with an empty password. Both pointers must be valid; error is written only on failure.
bool ReadPasswordFile(const QString& path, QString* password, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QCoreApplication::translate("ShellLogin", "The password file %1 cannot be read: %2")
                     .arg(path, file.errorString());
        return false;
    }
    *password = QString::fromUtf8(file.readLine()).trimmed();
    return true;
}
