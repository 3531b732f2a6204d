/*
 * Sends the tests' HTTP requests and gathers each outcome into an ApiAnswer. Call does the
 * sending; SignUp and Submit build their JSON and go through it, and the token SignUp returns is
 * what Submit passes on as the session header.
 */
#include "Api.h"

#include <stdexcept>

namespace backendtest {

ApiAnswer Call(httplib::Client& client, const std::string& method, const std::string& path,
               const std::optional<std::string>& body, const std::optional<std::string>& session,
               const httplib::Headers& extra) {
    httplib::Headers headers = extra;
    if (session) headers.emplace("X-Dungeon-Session", *session);
    httplib::Result result(nullptr, httplib::Error::Unknown);
    const std::string content = body.value_or("");
    if (method == "GET")
        result = client.Get(path.c_str(), headers);
    else if (method == "POST")
        result = client.Post(path.c_str(), headers, content, "application/json");
    else if (method == "PUT")
        result = client.Put(path.c_str(), headers, content, "application/json");
    else if (method == "DELETE")
        result = client.Delete(path.c_str(), headers, content, "application/json");
    else
        throw std::invalid_argument("no such method in the tests: " + method);
    ApiAnswer answer;
    // The status stays 0 here, which no HTTP answer has, and raw says what went wrong.
    if (!result) {
        answer.raw = "no answer: " + httplib::to_string(result.error());
        return answer;
    }
    answer.status = result->status;
    answer.raw = result->body;
    answer.headers = result->headers;
    // Parsing runs without exceptions: a body that is not JSON gives a discarded value, and raw
    // still holds the text.
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    return answer;
}

TestUser SignUp(httplib::Client& client, const std::string& name, const std::string& password) {
    const nlohmann::json body = {{"username", name}, {"password", password}};
    const ApiAnswer a = Call(client, "POST", "/v1/users", body.dump());
    if (a.status != 201) throw std::runtime_error("sign-up of " + name + " failed: " + a.raw);
    return {name, password, a.body["objectId"], a.body["sessionToken"]};
}

ApiAnswer Submit(httplib::Client& client, const TestUser& user, double value) {
    // The innermost braces make one object, the pair around them an array holding it.
    const nlohmann::json body = {
        {"statistics", {{{"statisticName", "world_allTime"}, {"statisticValue", value}}}},
        {"overwrite", false}};
    return Call(client, "PUT", "/v1/users/me/statistics", body.dump(), user.token);
}

}  // namespace backendtest
