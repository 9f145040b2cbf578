#pragma once
// One TCP connection to a server on 127.0.0.1 that the test writes bytes to as it likes
// (a header line at a time, a body in chunks, nothing at all), reading the answers back
// as they come. Every wait is bounded, so a server that hangs fails the test instead of
// stopping it.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

class RawConnection {
public:
    struct Answer {
        /// 0 when no whole answer came.
        int status = 0;
        std::map<std::string, std::string> headers;
        std::string body;

        /// The header's value (names compare case-insensitively); empty when absent.
        std::string header(const std::string& name) const;
    };

    explicit RawConnection(int port);

    bool isOpen() const { return m_socket.is_open(); }
    /// Writes all of `bytes`; false when the server closed the connection or reset it.
    bool write(const std::string& bytes);
    /// Reads one answer (header and, by its Content-Length, its body); waits at most `wait`.
    Answer read(std::chrono::milliseconds wait = std::chrono::seconds(20));
    /// Waits until the server closes the connection (reading and dropping what comes);
    /// false when it is still open after `wait`.
    bool closedByServer(std::chrono::milliseconds wait = std::chrono::seconds(20));
    /// Whether the server has closed the connection by now, without waiting.
    bool closedAlready();
    /// What was read so far and not yet taken by read().
    const std::string& pending() const { return m_pending; }

private:
    /// Reads what arrives within `wait` into m_pending; false at the end of the stream.
    bool readSome(std::chrono::milliseconds wait);

    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket { m_io };
    std::string m_pending;
    bool m_ended = false;
};

/// Sends each connection one more header line every `interval` until the server has closed
/// them all (at most 100 rounds); true when it did. A header that trickles in a line at a
/// time must still meet its deadline.
bool TrickleHeadersUntilClosed(
    std::vector<std::unique_ptr<RawConnection>>& connections, std::chrono::milliseconds interval);
