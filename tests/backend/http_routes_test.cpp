/*
 * Checks route matching and query decoding without starting a server. Routes are registered with
 * stub handlers, because the test looks only at which route Find returns and what it puts in its
 * last argument; the query functions are called directly on strings.
 */
#include <gtest/gtest.h>

#include "backend/HttpRoutes.h"

namespace backend {
namespace {

TEST(HttpRoutes, MatchPlaceholdersOneWholeSegmentEach) {
    HttpRoutes routes;
    routes.Get("/v1/boards/{board}/results", [](const HttpRequest&) { return HttpAnswer{}; });
    routes.Get("/v1/boards/{board}/results/mine", [](const HttpRequest&) { return HttpAnswer{}; });
    struct Case {
        const char* method;
        const char* path;
        std::string pattern;  // empty: no route
        std::vector<std::string> params;
    };
    const std::vector<Case> cases = {
        {"GET", "/v1/boards/world/results", "/v1/boards/{board}/results", {"world"}},
        {"GET", "/v1/boards/world/results/mine", "/v1/boards/{board}/results/mine", {"world"}},
        {"POST", "/v1/boards/world/results", "", {}},
        {"GET", "/v1/boards//results", "", {}},
        {"GET", "/v1/boards/a/b/results", "", {}},
        {"GET", "/v1/boards/world/results/", "", {}},
        {"GET", "/v1/boards/world", "", {}},
    };
    // The vector is new for each case, so values found for one path cannot pass for those of the
    // next.
    for (const Case& c : cases) {
        std::vector<std::string> params;
        const HttpRoutes::Route* route = routes.Find(c.method, c.path, params);
        EXPECT_EQ(route ? route->pattern : "", c.pattern) << c.path;
        EXPECT_EQ(params, c.params) << c.path;
    }
}

TEST(HttpRoutes, QueriesAreSplitAndDecoded) {
    // An empty piece between two ampersands gives no entry, and a percent sign without two hex
    // digits stays as typed.
    const QueryParams query = QueryOf("limit=5&name=a%20b+c&&flag&bad=%zz%4");
    const QueryParams expected = {
        {"limit", "5"}, {"name", "a b c"}, {"flag", ""}, {"bad", "%zz%4"}};
    EXPECT_EQ(query, expected);
    // With false, a plus stays a plus while %2F still becomes a slash.
    EXPECT_EQ(UrlDecoded("/v1/a+b%2Fc", false), "/v1/a+b/c");
}

}  // namespace
}  // namespace backend
