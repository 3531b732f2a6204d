#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/FileIo.h"

namespace platform {

// One setting of a program, as its command line, its environment and its settings file name it.
template <class Settings>
struct SettingOption {
    const char* flag;
    const char* env;    // null: command line only
    const char* key;    // in the settings file; null: not there
    const char* value;  // what the flag takes, for the help; null: a switch
    const char* help;
    // Applies one value; returns what is wrong with it, or nothing.
    std::function<std::string(Settings&, const std::string&)> apply;
};

// Applies the settings file at `path` (nothing when there is none) through the options whose
// key its members name. `asText` turns a member into the text its flag would carry; every
// problem, a damaged file or a member refused, goes to `warn` as one line.
template <class Settings, class AsText, class Warn>
void ApplySettingsFile(Settings& settings, const std::vector<SettingOption<Settings>>& options,
                       const std::string& path, AsText asText, Warn warn) {
    const std::optional<std::string> text = ReadFileText(path);
    if (!text) return;
    const nlohmann::json file = nlohmann::json::parse(*text, nullptr, false);
    if (!file.is_object()) {
        warn("settings file damaged, ignored: " + path);
        return;
    }
    for (const auto& [key, value] : file.items()) {
        const SettingOption<Settings>* option = nullptr;
        for (const SettingOption<Settings>& o : options)
            if (o.key && key == o.key) option = &o;
        const std::optional<std::string> v = asText(value);
        const std::string problem = !option ? "unknown setting"
                                    : !v    ? "not a value"
                                            : option->apply(settings, *v);
        if (!problem.empty()) warn("settings file: " + key + ": " + problem);
    }
}

}  // namespace platform
