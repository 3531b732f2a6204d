#pragma once

#include <optional>
#include <string>

#include "platform/backend/BackendClient.h"

namespace platform {

// The account this install signed up: what the client needs to act as that player after a
// restart (the session) and to sign in again when the session is gone (the password).
struct StoredAccount {
    BackendUser user;
    std::string sessionToken;
    std::string password;
};

// The signed-up account kept in the data folder. The file holds a password and a session, so
// it is written atomically and readable by its owner only; a damaged file means no account.
class BackendUserFile {
public:
    static constexpr const char* kFileName = "backend-user.json";

    explicit BackendUserFile(std::string dataFolder);

    // Nothing when there is no file; a damaged one is logged and read as nothing.
    std::optional<StoredAccount> Load() const;
    bool Save(const StoredAccount& account) const;
    void Forget() const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace platform
