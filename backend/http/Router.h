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
        /// The pattern as literal text and `([^/]+)` groups (each ending the path or followed
        /// by '/'), matched without the regular expression engine; empty when the pattern is
        /// of another form.
        std::vector<std::string> literals;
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
    /// The largest body a request of the route found may carry: its own limit, else
    /// `serverLimit` (also when no route matched).
    static std::size_t bodyLimit(const std::optional<Match>& match, std::size_t serverLimit);
    /// The largest any route takes, at least `serverLimit`: a header is read against it,
    /// and the route's own limit applied once the path is known.
    std::size_t largestBodyLimit(std::size_t serverLimit) const;

private:
    /// Whether `path` matches `route`, with the whole path and each group in `captures`.
    static bool matches(const Route& route, const std::string& path, std::vector<std::string>* captures);

    std::vector<Route> m_routes;
};

} // namespace backend
