/*
 * Scans the routes in the order add() appended them, each pattern compiled once there; a Match
 * points into m_routes, so it is valid only until the next add(), which may move them.
 */
#include "backend/http/Router.h"

namespace backend {

void Router::add(std::string method, const std::string& pattern, Handler handler, bool open, Lane lane)
{
    m_routes.push_back(Route { std::move(method), std::regex(pattern), std::move(handler), open, lane });
}

std::optional<Router::Match> Router::find(std::string_view method, const std::string& path) const
{
    for (const Route& route : m_routes) {
        if (route.method != method)
            continue;
        std::smatch groups;
        if (!std::regex_match(path, groups, route.pattern))
            continue;
        Match match { &route, {} };
        // Group 0 is the whole path: the pattern /a/([0-9]+) on /a/7 yields the captures /a/7 and
        // 7.
        for (const auto& group : groups)
            match.captures.push_back(group.str());
        return match;
    }
    return std::nullopt;
}

bool Router::isOpen(const std::string& path) const
{
    for (const Route& route : m_routes)
        if (route.open && std::regex_match(path, route.pattern))
            return true;
    return false;
}

} // namespace backend
