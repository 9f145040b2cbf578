#pragma once
// A blocking HTTP/1.1 client on one keep-alive socket, for the benchmarks: it depends on
// no HTTP library, so the figures hold whatever front the backend has. Answers are read
// by Content-Length or chunked; a "Connection: close" answer reconnects on the next call.

#include <string>

struct BenchAnswer {
    int status = 0;
    std::string body;
};

class BenchHttpClient {
public:
    explicit BenchHttpClient(int port)
        : m_port(port)
    {
    }
    ~BenchHttpClient();
    BenchHttpClient(const BenchHttpClient&) = delete;
    BenchHttpClient& operator=(const BenchHttpClient&) = delete;

    /// Connects now (a no-op when connected); false when the connection failed.
    bool connect();
    /// Status 0 when the connection failed or broke.
    BenchAnswer send(
        const std::string& method, const std::string& target, const std::string& token, const std::string& body = {});

private:
    bool readMore();
    void close();

    int m_port;
    int m_socket = -1;
    std::string m_buffer;
};
