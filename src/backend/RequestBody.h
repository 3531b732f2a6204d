#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/ApiError.h"

namespace backend {

// The body must be an object whose members are all among `allowed`.
const nlohmann::json& Object(const nlohmann::json& body, std::initializer_list<const char*> allowed,
                             const ApiError& unknownMember = ApiError::BadRequest());

// The string member `key`; refused when it is missing or not a string.
const std::string& Text(const nlohmann::json& object, const char* key);

// The password member `key`, of 6 to 128 bytes.
const std::string& Password(const nlohmann::json& body, const char* key = "password");

}  // namespace backend
