/*
 * Sends one HTTP request at a time over a loopback TCP connection and reads the whole answer
 * before returning. send() connects when there is no socket, writes the request, then takes the
 * head and the body from m_buffer, which readMore() fills from the socket. Bytes beyond what one
 * step needs stay in m_buffer for the next. On a failed write or read, close() drops both socket
 * and buffer, so the next send() starts on a new connection.
 */
#include "bench/backend/BenchHttpClient.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// The value of header `name` (lower case) in `head`, or empty.
std::string headerValue(const std::string& head, const std::string& name)
{
    // Lowering keeps the length, so a position found in the copy also holds in "head".
    const std::string lower = lowered(head);
    // The leading line break ties the match to the start of a header line.
    const std::string key = "\r\n" + name + ":";
    const auto at = lower.find(key);
    if (at == std::string::npos)
        return {};
    auto begin = at + key.size();
    const auto end = head.find("\r\n", begin);
    while (begin < end && head[begin] == ' ')
        ++begin;
    return lowered(head.substr(begin, end - begin));
}

} // namespace

BenchHttpClient::~BenchHttpClient()
{
    close();
}

void BenchHttpClient::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    // Bytes left over from the old connection must not be read as the start of the next answer.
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
    // Without this a small request could wait for earlier data to be acknowledged, and the wait
    // would show in the timings.
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
}

bool BenchHttpClient::readMore()
{
    char chunk[65536];
    const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
    if (got <= 0)
        return false;
    m_buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
}

BenchAnswer BenchHttpClient::send(
    const std::string& method, const std::string& target, const std::string& token, const std::string& body)
{
    if (!connect())
        return {};
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n";
    if (!token.empty())
        request += "Authorization: Bearer " + token + "\r\n";
    // A POST without a body still states a length of 0.
    if (!body.empty() || method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    for (std::size_t sent = 0; sent < request.size();) {
        // The call may take only part of the request, and MSG_NOSIGNAL turns a closed peer into an
        // error here instead of a SIGPIPE.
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
    // Keeps the last header's line break, which headerValue() needs to find the end of the value.
    const std::string head = m_buffer.substr(0, headEnd + 2);
    m_buffer.erase(0, headEnd + 4);
    BenchAnswer answer;
    // In "HTTP/1.1 200 OK" the code starts at offset 9.
    answer.status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
    if (headerValue(head, "transfer-encoding") == "chunked") {
        for (;;) {
            std::size_t lineEnd;
            while ((lineEnd = m_buffer.find("\r\n")) == std::string::npos)
                if (!readMore()) {
                    close();
                    return {};
                }
            const std::size_t size = std::stoul(m_buffer.substr(0, lineEnd), nullptr, 16);
            // For "5\r\nhello\r\n" lineEnd is 1, and 1 + 2 + 5 + 2 = 10 bytes are needed.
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
        const std::string length = headerValue(head, "content-length");
        const std::size_t size = length.empty() ? 0 : std::stoul(length);
        while (m_buffer.size() < size)
            if (!readMore()) {
                close();
                return {};
            }
        answer.body = m_buffer.substr(0, size);
        m_buffer.erase(0, size);
    }
    if (headerValue(head, "connection") == "close")
        close();
    return answer;
}
