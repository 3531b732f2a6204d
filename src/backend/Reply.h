#pragma once

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace backend {

// What a route of the service answers: the HTTP status and the JSON body.
struct Reply {
    int status = 200;
    nlohmann::json body;
};

// A board's value as an answer writes it: whole values as integers, so a score reads "512",
// not "512.0".
// Only values within the board's range (1e15) are cast, so the cast is always defined.
inline nlohmann::json ValueJson(double v) {
    if (v == std::floor(v) && std::fabs(v) <= 1e15) return static_cast<int64_t>(v);
    return v;
}

}  // namespace backend
