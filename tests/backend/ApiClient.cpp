/*
 * Each request runs through send(), which builds it, takes the client's one connection under a
 * lock, writes and reads with a time limit, and turns the answer into an ApiResponse. Asynchronous
 * socket calls are driven to completion one at a time by Connection::await, so callers see plain
 * blocking calls. A transport failure gives a default ApiResponse with status 0 instead of an
 * exception, so tests check the status first. The socket and its read buffer live on between
 * requests and must be reset together.
 */
#include "tests/backend/ApiClient.h"

#include <QJsonDocument>
#include <QUrl>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>
#include <mutex>

namespace net = boost::asio;
namespace http = boost::beast::http;

// The socket is built on io, so io has to be declared first: members are destroyed in reverse
// order.
struct ApiClient::Connection {
    net::io_context io;
    net::ip::tcp::socket socket { io };
    boost::beast::flat_buffer buffer;
    std::mutex mutex;

    /// Runs one asynchronous step to its end, at most a minute: a server that hangs fails
    /// the request instead of the whole test program.
    template <class Start> boost::system::error_code await(Start start)
    {
        boost::system::error_code result = net::error::timed_out;
        bool done = false;
        start([&](const boost::system::error_code& error, auto&&...) {
            result = error;
            done = true;
        });
        // An io_context that ran out of work stays stopped, and without restart() the next run
        // would return at once.
        io.restart();
        io.run_for(std::chrono::seconds(60));
        if (!done) {
            // Closing cancels the pending operation, but its handler still has to run, and it
            // writes to the locals here by reference. The second run lets it finish before they go
            // out of scope; the result is then set again, since the handler stored the
            // cancellation.
            socket.close();
            io.restart();
            io.run();
            result = net::error::timed_out;
        }
        return result;
    }
};

QString ApiResponse::errorCode() const
{
    // Missing members turn into empty objects, so an answer without an error gives an empty
    // string.
    return json.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toString();
}

QJsonObject ApiResponse::errorFields() const
{
    return json.value(QStringLiteral("error")).toObject().value(QStringLiteral("fields")).toObject();
}

std::string ApiResponse::header(const std::string& name) const
{
    // The map orders its keys case-sensitively, so find() would miss "content-type" for
    // "Content-Type"; hence the walk over all entries.
    for (const auto& [key, value] : headers)
        if (boost::beast::iequals(key, name))
            return value;
    return {};
}

ApiClient::ApiClient(int port)
    : m_port(port)
    , m_connection(std::make_unique<Connection>())
{
}

// Defined here because unique_ptr needs the complete Connection to delete it, and the header only
// declares it.
ApiClient::~ApiClient() = default;

ApiResponse ApiClient::send(const std::string& method, const std::string& target, const QByteArray& body,
    const QString& token, const std::map<std::string, std::string>& headers) const
{
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(m_port));
    request.keep_alive(true);
    if (!token.isEmpty())
        request.set(http::field::authorization, "Bearer " + token.toStdString());
    // set() replaces a field of the same name, so an Authorization given here wins over the
    // token's.
    for (const auto& [name, value] : headers)
        request.set(name, value);
    if (method != "GET" || !body.isEmpty()) {
        request.set(http::field::content_type, "application/json");
        request.body() = body.toStdString();
        // Derives the length fields from the body, so it has to follow the body's assignment.
        request.prepare_payload();
    }

    Connection& c = *m_connection;
    const std::lock_guard lock(c.mutex);
    // A kept-alive connection the server has closed meanwhile fails before any answer: the
    // request is then sent once more on a fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Only a reused connection leads to a second pass. That pass finds the socket closed and
        // connects anew, so a failure there returns.
        boost::system::error_code error;
        const bool reused = c.socket.is_open();
        if (!reused) {
            // Bytes left over from the previous connection would otherwise be read as the start of
            // the next answer.
            c.buffer.clear();
            const net::ip::tcp::endpoint server(
                net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(m_port));
            error = c.await([&](auto done) { c.socket.async_connect(server, done); });
            if (error) {
                c.socket.close(error);
                return {};
            }
        }
        error = c.await([&](auto done) { http::async_write(c.socket, request, done); });
        http::response_parser<http::string_body> parser;
        // Raises the parser's default limit to 256 MiB; a longer body fails the read and ends as
        // status 0.
        parser.body_limit(256 * 1024 * 1024);
        if (!error)
            error = c.await([&](auto done) { http::async_read(c.socket, c.buffer, parser, done); });
        if (error) {
            c.socket.close(error);
            c.buffer.clear();
            // Once a full header has arrived the server has answered, so the request is not
            // repeated.
            if (reused && !parser.is_header_done())
                continue;
            return {};
        }
        const auto& message = parser.get();
        ApiResponse response;
        response.status = static_cast<int>(message.result_int());
        response.body = message.body();
        for (const auto& field : message)
            response.headers.emplace(std::string(field.name_string()), std::string(field.value()));
        // A body that is no JSON object leaves json empty; the raw text stays in body.
        response.json = QJsonDocument::fromJson(QByteArray::fromStdString(response.body)).object();
        if (!message.keep_alive())
            c.socket.close(error);
        return response;
    }
    return {};
}

ApiResponse ApiClient::get(const std::string& pathAndQuery, const QString& token) const
{
    return send("GET", pathAndQuery, {}, token);
}

ApiResponse ApiClient::post(const std::string& path, const QByteArray& body, const QString& token,
    const std::map<std::string, std::string>& headers) const
{
    return send("POST", path, body, token, headers);
}

ApiResponse ApiClient::patch(const std::string& path, const QByteArray& body, const QString& token) const
{
    return send("PATCH", path, body, token);
}

ApiResponse ApiClient::remove(const std::string& path, const QString& token) const
{
    return send("DELETE", path, {}, token);
}

QString ApiClient::login(const QString& user, const QString& password) const
{
    const ApiResponse response = post("/auth/v1/login",
        toJson(QJsonObject { { QStringLiteral("user_name"), user }, { QStringLiteral("password"), password } }),
        QString());
    // Any other status, also the 0 of a failed connection, gives the empty token.
    return response.status == 200 ? response.json.value(QStringLiteral("token")).toString() : QString();
}

QByteArray toJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::string encoded(const QString& value)
{
    // Reserved characters are encoded too: "A&B" becomes "A%26B" and stays one query value.
    return QUrl::toPercentEncoding(value).toStdString();
}
