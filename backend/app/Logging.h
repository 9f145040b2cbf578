#pragma once
// The backend's log categories. Requests are logged by method, path and status; neither
// tokens, passwords nor bodies ever reach a log line.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBackend)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcAuth)
