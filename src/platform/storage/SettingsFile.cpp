/*
 * Loads a JSON settings file into a flat list of keys and texts, leaving the wording of each value
 * to the caller.
 */
#include "platform/storage/SettingsFile.h"

#include <nlohmann/json.hpp>

#include "platform/storage/FileIo.h"

namespace platform {

std::optional<SettingsMembers> ReadSettingsFile(const std::string& path,
                                                const SettingsMemberText& asText) {
    const std::optional<std::string> text = ReadFileText(path);
    if (!text) return SettingsMembers{};
    // With exceptions off, malformed text parses to a discarded value, which is_object rejects
    // just like an array.
    const nlohmann::json file = nlohmann::json::parse(*text, nullptr, false);
    if (!file.is_object()) return std::nullopt;
    SettingsMembers members;
    for (const auto& [key, value] : file.items()) members.emplace_back(key, asText(value));
    return members;
}

}  // namespace platform
