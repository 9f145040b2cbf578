#pragma once
// The routes of the server: method, path pattern (a regular expression over the whole
// path, its groups the path's captured parts), handler, whether it is answered without a
// token, and the pool of workers it runs on. The first route installed that matches wins.

#include "backend/http/ApiRequest.h"
#include "backend/http/Reply.h"

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace backend {

/// Which workers run a route: the database pool, the small pool of the login, whose
/// password hashing must never keep the other requests waiting, or none (the network
/// thread answers at once).
enum class Lane { Database, Login, Network };

class Router {
public:
    using Handler = std::function<Reply(const ApiRequest&)>;

    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
        bool open = false;
        Lane lane = Lane::Database;
        /// The largest body it takes; 0: the server's own limit.
        std::size_t maxBodyBytes = 0;
    };

    struct Match {
        const Route* route = nullptr;
        std::vector<std::string> captures;
    };

    void add(std::string method, const std::string& pattern, Handler handler, bool open, Lane lane,
        std::size_t maxBodyBytes = 0);
    /// The route for this method and path; empty when none matches.
    std::optional<Match> find(std::string_view method, const std::string& path) const;
    /// Whether some route answers this path without a token.
    bool isOpen(const std::string& path) const;
    /// The largest body a request for this method and path may carry: its route's own
    /// limit, else `serverLimit` (also when no route matches).
    std::size_t bodyLimit(std::string_view method, const std::string& path, std::size_t serverLimit) const;
    /// The largest any route takes, at least `serverLimit`: a header is read against it,
    /// and the route's own limit applied once the path is known.
    std::size_t largestBodyLimit(std::size_t serverLimit) const;

private:
    std::vector<Route> m_routes;
};

} // namespace backend
