#include "backend/http/Router.h"

namespace backend {

void Router::add(
    std::string method, const std::string& pattern, Handler handler, bool open, Lane lane, std::size_t maxBodyBytes)
{
    m_routes.push_back(Route { std::move(method), std::regex(pattern), std::move(handler), open, lane, maxBodyBytes });
}

std::size_t Router::bodyLimit(std::string_view method, const std::string& path, std::size_t serverLimit) const
{
    const auto match = find(method, path);
    return match && match->route->maxBodyBytes ? match->route->maxBodyBytes : serverLimit;
}

std::size_t Router::largestBodyLimit(std::size_t serverLimit) const
{
    std::size_t largest = serverLimit;
    for (const Route& route : m_routes)
        largest = std::max(largest, route.maxBodyBytes);
    return largest;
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
