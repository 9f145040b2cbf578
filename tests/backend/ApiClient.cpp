#include "tests/backend/ApiClient.h"

#include <QJsonDocument>
#include <QUrl>
#include <httplib.h>

namespace {

ApiResponse toResponse(const httplib::Result& result)
{
    ApiResponse response;
    if (!result)
        return response;
    response.status = result->status;
    response.body = result->body;
    for (const auto& [name, value] : result->headers)
        response.headers.emplace(name, value);
    response.json = QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
    return response;
}

httplib::Headers authorization(const QString& token)
{
    httplib::Headers headers;
    if (!token.isEmpty())
        headers.emplace("Authorization", "Bearer " + token.toStdString());
    return headers;
}

} // namespace

QString ApiResponse::errorCode() const
{
    return json.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toString();
}

QJsonObject ApiResponse::errorFields() const
{
    return json.value(QStringLiteral("error")).toObject().value(QStringLiteral("fields")).toObject();
}

std::string ApiResponse::header(const std::string& name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

ApiClient::ApiClient(int port)
    : m_port(port)
    , m_client(std::make_unique<httplib::Client>("127.0.0.1", port))
{
    m_client->set_keep_alive(true);
    m_client->set_read_timeout(60, 0);
}

ApiClient::~ApiClient() = default;

ApiResponse ApiClient::get(const std::string& pathAndQuery, const QString& token) const
{
    return toResponse(m_client->Get(pathAndQuery, authorization(token)));
}

ApiResponse ApiClient::post(const std::string& path, const QByteArray& body, const QString& token,
    const std::map<std::string, std::string>& headers) const
{
    httplib::Headers all = authorization(token);
    for (const auto& [name, value] : headers)
        all.emplace(name, value);
    return toResponse(m_client->Post(path, all, body.toStdString(), "application/json"));
}

ApiResponse ApiClient::patch(const std::string& path, const QByteArray& body, const QString& token) const
{
    return toResponse(m_client->Patch(path, authorization(token), body.toStdString(), "application/json"));
}

ApiResponse ApiClient::remove(const std::string& path, const QString& token) const
{
    return toResponse(m_client->Delete(path, authorization(token)));
}

QString ApiClient::login(const QString& user, const QString& password) const
{
    const ApiResponse response = post("/auth/v1/login",
        toJson(QJsonObject { { QStringLiteral("user_name"), user }, { QStringLiteral("password"), password } }),
        QString());
    return response.status == 200 ? response.json.value(QStringLiteral("token")).toString() : QString();
}

QByteArray toJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::string encoded(const QString& value)
{
    return QUrl::toPercentEncoding(value).toStdString();
}
