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
    };

    struct Match {
        const Route* route = nullptr;
        std::vector<std::string> captures;
    };

    void add(std::string method, const std::string& pattern, Handler handler, bool open, Lane lane);
    /// The route for this method and path; empty when none matches.
    std::optional<Match> find(std::string_view method, const std::string& path) const;
    /// Whether some route answers this path without a token.
    bool isOpen(const std::string& path) const;

private:
    std::vector<Route> m_routes;
};

} // namespace backend
