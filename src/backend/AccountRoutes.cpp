// The routes of a signed-in player's own account: signing out, a new password, deleting it.

#include "backend/ApiError.h"
#include "backend/BackendService.h"
#include "backend/Reply.h"
#include "backend/RequestBody.h"
#include "backend/Secrets.h"

namespace backend {

StoredUser BackendService::CheckedUser(const Caller& caller, const nlohmann::json& body) {
    const int64_t userId = SessionUser(caller);
    const std::string& password = Password(body);
    // A stolen session must not become a way to guess the password at speed.
    if (!passwordChecksByUser_.Allow(std::to_string(userId))) throw ApiError::TooMany();
    std::optional<StoredUser> user = store_.UserById(userId);
    if (!user) throw ApiError::NoSession();
    if (!passwords_.Verify(user->passwordHash, password)) throw ApiError::WrongPassword();
    return std::move(*user);
}

Reply BackendService::SignOut(const Caller& caller) {
    SessionUser(caller);
    store_.EndSession(Sha256Hex(*caller.session));
    return {200, nlohmann::json::object()};
}

Reply BackendService::ChangePassword(const Caller& caller, const nlohmann::json& body) {
    Object(body, {"password", "newPassword"});
    const std::string& newPassword = Password(body, "newPassword");
    const StoredUser user = CheckedUser(caller, body);
    const std::string token = NewToken();
    store_.ReplacePassword(user.id, passwords_.Hash(newPassword), Sha256Hex(token));
    return {200, UserAnswer(user, token)};
}

Reply BackendService::DeleteAccount(const Caller& caller, const nlohmann::json& body) {
    Object(body, {"password"});
    const StoredUser user = CheckedUser(caller, body);
    board_.RemoveUser(user.id);
    return {200, nlohmann::json::object()};
}

}  // namespace backend
