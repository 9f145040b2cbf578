/*
 * Builds HTTP/1.1 requests as text, writes them to a loopback TCP socket and parses the answers
 * out of one string buffer. A send connects if needed, writes the whole request, then calls the
 * blocking read until the head and the body have arrived. Bytes are cut from the front of the
 * buffer as they are used, so whatever follows an answer stays for the next call. A failed write
 * or read closes the socket and gives status 0 without a retry; the next send then opens a new
 * connection.
 */
#include "bench/backend/BenchHttpClient.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The casts matter: std::tolower is undefined for negative values, which a plain char above 127
// can be.
bool sameLetters(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

/// The value of header `name` (lower case) in `head`, or empty; read in place, so a
/// client reading an answer costs no more than its bytes.
std::string_view headerValue(std::string_view head, std::string_view name)
{
    // The search starts at the first line break, so the status line is skipped. `head` must keep
    // the break after its last header for the value's end to be found there.
    for (std::size_t line = head.find("\r\n"); line != std::string_view::npos; line = head.find("\r\n", line + 2)) {
        const std::size_t begin = line + 2;
        // The size test comes first and keeps the index in range. The colon must follow the name
        // directly, so a longer header name with the same beginning does not match.
        if (head.size() < begin + name.size() + 1 || head[begin + name.size()] != ':'
            || !std::equal(name.begin(), name.end(), head.begin() + static_cast<std::ptrdiff_t>(begin), sameLetters))
            continue;
        std::size_t value = begin + name.size() + 1;
        const std::size_t end = std::min(head.find("\r\n", value), head.size());
        while (value < end && head[value] == ' ')
            ++value;
        // The result points into `head` and must not outlive it.
        return head.substr(value, end - value);
    }
    return {};
}

bool sameText(std::string_view value, std::string_view lower)
{
    return value.size() == lower.size() && std::equal(lower.begin(), lower.end(), value.begin(), sameLetters);
}

} // namespace

BenchHttpClient::~BenchHttpClient()
{
    close();
}

void BenchHttpClient::close()
{
    // The -1 makes the next connect() open a new socket. Clearing the buffer keeps leftovers of
    // the old connection from being read as the start of the next answer.
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_buffer.clear();
}

bool BenchHttpClient::connect()
{
    if (m_socket >= 0)
        return true;
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close();
        return false;
    }
    // Without TCP_NODELAY a small segment could wait for an acknowledgement, and that delay would
    // show up in the measured times.
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
}

// Grows the buffer by a chunk, receives into the new space and shrinks it to what came. On end of
// stream or an error it returns to its former size, and the result is false.
bool BenchHttpClient::readMore()
{
    constexpr std::size_t kChunk = 65536;
    const std::size_t had = m_buffer.size();
    m_buffer.resize(had + kChunk);
    const ssize_t got = ::recv(m_socket, m_buffer.data() + had, kChunk, 0);
    m_buffer.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    return got > 0;
}

BenchAnswer BenchHttpClient::send(
    const std::string& method, const std::string& target, const std::string& token, const std::string& body)
{
    if (!connect())
        return {};
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n";
    if (!token.empty())
        request += "Authorization: Bearer " + token + "\r\n";
    // A POST without a body still states Content-Length: 0, so the server knows that nothing
    // follows.
    if (!body.empty() || method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    for (std::size_t sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here instead of a
        // SIGPIPE that would end the process. A short write continues from `sent`.
        const ssize_t n = ::send(m_socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            close();
            return {};
        }
        sent += static_cast<std::size_t>(n);
    }
    std::size_t headEnd;
    while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos)
        if (!readMore()) {
            close();
            return {};
        }
    const std::string head = m_buffer.substr(0, headEnd + 2);
    m_buffer.erase(0, headEnd + 4);
    BenchAnswer answer;
    // In "HTTP/1.1 200 OK" the code starts at offset 9, and atoi stops at the space after it.
    answer.status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
    if (sameText(headerValue(head, "transfer-encoding"), "chunked")) {
        for (;;) {
            std::size_t lineEnd;
            while ((lineEnd = m_buffer.find("\r\n")) == std::string::npos)
                if (!readMore()) {
                    close();
                    return {};
                }
            const std::size_t size = std::stoul(m_buffer.substr(0, lineEnd), nullptr, 16);
            // For "5\r\nhello\r\n" lineEnd is 1 and size is 5, so 10 bytes must be there: the size
            // line, the data and the closing break. The last chunk, "0\r\n\r\n", is consumed the
            // same way before the loop ends.
            while (m_buffer.size() < lineEnd + 2 + size + 2)
                if (!readMore()) {
                    close();
                    return {};
                }
            answer.body.append(m_buffer, lineEnd + 2, size);
            m_buffer.erase(0, lineEnd + 2 + size + 2);
            if (size == 0)
                break;
        }
    } else {
        const std::string length(headerValue(head, "content-length"));
        const std::size_t size = length.empty() ? 0 : std::stoul(length);
        while (m_buffer.size() < size)
            if (!readMore()) {
                close();
                return {};
            }
        answer.body = m_buffer.substr(0, size);
        m_buffer.erase(0, size);
    }
    if (sameText(headerValue(head, "connection"), "close"))
        close();
    return answer;
}
