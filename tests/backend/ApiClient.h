#pragma once
// Requests to a running backend over real HTTP on 127.0.0.1 (Boost.Beast, one kept-alive
// connection per client, opened again when the server closed it), answers parsed as JSON.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <map>
#include <memory>
#include <string>

struct ApiResponse {
    /// 0 when no answer arrived at all.
    int status = 0;
    QJsonObject json;
    std::string body;
    std::multimap<std::string, std::string> headers;

    QString errorCode() const;
    QJsonObject errorFields() const;
    /// The header's value (names compare case-insensitively); empty when absent.
    std::string header(const std::string& name) const;
};

class ApiClient {
public:
    explicit ApiClient(int port);
    ~ApiClient();

    ApiResponse get(const std::string& pathAndQuery, const QString& token) const;
    ApiResponse post(const std::string& path, const QByteArray& body, const QString& token,
        const std::map<std::string, std::string>& headers = {}) const;
    ApiResponse patch(const std::string& path, const QByteArray& body, const QString& token) const;
    ApiResponse remove(const std::string& path, const QString& token) const;
    /// Any request; `headers` are sent besides the token's.
    ApiResponse send(const std::string& method, const std::string& target, const QByteArray& body, const QString& token,
        const std::map<std::string, std::string>& headers = {}) const;

    /// The token of a login, empty when refused.
    QString login(const QString& user, const QString& password) const;

    int port() const { return m_port; }

private:
    struct Connection;

    int m_port;
    std::unique_ptr<Connection> m_connection;
};

/// Compact JSON text of an object.
QByteArray toJson(const QJsonObject& object);
/// "a%20b": a query value as a client percent-encodes it.
std::string encoded(const QString& value);
