#pragma once
// A request as the HTTP front read it, before any handler looked at it: the line, the
// headers, the whole decoded body, the caller's address and what the route's pattern
// captured from the path.

#include <boost/beast/http/fields.hpp>
#include <string>
#include <vector>

namespace backend {

struct RawRequest {
    std::string method;
    /// The path and query as sent ("/vek/v1/trans/grn?q=x").
    std::string target;
    /// The path without its query.
    std::string path;
    boost::beast::http::fields headers;
    std::string body;
    std::string peerAddress;
    /// [0] the whole path, then the pattern's groups.
    std::vector<std::string> matches;

    std::string header(const char* name) const
    {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : std::string(it->value());
    }
};

} // namespace backend
