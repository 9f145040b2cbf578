/*
 * Reads up to three rows of app_settings and answers them as a single row, which is there even
 * when no setting is stored.
 */
#include "backend/masters/CompanyRoutes.h"

#include "backend/db/Database.h"
#include "backend/http/HttpServer.h"

#include <QJsonArray>

namespace backend {

namespace {

Reply header(const ApiRequest&)
{
    QHash<QString, QString> settings;
    auto result
        = Database::current().run(u"SELECT setting_key, setting_value FROM app_settings WHERE setting_key IN (?, ?, ?)",
            { QStringLiteral("company_name"), QStringLiteral("company_addr"), QStringLiteral("company_logo") });
    while (result.next())
        settings.insert(result.text(0), result.text(1));
    const QString logo = settings.value(QStringLiteral("company_logo"));
    // A setting without a row gives a null string here, which QJsonValue turns into an empty text,
    // not into JSON null; the logo therefore needs its own case to answer null.
    const QJsonObject row {
        { QStringLiteral("company_name"), settings.value(QStringLiteral("company_name")) },
        { QStringLiteral("company_addr"), settings.value(QStringLiteral("company_addr")) },
        { QStringLiteral("cust_logo"), logo.isEmpty() ? QJsonValue() : QJsonValue(logo) },
    };
    return Reply::json(QJsonObject { { QStringLiteral("data"), QJsonArray { row } } });
}

} // namespace

void CompanyRoutes::install(HttpServer& server)
{
    server.get("/lirk/v1/company/header", header);
}

} // namespace backend
