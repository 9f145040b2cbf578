/*
 * Holds the REST client's settings in one process-wide object made on first use. Setters overwrite
 * it and getters hand out copies, so a caller sees the values current when it asks; the time-stamp
 * option is only passed on.
 */
#include "host/rest/RestSettings.h"

#include "host/data/JsonTimeStamps.h"

namespace lirk {

namespace {
struct Settings {
    QUrl baseUrl;
    QString token;
    QString language;
    std::chrono::milliseconds timeout { 30000 };
};

Settings& settings()
{
    static Settings s;
    return s;
}
} // namespace

void SetRestBaseUrl(const QUrl& baseUrl)
{
    settings().baseUrl = baseUrl;
}

QUrl RestBaseUrl()
{
    return settings().baseUrl;
}

void SetRestBearerToken(const QString& token)
{
    settings().token = token;
}

QString RestBearerToken()
{
    return settings().token;
}

void SetRestLanguage(const QString& code)
{
    settings().language = code;
}

QString RestLanguage()
{
    return settings().language;
}

void SetRestTimeout(std::chrono::milliseconds timeout)
{
    // Zero or a negative limit falls back to 30 s, so no request starts with its time already used
    // up.
    settings().timeout = timeout.count() > 0 ? timeout : std::chrono::milliseconds(30000);
}

std::chrono::milliseconds RestTimeout()
{
    return settings().timeout;
}

void SetRestUseLocalTimeStamps(bool local)
{
    SetLocalTimeStamps(local);
}

bool RestUseLocalTimeStamps()
{
    return LocalTimeStamps();
}

QString RestServerName()
{
    const QUrl& url = settings().baseUrl;
    if (url.host().isEmpty())
        return {};
    // port() is -1 when the address names none; the host then stands alone.
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

} // namespace lirk
