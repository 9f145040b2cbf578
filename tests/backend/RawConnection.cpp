/*
 * Speaks raw bytes to a local server and cuts the answers out of what comes back. Every read goes
 * through readSome(), which adds to m_pending and sets m_ended at the end of the stream; read()
 * and the closed checks loop or decide on those two. A failed connect shows only in isOpen(), so a
 * test should look there first.
 */
#include "tests/backend/RawConnection.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <thread>

namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

std::string RawConnection::Answer::header(const std::string& name) const
{
    // The map's own lookup tells upper case from lower, so the headers are compared one by one.
    for (const auto& [key, value] : headers)
        if (boost::beast::iequals(key, name))
            return value;
    return {};
}

RawConnection::RawConnection(int port)
{
    boost::system::error_code error;
    m_socket.connect({ net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port) }, error);
    if (error)
        m_socket.close(error);
}

bool RawConnection::write(const std::string& bytes)
{
    if (!m_socket.is_open())
        return false;
    boost::system::error_code error;
    net::write(m_socket, net::buffer(bytes), error);
    return !error;
}

// Also returns true when nothing came in time, so a caller that loops must keep its own deadline.
bool RawConnection::readSome(std::chrono::milliseconds wait)
{
    if (m_ended || !m_socket.is_open())
        return false;
    char chunk[16384];
    bool done = false;
    boost::system::error_code result;
    std::size_t received = 0;
    // The handler writes into local variables, so it must have run before this method returns.
    m_socket.async_read_some(net::buffer(chunk), [&](const boost::system::error_code& error, std::size_t n) {
        result = error;
        received = n;
        done = true;
    });
    // An io_context that has run out of work stays stopped, and without the restart run_for()
    // would return at once.
    m_io.restart();
    m_io.run_for(wait);
    if (!done) {
        // Cancelling makes the read finish with an error, and run() then lets its handler go while
        // chunk and the other locals still exist.
        m_socket.cancel();
        m_io.restart();
        m_io.run();
        return true;
    }
    m_pending.append(chunk, received);
    // A reset counts as the end just as an orderly close does.
    if (result) {
        m_ended = true;
        return false;
    }
    return true;
}

RawConnection::Answer RawConnection::read(std::chrono::milliseconds wait)
{
    const auto deadline = Clock::now() + wait;
    Answer answer;
    for (;;) {
        // Nothing is parsed until the blank line that ends the header is there.
        const std::size_t end = m_pending.find("\r\n\r\n");
        if (end != std::string::npos) {
            const std::string head = m_pending.substr(0, end);
            std::size_t length = 0;
            std::size_t lineStart = head.find("\r\n");
            const std::string statusLine = head.substr(0, lineStart);
            std::map<std::string, std::string> headers;
            while (lineStart != std::string::npos) {
                const std::size_t next = head.find("\r\n", lineStart + 2);
                // lineStart is at the line break before the line, hence the 2. On the last line
                // next is npos, and substr() stops at the end of the text.
                const std::string line = head.substr(lineStart + 2, next - lineStart - 2);
                const std::size_t colon = line.find(':');
                if (colon != std::string::npos)
                    headers[line.substr(0, colon)] = line.substr(line.find_first_not_of(' ', colon + 1));
                lineStart = next;
            }
            answer.headers = headers;
            const std::string contentLength = answer.header("Content-Length");
            length = contentLength.empty() ? 0 : std::stoul(contentLength);
            // With the header ending at 40 and a body of 5, the answer is whole at 49 bytes: 40,
            // the 4 of the blank line, and 5.
            if (m_pending.size() >= end + 4 + length) {
                // In "HTTP/1.1 200 OK" the code is the three characters from position 9.
                answer.status = statusLine.size() > 12 ? std::stoi(statusLine.substr(9, 3)) : 0;
                answer.body = m_pending.substr(end + 4, length);
                // Only this answer is taken out; bytes of a following one stay for the next
                // read().
                m_pending.erase(0, end + 4 + length);
                return answer;
            }
        }
        // The deadline is fixed at the start, so a server that sends a byte now and then cannot
        // stretch the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !readSome(left))
            return Answer {};
    }
}

bool RawConnection::closedByServer(std::chrono::milliseconds wait)
{
    const auto deadline = Clock::now() + wait;
    while (!m_ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        // What arrives meanwhile is added to m_pending, where pending() still shows it.
        readSome(left);
    }
    return true;
}

bool RawConnection::closedAlready()
{
    if (m_ended)
        return true;
    // One read of at most a millisecond or so: an end that lies behind unread data shows only in a
    // later call.
    readSome(std::chrono::milliseconds(1));
    return m_ended;
}

bool TrickleHeadersUntilClosed(
    std::vector<std::unique_ptr<RawConnection>>& connections, std::chrono::milliseconds interval)
{
    for (int round = 0; round < 100; ++round) {
        bool allClosed = true;
        for (auto& connection : connections)
            if (!connection->closedAlready()) {
                // No blank line is ever sent, so the header never becomes complete. A failed write
                // is ignored, as the next round sees the closed connection.
                connection->write("X-Slow: 1\r\n");
                allClosed = false;
            }
        if (allClosed)
            return true;
        std::this_thread::sleep_for(interval);
    }
    return false;
}
