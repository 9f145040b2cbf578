#pragma once
// Logging in to the backend: user name and password for a bearer token.

#include <QString>

struct TLoginResult {
    bool ok = false;
    QString token;
    QString error; // what the user reads when ok is false
};

/// POSTs the credentials to the backend's login path through the process's REST
/// transport. The password travels only in the request body and is never logged.
TLoginResult ShellLogin(const QString& userName, const QString& password);

/// Reads a password from the first line of a file (as the run script hands it over).
bool ReadPasswordFile(const QString& path, QString* password, QString* error);
