#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace backendtest {

struct ApiAnswer {
    int status = 0;  // 0: no answer at all
    nlohmann::json body;
    std::string raw;
    httplib::Headers headers;
};

// One request with an optional JSON body (sent as it stands) and session token.
ApiAnswer Call(httplib::Client& client, const std::string& method, const std::string& path,
               const std::optional<std::string>& body = std::nullopt,
               const std::optional<std::string>& session = std::nullopt,
               const httplib::Headers& extra = {});

// A signed-up user: its answer's session token and object id.
struct TestUser {
    std::string name;
    std::string password;
    std::string objectId;
    std::string token;
};
TestUser SignUp(httplib::Client& client, const std::string& name,
                const std::string& password = "secret-password");
// The statistic the server answers with after the write, or the status when it refused.
ApiAnswer Submit(httplib::Client& client, const TestUser& user, double value);

}  // namespace backendtest
