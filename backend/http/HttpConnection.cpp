/*
 * Takes one client connection through its life: read a header, find the route, settle the session,
 * read the body, run the handler, send the answer, then begin again or close. Completion handlers
 * start the next step and hold a shared_ptr to the connection, so pending work keeps it alive.
 * m_state says which step is running, and handlers that find it Closing stop there. Session
 * lookups and the handlers of pooled routes run on worker pools and post their results back to the
 * socket's executor, where the connection's state is kept. A single timer guards the waits on the
 * client; it is disarmed while a worker holds the request.
 */
#include "backend/base/Logging.h"
#include "backend/http/ApiError.h"
#include "backend/http/HttpConnection_p.h"
#include "backend/http/HttpFront_p.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/write.hpp>
#include <cerrno>
#include <sys/socket.h>

namespace backend {

namespace net = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;

namespace {

constexpr auto kJsonType = "application/json; charset=utf-8";
// How long a closing connection waits for the client to finish its side before the socket is
// closed regardless.
constexpr std::chrono::milliseconds kLinger { 2000 };

// The answer for failures that no handler of ours produced (unknown path, limits).
ApiError errorForStatus(int status)
{
    switch (status) {
    case 400:
        return ApiError::badRequest(QStringLiteral("The request could not be read."));
    case 404:
        return ApiError::notFound(QStringLiteral("There is nothing at this address."));
    case 408:
        return ApiError(408, QStringLiteral("request_timeout"),
            QStringLiteral("The rest of the request did not arrive in time; nothing was changed."));
    case 413:
        return ApiError(413, QStringLiteral("payload_too_large"),
            QStringLiteral("The request is larger than the server accepts; nothing was changed."));
    case 503:
        return ApiError(503, QStringLiteral("server_busy"),
            QStringLiteral("The server is busy; nothing was changed. Please try again in a moment."));
    // 431, which onHeader answers for an oversized header, lands here: code "http_error", "The
    // request failed (HTTP 431)."
    default:
        return ApiError(
            status, QStringLiteral("http_error"), QStringLiteral("The request failed (HTTP %1).").arg(status));
    }
}

// Empty means that no usable token was sent. "Bearer abc" gives "abc"; a value of blanks after the
// prefix trims to empty and so counts as not logged in. The result is a copy, so it outlives the
// parser's header.
QString bearerToken(const http::fields& headers)
{
    const auto it = headers.find(http::field::authorization);
    if (it == headers.end())
        return {};
    const std::string_view value(it->value().data(), it->value().size());
    constexpr std::string_view prefix = "Bearer ";
    if (value.size() <= prefix.size() || value.substr(0, prefix.size()) != prefix)
        return {};
    return QString::fromUtf8(value.substr(prefix.size()).data(), static_cast<qsizetype>(value.size() - prefix.size()))
        .trimmed();
}

// A chunked body has no length up front, so it counts as a body even if it turns out empty. A
// missing or zero Content-Length means there is none.
bool hasBody(const http::request_parser<http::string_body>& parser)
{
    return parser.chunked() || (parser.content_length() && *parser.content_length() > 0);
}

// The answer to a failure raised outside our own refusals: in the terms of the layer
// below (the database's), else 500.
Reply failureReply(const std::exception& error, const HttpServer::Settings& settings)
{
    // A failure that the hook can put in its own terms is answered without a log line here. For
    // the rest the exception's text goes to the log, and the client gets a fixed message.
    if (settings.answerFailure) {
        if (const auto answer = settings.answerFailure(error))
            return Reply::error(*answer);
    }
    qCCritical(lcHttp).noquote() << "handler failed:" << logSafe(std::string_view(error.what()));
    return Reply::error(ApiError(
        500, QStringLiteral("internal_error"), QStringLiteral("The server failed to answer; nothing was changed.")));
}

// Runs a handler on a worker and turns whatever it raises into the error JSON.
Reply runHandler(const Router::Route& route, const RawRequest& raw, const std::optional<Session>& session,
    const HttpServer::Settings& settings)
{
    // ApiError is itself a std::exception, so its catch has to come first; otherwise a handler's
    // ordinary refusal would be treated as a failure.
    try {
        const ApiRequest request(raw, session ? &*session : nullptr);
        return route.handler(request);
    } catch (const ApiError& error) {
        return Reply::error(error);
    } catch (const std::exception& error) {
        return failureReply(error, settings);
    } catch (...) {
        // What was thrown is no std::exception and has no text to log; control falls through to
        // the 500 below.
        qCCritical(lcHttp) << "handler failed";
    }
    return Reply::error(ApiError(
        500, QStringLiteral("internal_error"), QStringLiteral("The server failed to answer; nothing was changed.")));
}

} // namespace

// Starts no I/O, because shared_from_this() does not work before a shared_ptr owns the object;
// that is left to start(). The timer takes the socket's executor, so its handlers run where the
// socket's do, and m_socket must be initialized before m_deadline.
HttpConnection::HttpConnection(
    net::ip::tcp::socket socket, std::shared_ptr<net::ssl::context> tls, HttpFront& front, std::string peerAddress)
    : m_socket(std::move(socket), std::move(tls))
    , m_deadline(m_socket.get_executor())
    , m_front(front)
    , m_peerAddress(std::move(peerAddress))
{
}

// Runs when the last handler holding the connection lets go of it, which may be well after
// close(). The front must therefore outlive its connections.
HttpConnection::~HttpConnection()
{
    m_front.forget(this, m_peerAddress);
}

void HttpConnection::start()
{
    net::post(m_socket.get_executor(), [self = shared_from_this()] { self->awaitRequest(); });
}

// May be called from another thread, hence the post. A TLS handshake counts as ReadingHeader and
// is closed too. A request past its header is left to finish, and prepareResponse() then drops
// keep-alive if the server is stopping.
void HttpConnection::closeIfIdle()
{
    net::post(m_socket.get_executor(), [self = shared_from_this()] {
        if (self->m_state == State::Waiting || self->m_state == State::ReadingHeader)
            self->close();
    });
}

// Sets the deadline for the current step, replacing the one before. Suppose the shortest timeout
// is 10 s: arming 60 s starts a wait of 10 s. Arming 30 s four seconds later moves the deadline to
// second 34 but keeps that wait; onTimer() finds at second 10 that time is left and waits on until
// second 20.
void HttpConnection::arm(std::chrono::milliseconds timeout)
{
    m_deadlineAt = std::chrono::steady_clock::now() + timeout;
    // A wait already running that ends no later than the new deadline is kept: resetting
    // the timer costs a system call and a cancelled handler (which may wake another I/O
    // thread) at every step of every request.
    if (!m_timerRunning || m_timerEndsAt > m_deadlineAt)
        waitUntil(std::min(m_deadlineAt, std::chrono::steady_clock::now() + m_front.shortestTimeout()));
}

void HttpConnection::waitUntil(std::chrono::steady_clock::time_point end)
{
    // Moving the expiry cancels the older wait, but a wait that has already expired may have its
    // handler queued without an error. The generation is what tells such a handler that it is out
    // of date.
    const unsigned generation = ++m_deadlineGeneration;
    m_timerRunning = true;
    m_timerEndsAt = end;
    m_deadline.expires_at(end);
    m_deadline.async_wait([self = shared_from_this(), generation](const error_code& error) {
        // A wait replaced or cancelled meanwhile has a newer generation.
        if (error || generation != self->m_deadlineGeneration)
            return;
        // Cleared first, so that the next arm() knows it must start a wait of its own.
        self->m_timerRunning = false;
        self->onTimer();
    });
}

void HttpConnection::onTimer()
{
    // time_point::max() is disarm()'s mark for no deadline. The timer then rests until the next
    // arm().
    if (m_deadlineAt == std::chrono::steady_clock::time_point::max())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_deadlineAt) {
        // No wait runs longer than the shortest deadline, so arming one later never has to
        // shorten it.
        return waitUntil(std::min(m_deadlineAt, now + m_front.shortestTimeout()));
    }
    // In the other states the connection is closed without an answer: the client is silent, or is
    // not taking what is being written.
    if (m_state != State::ReadingBody)
        return close();
    // A body that stopped halfway is told why: the pending read ends, and its end answers 408.
    m_bodyTimedOut = true;
    // The cancelled read completes with operation_aborted, which onBodyPart() would take for a
    // lost client if m_bodyTimedOut were not already set.
    error_code ignored;
    m_socket.socket().cancel(ignored);
}

void HttpConnection::disarm()
{
    // The wait running, if any, ends by itself.
    m_deadlineAt = std::chrono::steady_clock::time_point::max();
}

// Unlike disarm(), this also ends the running wait, whose handler holds a reference to the
// connection and would otherwise keep a closed one alive until it expired.
void HttpConnection::stopTimer()
{
    disarm();
    ++m_deadlineGeneration;
    m_timerRunning = false;
    m_deadline.cancel();
}

void HttpConnection::awaitRequest()
{
    if (m_state == State::Closing)
        return;
    m_state = State::Waiting;
    // A Beast parser serves one message, so each request gets a new one. m_buffer is kept, as it
    // may already hold the start of the next request.
    m_parser.emplace();
    m_parser->header_limit(static_cast<std::uint32_t>(m_front.settings().maxHeaderBytes));
    // The route's own limit is applied once its header has named it.
    m_parser->body_limit(m_front.router().largestBodyLimit(m_front.settings().maxBodyBytes));
    // Cleared so that nothing of the previous request, its user above all, carries over to the
    // next one on the same connection.
    m_route.reset();
    m_session.reset();
    m_method.clear();
    m_path.clear();
    if (m_front.stopping() && !m_firstRequest) {
        close();
        return;
    }
    // A fresh connection is expected to speak at once; a kept-alive one may wait its turn
    // without any cost but the socket.
    if (m_firstRequest && m_socket.isTls())
        return handshake();
    // Bytes already in m_buffer have left the socket, so waiting for the socket to become readable
    // could wait for data that has long arrived.
    if (m_firstRequest || m_buffer.size() > 0) {
        readHeader();
        return;
    }
    arm(m_front.settings().idleTimeout);
    m_socket.async_wait_readable([self = shared_from_this()](const error_code& error) {
        if (error || self->m_state == State::Closing)
            return self->close();
        self->readHeader();
    });
}

void HttpConnection::handshake()
{
    // A slow or silent handshake is a slow header: same deadline, no worker held.
    m_state = State::ReadingHeader;
    arm(m_front.settings().headerTimeout);
    m_socket.async_handshake([self = shared_from_this()](const error_code& error) {
        if (self->m_state == State::Closing)
            return;
        if (error) {
            qCInfo(lcHttp).noquote() << "TLS handshake with" << logSafe(self->m_peerAddress)
                                     << "failed:" << logSafe(error.message());
            return self->close();
        }
        // The deadline is not armed again, so handshake and first header share one headerTimeout:
        // with 10 s, a handshake of 4 s leaves 6 s for the header.
        self->readHeaderInDeadline();
    });
}

void HttpConnection::readHeader()
{
    m_state = State::ReadingHeader;
    arm(m_front.settings().headerTimeout);
    readHeaderInDeadline();
}

void HttpConnection::readHeaderInDeadline()
{
    http::async_read_header(m_socket, m_buffer, *m_parser,
        [self = shared_from_this()](const error_code& error, std::size_t) { self->onHeader(error); });
}

// Decides as much as the header allows before the body is read. The refusals made here close the
// connection, since unread body bytes would otherwise be parsed as the next request.
void HttpConnection::onHeader(const error_code& error)
{
    if (m_state == State::Closing)
        return;
    m_firstRequest = false;
    // Started once the header is in, so the logged time leaves out the idle wait and the reading
    // of the header.
    m_clock.start();
    if (error == http::error::header_limit)
        return answerError(431, true);
    if (error == http::error::body_limit)
        return answerError(413, true);
    // The client is gone or the connection broke, so there is nobody to answer. Other errors mean
    // malformed input and get a 400.
    if (error == http::error::end_of_stream || error == net::error::eof || error == net::error::operation_aborted
        || error == net::error::connection_reset || error == http::error::partial_message
        || error.category() == net::error::get_ssl_category() || error == net::ssl::error::stream_truncated)
        return close();
    if (error)
        return answerError(400, true);

    const auto& header = m_parser->get();
    m_method = std::string(header.method_string());
    const std::string_view target(header.target().data(), header.target().size());
    // "/a/b?x=1" gives "/a/b"; without a '?' find() returns npos and substr() takes the whole
    // target.
    m_path = std::string(target.substr(0, target.find('?')));
    m_route = m_front.router().find(m_method, m_path);
    const std::size_t bodyLimit = Router::bodyLimit(m_route, m_front.settings().maxBodyBytes);
    // A declared length is refused at once. A chunked body declares none, so the parser is given
    // the same limit and reports body_limit while reading.
    if (const auto length = m_parser->content_length(); length && *length > bodyLimit)
        return answerError(413, true);
    m_parser->body_limit(bodyLimit);
    // Checked before the route is, so a caller without a session gets 401, not 404, for an unknown
    // path that is not open.
    if (!m_front.router().isOpen(m_path)) {
        const QString token = bearerToken(header);
        if (token.isEmpty())
            return refuseUnauthenticated(QStringLiteral("Please log in first."));
        // This hook can settle the session right here on the I/O thread. When it returns nothing,
        // the token goes through the normal lookup.
        if (const auto& trusted = m_front.settings().trustedSession) {
            if (auto session = trusted(token)) {
                m_session = std::move(session);
                return routeRequest();
            }
        }
        return lookUpSession(token);
    }
    routeRequest();
}

// Leaves the I/O thread until onSession() is posted back. No socket operation is pending
// meanwhile, so there is nothing to time. An exception is turned into a reply on the worker and
// carried back beside the session.
void HttpConnection::lookUpSession(const QString& token)
{
    m_state = State::LookingUpSession;
    disarm();
    // The lookup is a database read: on workers of its own, so a slow database holds no
    // I/O thread, and fair between client addresses as the handlers' queue is.
    const bool queued = m_front.sessionPool().trySubmit(
        "address:" + m_peerAddress,
        [self = shared_from_this(), token] {
            const HttpServer::Settings& settings = self->m_front.settings();
            std::optional<Session> session;
            std::optional<Reply> failure;
            try {
                if (settings.beforeEachRequest)
                    settings.beforeEachRequest();
                session = self->m_front.authenticate(token);
            } catch (const std::exception& error) {
                failure = failureReply(error, settings);
            }
            net::post(
                self->m_socket.get_executor(), [self, session = std::move(session), failure = std::move(failure)] {
                    self->onSession(session, failure);
                });
        },
        busyLater());
    if (!queued)
        answerError(503, true);
}

void HttpConnection::onSession(std::optional<Session> session, std::optional<Reply> failure)
{
    if (m_state == State::Closing)
        return;
    // Tested before the session: a failed lookup also leaves the session empty, and the user would
    // wrongly be told that it had ended.
    if (failure)
        return answer(std::move(*failure), true);
    if (!session)
        return refuseUnauthenticated(QStringLiteral("Your session has ended; please log in again."));
    m_session = std::move(session);
    routeRequest();
}

void HttpConnection::refuseUnauthenticated(const QString& message)
{
    Reply reply = Reply::error(ApiError::unauthorized(message));
    // HTTP requires a 401 to name the scheme the client should use.
    reply.headers.emplace_back("WWW-Authenticate", "Bearer");
    answer(std::move(reply), true);
}

void HttpConnection::routeRequest()
{
    // Without a body the next bytes start a new request, so the connection can be kept after a
    // 404. With one it is closed instead of reading a body nobody wants.
    if (!m_route)
        return answerError(404, hasBody(*m_parser));
    if (!hasBody(*m_parser))
        return dispatch();
    const auto& header = m_parser->get();
    // Such a client holds its body back until it is told to go on. The refusals for session, size
    // and path have been made by now, so it is not asked for a body that would be turned down.
    const auto expect = header.find(http::field::expect);
    if (expect != header.end() && boost::beast::iequals(expect->value(), "100-continue"))
        return sendContinue();
    readBody();
}

void HttpConnection::sendContinue()
{
    m_state = State::Writing;
    // A member because async_write refers to the message until it completes; m_response is one for
    // the same reason.
    m_continue = {};
    m_continue.version(m_parser->get().version());
    m_continue.result(http::status::continue_);
    arm(m_front.settings().bodyReadTimeout);
    http::async_write(m_socket, m_continue, [self = shared_from_this()](const error_code& error, std::size_t) {
        if (error || self->m_state == State::Closing)
            return self->close();
        self->readBody();
    });
}

// Reads one part; onBodyPart() calls it again until the parser is done. The deadline starts anew
// with each part, so it limits the wait for the next part, not the time for the whole body.
void HttpConnection::readBody()
{
    m_state = State::ReadingBody;
    arm(m_front.settings().bodyReadTimeout);
    http::async_read_some(m_socket, m_buffer, *m_parser,
        [self = shared_from_this()](const error_code& error, std::size_t) { self->onBodyPart(error); });
}

void HttpConnection::onBodyPart(const error_code& error)
{
    if (m_state == State::Closing)
        return;
    if (m_bodyTimedOut)
        return answerError(408, true);
    if (error == http::error::body_limit)
        return answerError(413, true);
    if (error == net::error::operation_aborted || error == net::error::eof || error == net::error::connection_reset
        || error == http::error::end_of_stream || error == http::error::partial_message
        || error.category() == net::error::get_ssl_category() || error == net::ssl::error::stream_truncated)
        return close();
    if (error)
        return answerError(400, true);
    if (!m_parser->is_done())
        return readBody();
    dispatch();
}

// Takes the request out of the parser and hands it to the route's lane. From here until the answer
// the state is Working, which tells answer() that m_response already holds the version and
// keep-alive and that the parser is spent.
void HttpConnection::dispatch()
{
    m_state = State::Working;
    disarm();
    auto raw = std::make_shared<RawRequest>();
    auto message = m_parser->release();
    // The header goes into the request; the answer's version and keep-alive are kept here.
    m_response = {};
    m_response.version(message.version());
    m_response.keep_alive(message.keep_alive());
    raw->method = m_method;
    raw->target = std::string(message.target());
    raw->path = m_path;
    raw->body = std::move(message.body());
    raw->peerAddress = m_peerAddress;
    raw->matches = std::move(m_route->captures);
    // Must stay last: Beast keeps the target among the fields, and keep_alive() reads the
    // Connection field, so both have to be taken before the fields are moved away.
    raw->headers = std::move(static_cast<boost::beast::http::fields&>(message.base()));

    const Router::Route& route = *m_route->route;
    // This lane runs its handler directly on the I/O thread and without beforeEachRequest, so such
    // a handler must not block.
    if (route.lane == Lane::Network)
        return answer(runHandler(route, *raw, m_session, m_front.settings()), false);
    // Fair shares go to callers: a user once logged in, an address before.
    const std::string flow = m_session ? "user:" + std::to_string(m_session->userId) : "address:" + m_peerAddress;
    const bool queued = m_front.pool(route.lane)
                            .trySubmit(
                                flow,
                                [self = shared_from_this(), &route, raw, session = m_session] {
                                    if (self->m_front.settings().beforeEachRequest)
                                        self->m_front.settings().beforeEachRequest();
                                    self->answerFromWorker(runHandler(route, *raw, session, self->m_front.settings()));
                                },
                                busyLater());
    if (!queued)
        answerError(503, true);
}

// Posts instead of answering directly, because the pool may call it from another thread. Used for
// both queues, session lookups and handlers.
WorkerPool::Task HttpConnection::busyLater()
{
    // A queued request that gave its place to a caller with nothing waiting.
    return [self = shared_from_this()] {
        net::post(self->m_socket.get_executor(), [self] { self->answerError(503, true); });
    };
}

void HttpConnection::answerError(int status, bool closeAfter)
{
    answer(Reply::error(errorForStatus(status)), closeAfter);
}

// Completes m_response, whose version and keep-alive wish must already be set, and returns whether
// the connection stays open. It does so if the client wants it, the caller does not ask to close
// and the server is not stopping.
bool HttpConnection::prepareResponse(Reply reply, bool closeAfter)
{
    logRequest(reply.status);
    const bool keepAlive = m_response.keep_alive() && !closeAfter && !m_front.stopping();
    m_response.result(static_cast<unsigned>(reply.status));
    m_response.set(http::field::content_type, kJsonType);
    // Applied after the default content type, so a reply can replace it. set() keeps one value per
    // name; of two headers with the same name the later one is sent.
    for (const auto& [name, value] : reply.headers)
        m_response.set(name, value);
    m_response.body() = reply.body.toStdString();
    m_response.keep_alive(keepAlive);
    // Derives Content-Length from the body, so it has to follow the body's assignment.
    m_response.prepare_payload();
    return keepAlive;
}

void HttpConnection::answer(Reply reply, bool closeAfter)
{
    if (m_state == State::Closing)
        return;
    if (m_state != State::Working) {
        // Refused before a handler ran: the answer's version comes from the header, if any.
        m_response = {};
        // Beast writes HTTP/1.1 as 11. Without a complete header keep-alive is off, as nothing
        // tells where a next request would begin.
        m_response.version(m_parser && m_parser->is_header_done() ? m_parser->get().version() : 11);
        m_response.keep_alive(m_parser && m_parser->is_header_done() && m_parser->get().keep_alive());
    }
    m_state = State::Writing;
    const bool keepAlive = prepareResponse(std::move(reply), closeAfter);
    // A client that stops reading the answer runs into this deadline, and onTimer() closes the
    // connection.
    arm(m_front.settings().bodyReadTimeout);
    http::async_write(
        m_socket, m_response, [self = shared_from_this(), keepAlive](const error_code& error, std::size_t) {
            self->onWritten(error, keepAlive);
        });
}

void HttpConnection::answerFromWorker(Reply reply)
{
    // While a worker holds the request nothing else of the connection runs, so the worker
    // may send the answer itself: the client has it without waiting for an I/O thread to
    // wake. Only what the socket does not take at once is left to the strand. TLS keeps
    // its state in the stream, which only the strand touches.
    if (m_socket.isTls()) {
        net::post(m_socket.get_executor(),
            [self = shared_from_this(), reply = std::move(reply)]() mutable { self->answer(std::move(reply), false); });
        return;
    }
    // The state stays Working until the posted step below, so closeIfIdle() leaves the socket
    // alone and the disarmed timer does nothing while this thread uses it.
    const bool keepAlive = prepareResponse(std::move(reply), false);
    m_head.clear();
    http::response_serializer<http::string_body> serializer(m_response);
    // Splitting makes the serializer give the header apart from the body, so m_head gets the
    // header's bytes and the body is sent from where it lies, uncopied.
    serializer.split(true);
    error_code error;
    while (!error && !serializer.is_header_done())
        serializer.next(error, [&](error_code&, const auto& buffers) {
            for (const auto buffer : boost::beast::buffers_range_ref(buffers))
                m_head.append(static_cast<const char*>(buffer.data()), buffer.size());
            // Tells the serializer that these bytes are dealt with; without it the loop would get
            // the same header again and not end.
            serializer.consume(boost::beast::buffer_bytes(buffers));
        });
    const std::string& body = m_response.body();
    // iovec has no const form, but sendmsg() only reads from the buffers.
    iovec parts[2] = { { m_head.data(), m_head.size() }, { const_cast<char*>(body.data()), body.size() } };
    msghdr message {};
    message.msg_iov = parts;
    message.msg_iovlen = body.empty() ? 1 : 2;
    // MSG_DONTWAIT keeps a slow client from holding the worker. MSG_NOSIGNAL turns a connection
    // closed by the client into an error instead of a SIGPIPE, which by default ends the process.
    const ssize_t sent
        = error ? -1 : ::sendmsg(m_socket.socket().native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    // A full socket buffer is no failure: done is then 0 and writeRest() sends the whole answer.
    const bool failed = error || (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    const std::size_t done = sent < 0 ? 0 : static_cast<std::size_t>(sent);
    net::post(m_socket.get_executor(), [self = shared_from_this(), keepAlive, failed, done] {
        if (self->m_state == State::Closing)
            return;
        if (failed)
            return self->close();
        self->m_state = State::Writing;
        self->writeRest(done, keepAlive);
    });
}

// Sends what sendmsg() left over. With a head of 200 bytes, a body of 1000 and 500 sent, ofHead is
// 200, so nothing of the head remains and the body goes on from byte 300 with 700 to send. With 50
// sent, 150 bytes of head and the whole body follow.
void HttpConnection::writeRest(std::size_t sent, bool keepAlive)
{
    const std::string& body = m_response.body();
    if (sent >= m_head.size() + body.size())
        return onWritten({}, keepAlive);
    const std::size_t ofHead = std::min(sent, m_head.size());
    const std::array<net::const_buffer, 2> rest { net::buffer(m_head.data() + ofHead, m_head.size() - ofHead),
        net::buffer(body.data() + (sent - ofHead), body.size() - (sent - ofHead)) };
    arm(m_front.settings().bodyReadTimeout);
    net::async_write(m_socket, rest, [self = shared_from_this(), keepAlive](const error_code& error, std::size_t) {
        self->onWritten(error, keepAlive);
    });
}

void HttpConnection::onWritten(const error_code& error, bool keepAlive)
{
    if (error)
        return close();
    if (!keepAlive)
        return lingerAndClose();
    awaitRequest();
}

// Closing a socket that still has unread input makes TCP reset the connection, which can destroy
// the answer before the client has read it. So the sending side ends first and input is read until
// the client ends its own.
void HttpConnection::lingerAndClose()
{
    m_state = State::Closing;
    stopTimer();
    // Taken after stopTimer() has raised the generation, so this wait counts as current until the
    // next stopTimer().
    const unsigned generation = m_deadlineGeneration;
    m_deadline.expires_after(kLinger);
    m_deadline.async_wait([self = shared_from_this(), generation](const error_code& error) {
        if (!error && generation == self->m_deadlineGeneration) {
            error_code ignored;
            self->m_socket.socket().close(ignored);
        }
    });
    if (m_socket.isTls()) {
        // TLS ends with an alert each way; what the client still sends ends that wait.
        m_socket.async_tls_shutdown([self = shared_from_this()](const error_code&) {
            self->stopTimer();
            error_code ignored;
            self->m_socket.socket().close(ignored);
        });
        return;
    }
    error_code ignored;
    m_socket.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    drain();
}

void HttpConnection::drain()
{
    // Reads until the client closes its side (or the linger time is over).
    m_socket.socket().async_read_some(
        net::buffer(m_drain), [self = shared_from_this()](const error_code& error, std::size_t) {
            // What arrives is thrown away. When the linger time runs out, closing the socket ends
            // the pending read with an error, which ends this loop too.
            if (!error)
                return self->drain();
            self->stopTimer();
            error_code ignored;
            self->m_socket.socket().close(ignored);
        });
}

// Ends the connection at once, without lingering. Pending operations complete with an error and
// their handlers let go of the connection. Calling it again does no harm, as socket errors are
// ignored.
void HttpConnection::close()
{
    m_state = State::Closing;
    stopTimer();
    error_code ignored;
    m_socket.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    m_socket.socket().close(ignored);
}

void HttpConnection::logRequest(int status) const
{
    // Spares the formatting below when nobody would see it.
    if (!lcHttp().isInfoEnabled())
        return;
    const double ms = m_clock.isValid() ? static_cast<double>(m_clock.nsecsElapsed()) / 1e6 : 0.0;
    // Method and path come from the client, so they pass through logSafe(). A "-" stands for a
    // header that could not be read; 1,500,000 ns shows as "(1.5 ms)".
    qCInfo(lcHttp).noquote() << (m_method.empty() ? QStringLiteral("-") : logSafe(m_method))
                             << (m_path.empty() ? QStringLiteral("-") : logSafe(m_path)) << "->" << status
                             << QStringLiteral("(%1 ms)").arg(ms, 0, 'f', 1)
                             << (m_session ? logSafe(m_session->userName) : QString());
}

} // namespace backend
