/*
 * Defines the categories; their shared prefix lets one filter rule, grn.backend*, cover them all.
 */
#include "backend/app/Logging.h"

Q_LOGGING_CATEGORY(lcBackend, "grn.backend")
Q_LOGGING_CATEGORY(lcHttp, "grn.backend.http")
Q_LOGGING_CATEGORY(lcDb, "grn.backend.db")
Q_LOGGING_CATEGORY(lcAuth, "grn.backend.auth")
