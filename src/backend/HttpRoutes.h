#pragma once

#include <deque>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "backend/BackendService.h"
#include "backend/Reply.h"

namespace backend {

// A request as a route sees it: read whole, within its caps, its application key checked.
struct HttpRequest {
    std::string method;
    std::string path;  // decoded, without the query
    QueryParams query;
    std::vector<std::pair<std::string, std::string>> headers;  // as sent
    std::string body;
    std::string address;  // the client's
    bool loopback = false;
    std::vector<std::string> params;  // what the route's {placeholders} matched, in order

    // The first header of that name (in any letter case); empty when none.
    std::string Header(std::string_view name) const;
    Caller CallerOf() const;
    // The body as JSON; a body that is not JSON is refused with 400.
    nlohmann::json Json() const;
};

// What goes back: a route's reply as JSON, or a text of another type.
struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    int retryAfter = 0;  // seconds, sent as Retry-After when not 0
};

// The routes by method and path pattern, where a {name} segment matches any one segment.
class HttpRoutes {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;
    static constexpr size_t kBodyCap = 16 * 1024;

    struct Route {
        std::string method;
        std::string pattern;
        Handler handler;
        size_t bodyCap = kBodyCap;
        bool open = false;  // answered without the application key

        Route& BodyCap(size_t bytes) {
            bodyCap = bytes;
            return *this;
        }
        Route& Open() {
            open = true;
            return *this;
        }
    };

    template <class F>
    Route& Get(std::string_view pattern, F f) {
        return Add("GET", pattern, Wrapped(std::move(f)));
    }
    template <class F>
    Route& Post(std::string_view pattern, F f) {
        return Add("POST", pattern, Wrapped(std::move(f)));
    }
    template <class F>
    Route& Put(std::string_view pattern, F f) {
        return Add("PUT", pattern, Wrapped(std::move(f)));
    }
    template <class F>
    Route& Delete(std::string_view pattern, F f) {
        return Add("DELETE", pattern, Wrapped(std::move(f)));
    }

    // The route of a method and decoded path, with what its placeholders matched; null when
    // none.
    const Route* Find(std::string_view method, std::string_view path,
                      std::vector<std::string>& params) const;

private:
    static HttpAnswer AsJson(const Reply& reply);
    template <class F>
    static Handler Wrapped(F f) {
        if constexpr (std::is_same_v<std::invoke_result_t<F, const HttpRequest&>, Reply>)
            return [f = std::move(f)](const HttpRequest& r) { return AsJson(f(r)); };
        else
            return Handler(std::move(f));
    }
    Route& Add(std::string_view method, std::string_view pattern, Handler handler);

    std::deque<Route> routes_;  // a deque: the reference Add hands out stays good
};

struct ApiError;
// A refusal's answer: its status and {"code": ..., "error": ...}.
HttpAnswer RefusalOf(const ApiError& error);

// `%xx` decoded, and `+` as a space when `plus` (a query's convention, not a path's).
std::string UrlDecoded(std::string_view text, bool plus);
// A target's query as name and value pairs, decoded.
QueryParams QueryOf(std::string_view query);

}  // namespace backend
