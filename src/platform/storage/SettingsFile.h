#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// A program's settings come from its settings file, then its environment, then its command
// line, each stronger than the one before. The program keeps the meaning of every option and
// where its messages go; these passes only walk the options.

// True when the command line asks for the help instead of a run.
inline bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

// The command line's value of `flag`, else the environment's `name`, else nothing: for the
// settings that say where the settings file is, read before it.
template <class Env>
std::string FlagOrEnv(const std::vector<std::string>& args, const Env& env, const std::string& flag,
                      const std::string& name) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == flag) return args[i + 1];
    return env(name).value_or("");
}

// Turns a member of a settings file into the text its flag would carry; nothing: not a value.
using SettingsMemberText = std::function<std::optional<std::string>(const nlohmann::json&)>;
// The members of a settings file, by key, as `asText` read them.
using SettingsMembers = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The members of the settings file at `path` (none when there is no file); nothing when the
// file is not a JSON object.
std::optional<SettingsMembers> ReadSettingsFile(const std::string& path,
                                                const SettingsMemberText& asText);

// Applies the settings file at `path` (nothing when there is none) through the options whose
// key its members name. `asText` turns a member into the text its flag would carry; every
// problem, a damaged file or a member refused, goes to `warn` as one line.
template <class Settings, class Warn>
void ApplySettingsFile(Settings& settings, const std::vector<SettingOption<Settings>>& options,
                       const std::string& path, const SettingsMemberText& asText, Warn warn) {
    const std::optional<SettingsMembers> members = ReadSettingsFile(path, asText);
    if (!members) {
        warn("settings file damaged, ignored: " + path);
        return;
    }
    for (const auto& [key, v] : *members) {
        const SettingOption<Settings>* option = nullptr;
        for (const SettingOption<Settings>& o : options)
            if (o.key && key == o.key) option = &o;
        const std::string problem = !option ? "unknown setting"
                                    : !v    ? "not a value"
                                            : option->apply(settings, *v);
        if (!problem.empty()) warn("settings file: " + key + ": " + problem);
    }
}

// Applies every option's environment variable that is set. A value refused is passed over and
// goes to `warn` as one line. `env` gives a variable's value, or nothing when it is unset.
template <class Settings, class Env, class Warn>
void ApplySettingsEnv(Settings& settings, const std::vector<SettingOption<Settings>>& options,
                      const Env& env, Warn warn) {
    for (const SettingOption<Settings>& o : options) {
        if (!o.env) continue;
        if (const std::optional<std::string> v = env(o.env)) {
            if (const std::string problem = o.apply(settings, *v); !problem.empty())
                warn(std::string(o.env) + " ignored: " + problem);
        }
    }
}

// Applies the command line; a switch stands for "true". Returns the first thing wrong (an
// unknown argument, a missing value, a value refused), which stops the pass; nothing when all
// is well. `shown` turns what was typed into the text of the message.
template <class Settings, class Shown>
std::string ApplySettingsFlags(Settings& settings,
                               const std::vector<SettingOption<Settings>>& options,
                               const std::vector<std::string>& args, Shown shown) {
    for (size_t i = 0; i < args.size(); ++i) {
        const SettingOption<Settings>* option = nullptr;
        for (const SettingOption<Settings>& o : options)
            if (args[i] == o.flag) option = &o;
        if (!option) return "unknown argument: " + shown(args[i]);
        if (!option->value) {
            option->apply(settings, "true");
            continue;
        }
        if (i + 1 >= args.size()) return args[i] + " needs " + option->value;
        if (const std::string problem = option->apply(settings, args[++i]); !problem.empty())
            return args[i - 1] + " takes " + shown(problem);
    }
    return {};
}

// The help's lines of the options: the flag and what it takes, its text from `column` on, and
// under it the variable and the settings file's key that set it too, the file named `fileName`.
template <class Settings>
std::string SettingsHelpLines(const std::vector<SettingOption<Settings>>& options, size_t column,
                              const std::string& fileName) {
    std::ostringstream out;
    for (const SettingOption<Settings>& o : options) {
        const std::string flag =
            std::string("  ") + o.flag + (o.value ? std::string(" ") + o.value : "");
        out << flag << std::string(flag.size() < column ? column - flag.size() : 1, ' ') << o.help
            << "\n";
        if (o.env)
            out << std::string(column, ' ') << o.env
                << (o.key ? std::string(", \"") + o.key + "\" in " + fileName : "") << "\n";
    }
    return out.str();
}

}  // namespace platform
