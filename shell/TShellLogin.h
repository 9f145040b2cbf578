#pragma once
// Logging in to the backend: user name and password for a bearer token.

#include <QString>

struct TLoginResult {
    bool ok = false;
    QString token;
    QString userName; // as the backend knows the user
    QString fullName;
    QString error; // what the user reads when ok is false
};

/// POSTs the credentials to the backend's login path through the process's REST
/// transport. The password travels only in the request body and is never logged.
TLoginResult ShellLogin(const QString& userName, const QString& password);

/// Ends the token's session at the backend (best effort: a failure is only logged), as a
/// user who logs in as another user leaves the first session behind.
void ShellLogout(const QString& token);

/// Reads a password from the first line of a file (as the run script hands it over).
bool ReadPasswordFile(const QString& path, QString* password, QString* error);
