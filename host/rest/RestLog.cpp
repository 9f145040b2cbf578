/*
 * Defines the REST log category, with debug messages off by default.
 */
#include "host/rest/RestLog.h"

namespace lirk {
Q_LOGGING_CATEGORY(lcRest, "lirk.rest", QtInfoMsg)
}
