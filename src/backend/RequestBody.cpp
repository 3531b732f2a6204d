/*
 * Checks the shape of a JSON request body and throws an ApiError at the first thing wrong; what
 * passes is returned by reference into the caller's JSON, which must outlive its use.
 */
#include "backend/RequestBody.h"

namespace backend {
namespace {

constexpr size_t kMinPasswordBytes = 6;
constexpr size_t kMaxPasswordBytes = 128;

}  // namespace

const nlohmann::json& Object(const nlohmann::json& body, std::initializer_list<const char*> allowed,
                             const ApiError& unknownMember) {
    if (!body.is_object()) throw ApiError::BadRequest();
    for (const auto& [key, value] : body.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        // Only extra members are refused here; a missing one is found when Text asks for it.
        if (!known) throw unknownMember;
    }
    return body;
}

const std::string& Text(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) throw ApiError::BadRequest();
    return it->get_ref<const std::string&>();
}

const std::string& Password(const nlohmann::json& body, const char* key) {
    const std::string& password = Text(body, key);
    // Bytes are counted, not characters: three two-byte UTF-8 letters already make 6.
    if (password.size() < kMinPasswordBytes || password.size() > kMaxPasswordBytes)
        throw ApiError::BadPassword();
    return password;
}

}  // namespace backend
