#pragma once
// The backend's log categories, and the one way a value from outside enters a log line.
// Requests are logged by method, path and status; neither tokens, passwords nor bodies
// ever reach a log line.

#include <QLoggingCategory>
#include <QString>
#include <QStringView>
#include <string_view>

Q_DECLARE_LOGGING_CATEGORY(lcBackend)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcAuth)

namespace backend {

/// `value` with every control character written out ("\n", "\r", "\t", "\x00", "\u2028"),
/// so that text from a request or from the database can never start a line of its own.
QString logSafe(QStringView value);
QString logSafe(std::string_view utf8);

} // namespace backend
