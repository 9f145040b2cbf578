#pragma once
// What the host tells the REST client once: where the server is, the bearer token of the
// logged-in user, how long a request may take, and whether date-times travel as local
// time stamps. Read at the moment of each request.

#include "host/LirkExport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>

namespace lirk {

LIRK_EXPORT void SetRestBaseUrl(const QUrl& baseUrl);
LIRK_EXPORT QUrl RestBaseUrl();

/// Sent as "Authorization: Bearer <token>" on every request; an empty token sends none.
/// Never written to a log.
LIRK_EXPORT void SetRestBearerToken(const QString& token);
LIRK_EXPORT QString RestBearerToken();

/// Sent as "Accept-Language: <code>" on every request ("en", "id"), so the server answers
/// names (such as statuses) in the user's language; an empty code sends none.
LIRK_EXPORT void SetRestLanguage(const QString& code);
LIRK_EXPORT QString RestLanguage();

/// Time limit of every request; 30 s unless set.
LIRK_EXPORT void SetRestTimeout(std::chrono::milliseconds timeout);
LIRK_EXPORT std::chrono::milliseconds RestTimeout();

/// The REST client's JSON conversion of date-times: on, local time stamps without a zone.
/// One option for the whole process, shared with the record sets' JSON fill.
LIRK_EXPORT void SetRestUseLocalTimeStamps(bool local);
LIRK_EXPORT bool RestUseLocalTimeStamps();

/// "host:port" of the base address, for messages; empty when none is set.
LIRK_EXPORT QString RestServerName();

} // namespace lirk
