#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/ApiError.h"

namespace backend {

// What is wrong with a user name, or nothing: 1 to 20 code points of valid UTF-8, each one
// visible (no control, format, private-use or unassigned-looking characters, no space other
// than an ordinary one between other characters), with at most 2 combining marks on one
// letter and 4 in all, counted once composed.
std::optional<ApiError> CheckUserName(std::string_view name);

// The form two names share when a player would read them as one: compatibility forms
// (full-width letters, ligatures) and letter case folded (NFKC_Casefold), then letters that
// look alike mapped to one (the confusables skeleton of UTS #39). Uniqueness of names is
// checked on this form.
std::string NameKey(std::string_view name);

// The key of the servers before NameKey: each code point mapped to its lower case. An account
// whose new key another account held keeps this one, and signs in by it.
std::string LegacyNameKey(std::string_view name);

// The keys of stored users, given as (old key, name) in the order they signed up, once they
// move to NameKey: a user whose key does not change keeps it; the others get the new key
// unless a user before them has it, and else keep their old key, so two accounts whose new
// keys meet both survive. A user whose old key is gone too gets it with a unit separator and
// a number after it (reachable by session only).
std::vector<std::string> MigratedNameKeys(
    const std::vector<std::pair<std::string, std::string>>& users);

}  // namespace backend
