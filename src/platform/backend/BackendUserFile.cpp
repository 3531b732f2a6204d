/*
 * Keeps one account as a JSON object under a fixed name in the data folder. Save writes the object
 * in one atomic step, Load gives it back only when all four values are non-empty strings, and
 * Forget deletes it. Nothing is cached between calls, so Load reads the disk each time and sees
 * what the last Save or Forget left.
 */
#include "platform/backend/BackendUserFile.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/FileIo.h"

namespace platform {
namespace {

// An empty string counts as missing, so {"username": ""} makes Load reject the whole file.
std::optional<std::string> Member(const nlohmann::json& file, const char* name) {
    const auto it = file.find(name);
    if (it == file.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

BackendUserFile::BackendUserFile(std::string dataFolder)
    : path_(std::move(dataFolder) + "/" + kFileName) {}

std::optional<StoredAccount> BackendUserFile::Load() const {
    const std::optional<std::string> text = ReadFileText(path_);
    if (!text) return std::nullopt;
    // With exceptions off, broken JSON comes back as a discarded value, which is not an object and
    // so reaches the damaged-file path below.
    const nlohmann::json file = nlohmann::json::parse(*text, nullptr, false);
    if (file.is_object()) {
        const auto id = Member(file, "objectId");
        const auto name = Member(file, "username");
        const auto token = Member(file, "sessionToken");
        const auto password = Member(file, "password");
        if (id && name && token && password) return StoredAccount{{*id, *name}, *token, *password};
    }
    engine::Log::Write("back-end user file damaged, no user: " + path_);
    return std::nullopt;
}

bool BackendUserFile::Save(const StoredAccount& account) const {
    const nlohmann::json file = {{"objectId", account.user.objectId},
                                 {"username", account.user.username},
                                 {"sessionToken", account.sessionToken},
                                 {"password", account.password}};
    // The temporary file the write goes through is created for its owner only (mode 0600),
    // and the rename keeps that mode.
    return WriteFileAtomically(path_,
                               file.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void BackendUserFile::Forget() const {
    std::remove(path_.c_str());
}

}  // namespace platform
