#pragma once
// The REST client's log: method, path, status and duration of every request. Never the
// token, never a body (a body may hold a password). The query (search texts) only at
// debug level, which is off unless the logging rules switch it on.

#include <QLoggingCategory>

namespace lirk {
Q_DECLARE_LOGGING_CATEGORY(lcRest)
}
