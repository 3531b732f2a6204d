/*
 * Builds the desktop game's launch settings by running one table of options over three sources.
 * Each table row carries a setter that takes text, checks it and writes one field, returning an
 * empty string when it took the value and the reason when it did not. LoadSettings finds the data
 * folder first, then applies the settings file, the environment and the command line through those
 * setters, so a later source overwrites an earlier one, and last checks that the chosen modes fit
 * together. The same table feeds the help text, and RememberLanguage writes back to the file that
 * the next launch reads.
 */
#include "AppSettings.h"

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIo.h"
#include "platform/storage/NumberText.h"
#include "platform/storage/SettingsFile.h"
#include "scene/KeyScript.h"

namespace desktop {
namespace {

using Option = platform::SettingOption<AppSettings>;
using Apply = decltype(Option::apply);

// Makes a setter for a plain text field, which takes whatever it is given, an empty text included.
// It captures which member to write, not an object, so one setter kept in the static table serves
// whichever AppSettings is passed in.
Apply Text(std::string Game::Settings::*field) {
    return [field](AppSettings& s, const std::string& v) {
        s.game.*field = v;
        return std::string();
    };
}

// Both limits are allowed: 100 and 16384 pass, 99 and 16385 are refused. A refused size leaves the
// field as a weaker source or the default set it.
Apply Pixels(int AppSettings::*field) {
    return [field](AppSettings& s, const std::string& v) {
        auto n = platform::ParseNumber<int>(v);
        if (!n || *n < 100 || *n > 16384) return "a size in pixels from 100 to 16384: " + v;
        s.*field = *n;
        return std::string();
    };
}

Apply Placements(std::optional<std::array<std::string, 2>> AppSettings::*field) {
    return [field](AppSettings& s, const std::string& v) {
        // Exactly one comma is required: "a,b" gives "a" and "b", while "a" and "a,b,c" are
        // refused. The parts are neither trimmed nor checked for being empty, so "a," gives "a"
        // and an empty id.
        const size_t comma = v.find(',');
        if (comma == std::string::npos || v.find(',', comma + 1) != std::string::npos)
            return "two placement ids with a comma between: " + v;
        s.*field = std::array<std::string, 2>{v.substr(0, comma), v.substr(comma + 1)};
        return std::string();
    };
}

std::string ApplySeed(AppSettings& s, const std::string& v) {
    auto n = platform::ParseNumber<uint64_t>(v);
    if (!n) return "a whole number from 0 up: " + v;
    s.game.seed = *n;
    return {};
}

// The words are matched exactly, so "True" or "on" is refused and the field keeps its value.
std::string ApplyFullscreen(AppSettings& s, const std::string& v) {
    if (v == "1" || v == "true" || v == "yes") {
        s.fullscreen = true;
    } else if (v == "0" || v == "false" || v == "no") {
        s.fullscreen = false;
    } else {
        return "true or false: " + v;
    }
    return {};
}

std::string ApplyLanguage(AppSettings& s, const std::string& v) {
    const std::optional<Game::Language> language = Game::Texts::FromCode(v);
    if (!language) return "zh or en: " + v;
    s.game.language = *language;
    return {};
}

// The range test is written as a negated "inside the range", because a NaN fails every comparison
// and so is refused here; testing for "below or above" would let it through.
std::string ApplyKeyInterval(AppSettings& s, const std::string& v) {
    auto n = platform::ParseNumber<float>(v);
    // A shorter pace than a frame or two, or one of hours, makes no script anyone can watch.
    if (!n || !(*n >= 0.01f && *n <= 10)) return "seconds from 0.01 to 10: " + v;
    s.keyInterval = *n;
    return {};
}

// The whole script is checked before it is stored, so one unknown letter refuses all of it rather
// than playing the part before it.
std::string ApplyKeys(AppSettings& s, const std::string& v) {
    if (!Game::KeyScript::IsValid(v))
        return "only the letters L R U D l r u d S A W G N T M and '.': " + v;
    s.keys = v;
    return {};
}

// The key names of one entry of the key bindings, a name or a list of them; nothing when it is
// neither.
std::optional<std::vector<std::string>> KeyNames(const nlohmann::json& entry) {
    if (entry.is_string()) return std::vector<std::string>{entry.get<std::string>()};
    if (!entry.is_array()) return std::nullopt;
    // One element that is not a string rejects the whole list, so an action never gets half of
    // what was written for it. An empty array passes and yields an empty list.
    std::vector<std::string> names;
    for (const nlohmann::json& k : entry) {
        if (!k.is_string()) return std::nullopt;
        names.push_back(k.get<std::string>());
    }
    return names;
}

// An object of actions and the keys they get: {"throw": "Left Shift", "up": ["Up", "I"]}.
// Every entry that cannot be used is told and leaves its action the keys it had, the others
// are taken; a key named for two actions is neither's.
std::string ApplyKeyBindings(AppSettings& s, const std::string& v) {
    // With exceptions turned off, broken JSON comes back as a discarded value, which is not an
    // object, so the test below catches bad syntax as well as a wrong type.
    const nlohmann::json bindings = nlohmann::json::parse(v, nullptr, false);
    if (!bindings.is_object())
        return "an object of actions and their keys, {\"up\": [\"Up\", \"W\"]}: " + v;
    std::map<std::string, std::vector<std::string>> entries;
    std::string problems;
    // Collects the problems into one text, as in "up: first; down: second", so that one bad entry
    // does not hide the next.
    auto tell = [&problems](const std::string& action, const std::string& problem) {
        problems += (problems.empty() ? "" : "; ") + action + ": " + problem;
    };
    // Entries of the wrong shape are told here and stay out of the map, so they play no part in
    // the search for shared keys.
    for (const auto& [action, keys] : bindings.items()) {
        if (std::optional<std::vector<std::string>> names = KeyNames(keys))
            entries.emplace(action, std::move(*names));
        else
            tell(action, "a key name or a list of them, its keys are kept");
    }
    // Which actions name each key has to be known in full before anything is bound; otherwise the
    // first of two rivals would already have the key when the second turned up. Only the entries
    // of this object are compared. Names that give no key are skipped here and still reach Bind
    // with the rest of their list.
    std::map<SDL_Keycode, std::vector<std::string>> namedFor;
    for (const auto& [action, names] : entries)
        for (const std::string& name : names)
            if (const auto key = platform::sdl::KeyBindings::Key(name)) {
                // The entries are walked one action at a time, so looking at the last action is
                // enough to count a key once when its action repeats it: {"up": ["W", "W"]} is no
                // clash.
                std::vector<std::string>& actions = namedFor[*key];
                if (actions.empty() || actions.back() != action) actions.push_back(action);
            }
    // With {"up": ["W", "I"], "down": ["W"], "left": ["A"]}, W has two actions, so "up" and "down"
    // are both told and neither reaches Bind, not even for I; "left" is bound.
    for (const auto& [action, names] : entries) {
        std::string twice;
        for (const std::string& name : names) {
            const auto key = platform::sdl::KeyBindings::Key(name);
            if (key && namedFor[*key].size() > 1) twice = name;
        }
        const std::string problem = twice.empty()
                                        ? s.keyBindings.Bind(action, names)
                                        : twice + " is named for two actions, its keys are kept";
        if (!problem.empty()) tell(action, problem);
    }
    // A text here does not mean that nothing changed: the entries without a problem are already
    // bound.
    return problems;
}

std::string ApplySpeed(AppSettings& s, const std::string& v) {
    auto n = platform::ParseNumber<double>(v);
    if (!n || !(*n > 0) || *n > 1000) return "a speed above 0, at most 1000: " + v;
    s.replaySpeed = *n;
    return {};
}

// Zero is refused because zero frames is how the settings say that there is no scripted mode.
std::string ApplyFrames(AppSettings& s, const std::string& v) {
    auto n = platform::ParseNumber<int>(v);
    if (!n || *n <= 0) return "a number of frames above 0: " + v;
    s.frames = *n;
    return {};
}

// The columns are the flag, the environment variable, the key in settings.json, the name of the
// flag's value in the help, the help text and the setter; nullptr marks a source or value the
// option lacks. The data folder has no file key, since the file is found through it. The script
// and replay options have neither a variable nor a file key, so they hold for one launch only. The
// table is built at the first call and shared after that.
const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"--seed", "DUNGEON_SEED", "seed", "N", "seed of both random streams (default: the clock)",
         ApplySeed},
        {"--data-dir", "DUNGEON_DATA_DIR", nullptr, "DIR",
         "data folder (default: $XDG_DATA_HOME/dungeon); one game at a time",
         Text(&Game::Settings::dataFolder)},
        {"--width", "DUNGEON_WIDTH", "width", "PX", "window width (default 540)",
         Pixels(&AppSettings::width)},
        {"--height", "DUNGEON_HEIGHT", "height", "PX", "window height (default 960)",
         Pixels(&AppSettings::height)},
        {"--fullscreen", "DUNGEON_FULLSCREEN", "fullscreen", nullptr, "start in full screen (F11)",
         ApplyFullscreen},
        {"--font", "DUNGEON_FONT", "font", "FILE",
         "font file with Chinese letters (default: found through fontconfig)",
         [](AppSettings& s, const std::string& v) {
             s.font = v;
             return std::string();
         }},
        {"--language", "DUNGEON_LANGUAGE", "language", "zh|en",
         "language of the screens: zh Chinese (default), en English", ApplyLanguage},
        {"--save-salt", "DUNGEON_SAVE_SALT", "saveSalt", "TEXT", "salt of the save file's digest",
         Text(&Game::Settings::saveSalt)},
        {"--key-interval", "DUNGEON_KEY_INTERVAL", "keyInterval", "S",
         "seconds per key of a script (default 0.35)", ApplyKeyInterval},
        {"--key-bindings", "DUNGEON_KEY_BINDINGS", "keyBindings", "JSON",
         "keys for the actions listed below, e.g. {\"throw\": \"Left Shift\"}", ApplyKeyBindings},
        {"--backend-id", "DUNGEON_BACKEND_ID", "backendId", "ID", "cloud back-end application id",
         [](AppSettings& s, const std::string& v) {
             s.game.backend.appId = v;
             return std::string();
         }},
        {"--backend-key", "DUNGEON_BACKEND_KEY", "backendKey", "KEY", "cloud back-end key",
         [](AppSettings& s, const std::string& v) {
             s.game.backend.appKey = v;
             return std::string();
         }},
        {"--backend-server", "DUNGEON_BACKEND_SERVER", "backendServer", "URL",
         "cloud back-end address, http://127.0.0.1:PORT or https://... (default: none, offline)",
         [](AppSettings& s, const std::string& v) {
             s.game.backend.server = v;
             return std::string();
         }},
        {"--sign-up-password", "DUNGEON_SIGN_UP_PASSWORD", "signUpPassword", "TEXT",
         "password of the back-end account the game signs up (default: a random one per install)",
         Text(&Game::Settings::signUpPassword)},
        {"--ad-app-android", "DUNGEON_AD_APP_ANDROID", "adAppIdAndroid", "ID",
         "advertising application id, Android", Text(&Game::Settings::adAppIdAndroid)},
        {"--ad-app-ios", "DUNGEON_AD_APP_IOS", "adAppIdIos", "ID",
         "advertising application id, iOS", Text(&Game::Settings::adAppIdIos)},
        {"--ad-app-key", "DUNGEON_AD_APP_KEY", "adAppKey", "KEY", "advertising key",
         Text(&Game::Settings::adAppKey)},
        {"--ad-placements-android", "DUNGEON_AD_PLACEMENTS_ANDROID", "adPlacementsAndroid", "ID,ID",
         "the two rewarded-video placements, Android",
         Placements(&AppSettings::adPlacementsAndroid)},
        {"--ad-placements-ios", "DUNGEON_AD_PLACEMENTS_IOS", "adPlacementsIos", "ID,ID",
         "the two rewarded-video placements, iOS", Placements(&AppSettings::adPlacementsIos)},
        {"--keys", nullptr, nullptr, "SCRIPT",
         "scripted mode: keys to play (L R U D walk, l r u d throw, . wait,\n"
         "                                S save, A floor-bonus ad, W revive ad, G give up,\n"
         "                                N restart, T close the tip, M the minimap)",
         ApplyKeys},
        {"--frames", nullptr, nullptr, "K", "scripted mode: frames to run before quitting",
         ApplyFrames},
        {"--continue", nullptr, nullptr, nullptr,
         "scripted mode: continue the saved run when one is offered",
         [](AppSettings& s, const std::string&) {
             s.saveOffer = 1;
             return std::string();
         }},
        {"--new-run", nullptr, nullptr, nullptr,
         "scripted mode: start a new run when a saved one is offered",
         [](AppSettings& s, const std::string&) {
             s.saveOffer = -1;
             return std::string();
         }},
        {"--screenshot", nullptr, nullptr, "FILE", "scripted mode: PNG of the last frame",
         [](AppSettings& s, const std::string& v) {
             s.screenshot = v;
             return std::string();
         }},
        {"--replay", nullptr, nullptr, "FILE",
         "plays a run record (lastrun.json) in the window; with --screenshot it keeps the last "
         "frame and quits at the end",
         [](AppSettings& s, const std::string& v) {
             s.replay = v;
             return std::string();
         }},
        {"--speed", nullptr, nullptr, "K", "replay mode: K times as fast as it was played",
         ApplySpeed},
    };
    return options;
}

std::string SettingsPath(const std::string& dataFolder) {
    return dataFolder + "/settings.json";
}

// A JSON value as the text a flag would carry.
std::optional<std::string> AsText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    // Numbers go back to text so that the file passes through the same parsing and range checks as
    // a flag: 540 becomes "540".
    if (v.is_number()) return v.dump();
    // The file may give the two placements as an array: ["a", "b"] becomes "a,b", the form
    // Placements splits again.
    if (v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_string())
        return v[0].get<std::string>() + "," + v[1].get<std::string>();
    // Key bindings are an object in the file; ApplyKeyBindings parses this text once more.
    if (v.is_object()) return v.dump();
    // Null and arrays of any other shape have no text form.
    return std::nullopt;
}

// What the scripted mode and the replay mode take only together.
std::string CheckModes(const AppSettings& s) {
    // A screenshot is accepted with either mode, a key script only with --frames.
    if (!s.Scripted() && (!s.keys.empty() || (!s.screenshot.empty() && s.replay.empty())))
        return "--keys and --screenshot belong to scripted mode, which needs --frames";
    // The speed is compared with its default, so --speed 1 without --replay goes unremarked.
    if (s.replay.empty() && s.replaySpeed != 1) return "--speed belongs to --replay";
    if (!s.replay.empty() && s.Scripted()) return "--replay and scripted mode do not go together";
    // Refused before the run is played, rather than waited on at its end.
    if (const std::string why = platform::WhyNotWritableFile(s.screenshot);
        !s.screenshot.empty() && !why.empty())
        return "--screenshot " + s.screenshot + ": " + why;
    return {};
}

}  // namespace

SettingsOutcome LoadSettings(const std::vector<std::string>& args, const EnvLookup& env) {
    SettingsOutcome out;
    // Help is answered before any folder is resolved or file read, with the settings left at their
    // defaults.
    out.help = platform::AsksForHelp(args);
    if (out.help) return out;
    AppSettings& s = out.settings;
    // The data folder comes first: the settings file lives in it.
    s.game.dataFolder = platform::ResolveDataFolder(
        platform::FlagOrEnv(args, env, "--data-dir", "DUNGEON_DATA_DIR"));
    const auto log = [](const std::string& line) {
        engine::Log::Write(engine::Log::Printable(line));
    };
    // The order of these three calls is the order of strength. With a width of 600 in the file,
    // 700 in the environment and 800 on the command line, the field is written three times and
    // ends at 800.
    platform::ApplySettingsFile(s, Options(), SettingsPath(s.game.dataFolder), AsText, log);
    platform::ApplySettingsEnv(s, Options(), env, log);
    out.error = platform::ApplySettingsFlags(s, Options(), args, engine::Log::Printable);
    // The modes are checked once all sources are in, and only when the flags were good, so the
    // first error is the one reported.
    if (out.error.empty()) out.error = CheckModes(s);
    // The data folder's own setter may have stored the text of the variable or flag as it was
    // typed, so it is resolved again; this time the problem, if there is one, is kept for the game
    // to show.
    s.game.dataFolder = platform::ResolveDataFolder(s.game.dataFolder, &s.dataFolderProblem);
    return out;
}

platform::sdl::Window::Options WindowOptions(const AppSettings& settings, int frameRate) {
    platform::sdl::Window::Options o;
    o.width = settings.width;
    o.height = settings.height;
    o.fullscreen = settings.fullscreen;
    o.targetFrameRate = frameRate;
    return o;
}

// Without a file to read it starts from an empty object, so the first choice creates the file. The
// environment and the command line still outrank what is kept here at the next launch.
bool RememberLanguage(const std::string& dataFolder, Game::Language language) {
    const std::string path = SettingsPath(dataFolder);
    nlohmann::json file = nlohmann::json::object();
    if (const std::optional<std::string> text = platform::ReadFileText(path)) {
        file = nlohmann::json::parse(*text, nullptr, false);
        // A file the player broke is theirs to mend; it is not written over.
        if (!file.is_object()) {
            engine::Log::Write("settings file damaged, the language is not kept: " + path);
            return false;
        }
    }
    // Only this key is replaced in the parsed object, which is then written back whole with an
    // indent of two.
    file["language"] = std::string(Game::Texts::Code(language));
    return platform::WriteFileAtomically(path, file.dump(2) + "\n");
}

// A variable that is set but empty gives an empty text, not nothing, so the two cases stay
// distinct for the caller.
std::optional<std::string> ProcessEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::optional<std::string>(v) : std::nullopt;
}

std::string SettingsHelp() {
    std::ostringstream out;
    out << "Usage: dungeon [options]\n"
           "       dungeon --seed N --keys SCRIPT --frames K --screenshot FILE [--key-interval S]\n"
           "       dungeon --replay FILE [--speed K]\n"
           "\n"
           "Settings come from settings.json in the data folder, then the environment, then\n"
           "these options, each stronger than the one before.\n\n";
    out << platform::SettingsHelpLines(Options(), 32, "settings.json");
    out << "  --help                        this text\n"
           "\n"
           "Keys (the action's name, its keys, what it does); \"keyBindings\" in settings.json\n"
           "gives an action other keys, by SDL's key names: {\"up\": [\"Up\", \"I\"]}.\n";
    // The help lists the built-in keys, not those the player has bound, because no settings are
    // loaded for it.
    const platform::sdl::KeyBindings defaults;
    for (const platform::sdl::KeyBindings::Action& a : defaults.Actions()) {
        std::string line = std::string("  ") + a.name;
        // The name's column is 14 wide including the indent of two, which leaves 12 letters for a
        // name: "up" makes 4 and gets 10 spaces.
        line += std::string(14 - line.size(), ' ') + platform::sdl::KeyBindings::Names(a.keys);
        // The description starts at column 36, or one space after a longer list of keys: a line of
        // 20 gets 16 spaces, one of 40 gets a single space.
        out << line << std::string(line.size() < 36 ? 36 - line.size() : 1, ' ') << a.does << "\n";
    }
    return out.str();
}

}  // namespace desktop
