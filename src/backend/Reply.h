#pragma once

#include <nlohmann/json.hpp>

namespace backend {

// What a route of the service answers: the HTTP status and the JSON body.
struct Reply {
    int status = 200;
    nlohmann::json body;
};

}  // namespace backend
