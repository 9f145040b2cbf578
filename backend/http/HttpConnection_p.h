#pragma once
// One client connection, from accept to close, on its own strand. Over TLS it first shakes
// hands (within the header deadline). It waits for a request
// (idle deadline), reads its header (header deadline, size limit), has a worker look the
// token up, checks the route, reads the body (a deadline per read, the limit on the decoded size), hands
// the complete request to a worker, which sends the answer itself when the socket takes it at
// once (the strand writes the rest). Nothing of a worker is held
// while it waits on the network. Private to the HTTP room.

#include "backend/http/ConnectionStream_p.h"
#include "backend/http/RawRequest.h"
#include "backend/http/Reply.h"
#include "backend/http/Router.h"
#include "backend/http/WorkerPool.h"

#include <QElapsedTimer>
#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <memory>
#include <optional>

namespace backend {

class HttpFront;

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    /// With `tls`, the connection begins with a TLS handshake inside the header deadline.
    HttpConnection(boost::asio::ip::tcp::socket socket, std::shared_ptr<boost::asio::ssl::context> tls,
        HttpFront& front, std::string peerAddress);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void start();
    /// From any thread: closes the connection unless a request of it is being served.
    void closeIfIdle();

private:
    enum class State { Waiting, ReadingHeader, LookingUpSession, ReadingBody, Working, Writing, Closing };

    void awaitRequest();
    void handshake();
    void readHeader();
    /// Reads the header under a deadline already running (the handshake's).
    void readHeaderInDeadline();
    void onHeader(const boost::system::error_code& error);
    void lookUpSession(const QString& token);
    /// The lookup's outcome: a session, none (401), or the answer to its failure.
    void onSession(std::optional<Session> session, std::optional<Reply> failure);
    void refuseUnauthenticated(const QString& message);
    /// Finds the route and reads the body, if any, once the caller is known.
    void routeRequest();
    void sendContinue();
    void readBody();
    void onBodyPart(const boost::system::error_code& error);
    void dispatch();
    /// Writes `reply`; `closeAfter` ends the connection once it is out.
    void answer(Reply reply, bool closeAfter);
    /// On the worker that ran the handler: sends the answer, the strand writing what is left.
    void answerFromWorker(Reply reply);
    /// The rest of an answer past its first `sent` bytes, then on to the next request.
    void writeRest(std::size_t sent, bool keepAlive);
    /// Logs the request and fills the answer's message; returns whether it keeps the connection.
    bool prepareResponse(Reply reply, bool closeAfter);
    void answerError(int status, bool closeAfter);
    /// What a worker pool runs when this connection's queued request gives its place away.
    WorkerPool::Task busyLater();
    void onWritten(const boost::system::error_code& error, bool keepAlive);
    /// Stops sending, drops what the client still sends for a short while, then closes, so
    /// that an answer sent before the whole request was read reaches the client.
    void lingerAndClose();
    void drain();
    void close();
    /// The deadline of the step beginning now (replacing any other).
    void arm(std::chrono::milliseconds timeout);
    /// No deadline until the next arm().
    void disarm();
    /// No deadline, and no wait left running that holds the connection.
    void stopTimer();
    void waitUntil(std::chrono::steady_clock::time_point end);
    void onTimer();
    void logRequest(int status) const;

    ConnectionStream m_socket;
    boost::asio::steady_timer m_deadline;
    unsigned m_deadlineGeneration = 0;
    /// When the step running must end; max() for none.
    std::chrono::steady_clock::time_point m_deadlineAt = std::chrono::steady_clock::time_point::max();
    /// Whether the timer waits, and until when (never past m_deadlineAt while one is set).
    bool m_timerRunning = false;
    std::chrono::steady_clock::time_point m_timerEndsAt;
    HttpFront& m_front;
    std::string m_peerAddress;
    State m_state = State::Waiting;
    bool m_firstRequest = true;
    /// The body read's deadline passed: its ending read answers 408.
    bool m_bodyTimedOut = false;

    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    std::optional<Router::Match> m_route;
    std::optional<Session> m_session;
    QElapsedTimer m_clock;
    std::string m_method;
    std::string m_path;
    boost::beast::http::response<boost::beast::http::string_body> m_response;
    /// The answer's header as sent by a worker.
    std::string m_head;
    boost::beast::http::response<boost::beast::http::empty_body> m_continue;
    std::array<char, 8192> m_drain {};
};

} // namespace backend
