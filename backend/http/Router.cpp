/*
 * Keeps the routes in the order they were added and finds the one for a method and path. add()
 * prepares each pattern both as a regular expression and, where its form allows, as a list of
 * literal parts; matches() uses the list when there is one and must yield the same captures either
 * way. A Match points into m_routes, so adding a route can leave earlier matches dangling: routes
 * belong in place before requests are looked up.
 */
#include "backend/http/Router.h"

namespace backend {

namespace {

constexpr std::string_view kGroup = "([^/]+)";

/// The literal parts between the `([^/]+)` groups of `pattern` (one more than the groups),
/// or none when it holds anything else a regular expression would read.
std::vector<std::string> literalsOf(const std::string& pattern)
{
    // Starts with one part, so even a pattern without groups gives a non-empty list.
    // "/a/([^/]+)/b" gives "/a/" and "/b"; "/a/([^/]+)" gives "/a/" and an empty last part.
    std::vector<std::string> parts(1);
    for (std::size_t at = 0; at < pattern.size();) {
        if (pattern.compare(at, kGroup.size(), kGroup) == 0) {
            at += kGroup.size();
            // A group must end at a '/' or at the end, where its greedy match is the only one.
            if (at < pattern.size() && pattern[at] != '/')
                return {};
            parts.emplace_back();
            continue;
        }
        // Reached only after the group test, since the brackets of a group are in this list too.
        // "/a/([0-9]+)" ends here and is left to the regular expression.
        if (std::string_view(".^$|()[]{}*+?\\").find(pattern[at]) != std::string_view::npos)
            return {};
        parts.back() += pattern[at++];
    }
    return parts;
}

} // namespace

void Router::add(
    std::string method, const std::string& pattern, Handler handler, bool open, Lane lane, std::size_t maxBodyBytes)
{
    m_routes.push_back(Route {
        std::move(method), std::regex(pattern), literalsOf(pattern), std::move(handler), open, lane, maxBodyBytes });
}

bool Router::matches(const Route& route, const std::string& path, std::vector<std::string>* captures)
{
    if (route.literals.empty()) {
        std::smatch groups;
        if (!std::regex_match(path, groups, route.pattern))
            return false;
        if (captures)
            for (const auto& group : groups)
                captures->push_back(group.str());
        return true;
    }
    const std::string_view rest(path);
    std::size_t at = 0;
    std::vector<std::string> found;
    for (std::size_t i = 0; i < route.literals.size(); ++i) {
        const std::string& literal = route.literals[i];
        // `at` only moves over text already matched, so it never passes the end, where compare
        // would throw.
        if (rest.compare(at, literal.size(), literal) != 0)
            return false;
        at += literal.size();
        if (i + 1 == route.literals.size())
            break;
        const std::size_t end = std::min(rest.find('/', at), rest.size());
        // A group needs at least one character, as its '+' demands.
        if (end == at)
            return false;
        if (captures)
            found.emplace_back(rest.substr(at, end - at));
        at = end;
    }
    // The whole path must be used up: "/a/1/" does not match "/a/([^/]+)".
    if (at != rest.size())
        return false;
    if (captures) {
        captures->push_back(path);
        for (std::string& group : found)
            captures->push_back(std::move(group));
    }
    return true;
}

std::size_t Router::bodyLimit(const std::optional<Match>& match, std::size_t serverLimit)
{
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
        Match match { &route, {} };
        if (matches(route, path, &match.captures))
            return match;
    }
    return std::nullopt;
}

bool Router::isOpen(const std::string& path) const
{
    // The method plays no part: one open route matching the path is enough.
    for (const Route& route : m_routes)
        if (route.open && matches(route, path, nullptr))
            return true;
    return false;
}

} // namespace backend
