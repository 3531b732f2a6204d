/*
 * Turns the raw parts of a request into what the handlers use and finds the route that answers it.
 * Find tries the routes in the order they were added, and Matches compares pattern and path
 * segment by segment, collecting what the placeholders stand for. Headers, JSON bodies and query
 * strings are read by small helpers, and replies and refusals become JSON answers.
 */
#include "backend/HttpRoutes.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "backend/ApiError.h"

namespace backend {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The next '/'-separated segment of `path` from `at`, moving `at` past it.
std::string_view NextSegment(std::string_view path, size_t& at) {
    const size_t end = std::min(path.find('/', at), path.size());
    const std::string_view segment = path.substr(at, end - at);
    // After the last segment `at` is one past the size, which is how Matches knows the text is
    // used up. A trailing '/' leaves it equal to the size, so one more, empty segment follows.
    at = end + 1;
    return segment;
}

bool Matches(std::string_view pattern, std::string_view path, std::vector<std::string>& params) {
    params.clear();
    size_t p = 0, q = 0;
    while (p <= pattern.size() && q <= path.size()) {
        const std::string_view want = NextSegment(pattern, p);
        const std::string_view got = NextSegment(path, q);
        if (want.size() > 1 && want.front() == '{' && want.back() == '}') {
            if (got.empty()) return false;
            params.emplace_back(got);
        } else if (want != got) {
            return false;
        }
    }
    // Both must end together: "/v1/health/" has an empty segment left over and does not match
    // "/v1/health".
    return p > pattern.size() && q > path.size();
}

}  // namespace

// Names compare without regard to case and the first match wins. A missing header and an empty one
// both give an empty string.
std::string HttpRequest::Header(std::string_view name) const {
    const auto same = [name](const auto& header) {
        return std::equal(
            name.begin(), name.end(), header.first.begin(), header.first.end(),
            [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    };
    const auto at = std::find_if(headers.begin(), headers.end(), same);
    return at == headers.end() ? std::string() : at->second;
}

Caller HttpRequest::CallerOf() const {
    Caller caller{address, std::nullopt};
    const std::string session = Header("X-Dungeon-Session");
    if (!session.empty()) caller.session = session;
    return caller;
}

nlohmann::json HttpRequest::Json() const {
    // With exceptions turned off the parser returns a discarded value for malformed text, which
    // becomes a bad request here.
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded()) throw ApiError::BadRequest();
    return parsed;
}

HttpAnswer HttpRoutes::AsJson(const Reply& reply) {
    return {reply.status, reply.body.dump()};
}

HttpAnswer RefusalOf(const ApiError& error) {
    return {error.status, nlohmann::json{{"code", error.code}, {"error", error.text}}.dump(),
            "application/json", error.retryAfter};
}

HttpRoutes::Route& HttpRoutes::Add(std::string_view method, std::string_view pattern,
                                   Handler handler) {
    Route& route = routes_.emplace_back();
    route.method = method;
    route.pattern = pattern;
    route.handler = std::move(handler);
    return route;
}

const HttpRoutes::Route* HttpRoutes::Find(std::string_view method, std::string_view path,
                                          std::vector<std::string>& params) const {
    for (const Route& route : routes_)
        if (route.method == method && Matches(route.pattern, path, params)) return &route;
    // A failed match may have left captures behind.
    params.clear();
    return nullptr;
}

std::string UrlDecoded(std::string_view text, bool plus) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only '%' with two hex digits is decoded: "%41" gives 4 * 16 + 1 = 65, 'A'. Anything
        // else, such as "%4" at the end or "%zz", stays as written. The result is not decoded
        // again, so "%2541" becomes "%41".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += plus && text[i] == '+' ? ' ' : text[i];
    }
    return out;
}

QueryParams QueryOf(std::string_view query) {
    QueryParams params;
    size_t at = 0;
    while (at < query.size()) {
        // The text is split before it is decoded, so an encoded '&' or '=' stays part of its name
        // or value. "a=1&&b" gives a = "1" and b = "", and a repeated name keeps all its values.
        const size_t end = std::min(query.find('&', at), query.size());
        const std::string_view pair = query.substr(at, end - at);
        at = end + 1;
        if (pair.empty()) continue;
        const size_t equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        params.emplace(UrlDecoded(name, true), UrlDecoded(value, true));
    }
    return params;
}

}  // namespace backend
