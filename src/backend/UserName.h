#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/ApiError.h"

namespace backend {

// What is wrong with a user name, or nothing: 1 to 20 code points of valid UTF-8, each one
// visible (no control, format, private-use or unassigned-looking characters, no space other
// than an ordinary one between other characters).
std::optional<ApiError> CheckUserName(std::string_view name);

// The form two names share when they differ only in letter case: each code point mapped to
// its lower case. Uniqueness of names is checked on this form.
std::string NameKey(std::string_view name);

}  // namespace backend
