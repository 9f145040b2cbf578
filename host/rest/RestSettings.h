#pragma once
// What the host tells the REST client once: where the server is, the bearer token of the
// logged-in user, how long a request may take, and whether date-times travel as local
// time stamps. Read at the moment of each request.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>

namespace lirk {

void SetRestBaseUrl(const QUrl& baseUrl);
QUrl RestBaseUrl();

/// Sent as "Authorization: Bearer <token>" on every request; an empty token sends none.
/// Never written to a log.
void SetRestBearerToken(const QString& token);
QString RestBearerToken();

/// Time limit of every request; 30 s unless set.
void SetRestTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds RestTimeout();

/// The REST client's JSON conversion of date-times: on, local time stamps without a zone.
/// One option for the whole process, shared with the record sets' JSON fill.
void SetRestUseLocalTimeStamps(bool local);
bool RestUseLocalTimeStamps();

/// "host:port" of the base address, for messages; empty when none is set.
QString RestServerName();

} // namespace lirk
