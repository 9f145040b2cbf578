// The routes' matching: the paths a pattern of literal text and `([^/]+)` groups matches,
// and the parts it captures, are exactly what the regular expression itself gives, for
// the server's own patterns and for the edges of their form (an empty or doubled part, a
// trailing slash, a prefix, a longer path, characters a regular expression reads).
#include "backend/http/Router.h"

#include <gtest/gtest.h>
#include <regex>

using namespace backend;

namespace {

const char* const kPatterns[] = {
    "/vek/v1/trans/grn",
    "/vek/v1/trans/grn/([^/]+)",
    "/vek/v1/trans/grn/([^/]+)/status",
    "/vek/v1/trans/grn/([^/]+)/attachments/([^/]+)",
    "/health",
    // Of another form: matched by the regular expression engine as before.
    "/files/([^/]+)\\.pdf",
    "/any/(.*)",
    "/v([0-9]+)/x",
};

const char* const kPaths[] = {
    "",
    "/",
    "/health",
    "/health/",
    "/healthz",
    "/vek/v1/trans/grn",
    "/vek/v1/trans/grn/",
    "/vek/v1/trans/grn/12",
    "/vek/v1/trans/grn/12/",
    "/vek/v1/trans/grn//status",
    "/vek/v1/trans/grn/12/status",
    "/vek/v1/trans/grn/12/status/x",
    "/vek/v1/trans/grn/a b%20c/status",
    "/vek/v1/trans/grn/12/attachments/7",
    "/vek/v1/trans/grn/12/attachments/",
    "/vek/v1/trans/grn/12/attachments//",
    "/vek/v1/trans/grn\n/12",
    "/vek/v1/trans/grn/1\n2",
    "/vek/v1/trans/grnx",
    "/files/a.pdf",
    "/files/a/b.pdf",
    "/any/thing/at/all",
    "/v12/x",
    "/vx/x",
};

TEST(Router, MatchesAndCapturesAsItsRegularExpressionDoes)
{
    for (const char* pattern : kPatterns) {
        Router router;
        router.add(
            "GET", pattern, [](const ApiRequest&) { return Reply {}; }, false, Lane::Database);
        const std::regex expression(pattern);
        for (const char* path : kPaths) {
            std::smatch groups;
            const std::string text = path;
            const bool expected = std::regex_match(text, groups, expression);
            const auto match = router.find("GET", text);
            ASSERT_EQ(match.has_value(), expected) << pattern << " on " << path;
            if (!expected)
                continue;
            std::vector<std::string> captures;
            for (const auto& group : groups)
                captures.push_back(group.str());
            EXPECT_EQ(match->captures, captures) << pattern << " on " << path;
        }
    }
}

TEST(Router, TheFirstRouteOfTheMethodWinsAndOpenPathsAreKnownWhateverTheMethod)
{
    Router router;
    router.add(
        "GET", "/a/fixed", [](const ApiRequest&) { return Reply {}; }, false, Lane::Database);
    router.add(
        "GET", "/a/([^/]+)", [](const ApiRequest&) { return Reply {}; }, false, Lane::Database);
    router.add(
        "POST", "/login", [](const ApiRequest&) { return Reply {}; }, true, Lane::Login, 4096);
    const auto fixed = router.find("GET", "/a/fixed");
    ASSERT_TRUE(fixed);
    // The fixed route, installed first, though the one with a group matches as well.
    EXPECT_EQ(fixed->captures, std::vector<std::string> { "/a/fixed" });
    const auto other = router.find("GET", "/a/other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->captures.back(), "other");
    EXPECT_FALSE(router.find("POST", "/a/fixed"));
    EXPECT_TRUE(router.isOpen("/login"));
    EXPECT_FALSE(router.isOpen("/a/fixed"));
    EXPECT_EQ(Router::bodyLimit(router.find("POST", "/login"), 1024), 4096u);
    EXPECT_EQ(Router::bodyLimit(router.find("GET", "/a/x"), 1024), 1024u);
    EXPECT_EQ(Router::bodyLimit(std::nullopt, 1024), 1024u);
}

} // namespace
