// Where each setting of the desktop game comes from, and what is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "AppSettings.h"
#include "platform/engine/Log.h"

namespace {

using desktop::AppSettings;
using desktop::LoadSettings;
using desktop::SettingsOutcome;

// Gives each test a data folder of its own and a pretend environment in `env`, then runs
// LoadSettings against both. A test writes settings.json with WriteFile, fills `env`, and calls
// Load with the command line it wants; both must be set before Load, which reads them during the
// call. The parameterised suites below derive from this class, so their cases share the same three
// sources: file, environment and flags. Log lines are kept off stderr while a test runs, and tests
// that care about them hold an engine::LogCapture across the Load.
class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() : folder(std::filesystem::temp_directory_path() / FolderName()) {
        std::filesystem::create_directories(folder);
        engine::Log::SetStderr(false);
    }
    // Stderr logging is a static switch, so it is turned on again here; otherwise it would stay
    // off for whatever runs next in the process.
    ~SettingsFixture() override {
        std::filesystem::remove_all(folder);
        engine::Log::SetStderr(true);
    }

    // The process id keeps test programs running side by side out of each other's folders. A
    // parameterised test's name holds a slash, as in "Test/FileOnly"; left in, it would make a
    // nested folder, and removing `folder` would leave its parent behind.
    static std::string FolderName() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        return "dungeon-settings-" + std::to_string(::getpid()) + "-" + name;
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // Load that follows. A second call replaces the file's content rather than adding to it.
    void WriteFile(const std::string& json) { std::ofstream(folder / "settings.json") << json; }

    // The fixture's folder goes in front of the test's own arguments, so a test can name another
    // --data-dir after it and have that one count. The lookup answers from `env`, not from the
    // process's environment.
    SettingsOutcome Load(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", folder.string()});
        return LoadSettings(args, [this](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            // A name missing from the map is reported as unset, which differs from a variable set
            // to an empty text.
            return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    }

    std::filesystem::path folder;
    std::map<std::string, std::string> env;
};

// Which of the three sources speak in a case, and the seed that must win. The seeds tell the
// sources apart: 1 is the file's, 2 the environment's, 3 the flag's, and 0 means that no source
// gave one.
struct StrengthCase {
    const char* name;
    bool file, environment, flag;
    uint64_t seed;
};

class SettingStrength : public SettingsFixture,
                        public ::testing::WithParamInterface<StrengthCase> {};

TEST_P(SettingStrength, TheCommandLineBeatsTheEnvironmentWhichBeatsTheFile) {
    const StrengthCase& c = GetParam();
    // The sources overlap only in part, so the merge is checked setting by setting. In FlagOverAll
    // the seed is 3 from the flag, the salt is "fromEnv" because no flag names it, and the width
    // is 720 because only the file does.
    if (c.file) WriteFile(R"({"seed": 1, "width": 720, "saveSalt": "fromFile"})");
    if (c.environment) env = {{"DUNGEON_SEED", "2"}, {"DUNGEON_SAVE_SALT", "fromEnv"}};
    const SettingsOutcome out =
        Load(c.flag ? std::vector<std::string>{"--seed", "3"} : std::vector<std::string>{});
    ASSERT_EQ("", out.error);
    // Presence is checked apart from the value: value_or(0) alone could not tell a missing seed
    // from a seed of 0.
    EXPECT_EQ(c.seed != 0, out.settings.game.seed.has_value());
    EXPECT_EQ(c.seed, out.settings.game.seed.value_or(0));
    // What nothing stronger names stays.
    EXPECT_EQ(c.file ? 720 : 540, out.settings.width);
    // With neither source present the expected salt is read from a default-made Game::Settings, so
    // this test need not change when that default does.
    EXPECT_EQ(c.environment ? "fromEnv"
              : c.file      ? "fromFile"
                            : Game::Settings{}.saveSalt,
              out.settings.game.saveSalt);
}

INSTANTIATE_TEST_SUITE_P(Sources, SettingStrength,
                         ::testing::Values(StrengthCase{"Nothing", false, false, false, 0},
                                           StrengthCase{"FileOnly", true, false, false, 1},
                                           StrengthCase{"EnvOverFile", true, true, false, 2},
                                           StrengthCase{"FlagOverAll", true, true, true, 3},
                                           StrengthCase{"FlagOverEnv", false, true, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFixture, EveryKindOfSettingReachesItsPlace) {
    // The two-part settings have a form for each source: a JSON array here, one comma-separated
    // argument on the command line below. The checks look at the second Android placement and the
    // first iOS one, so a list left unsplit would fail.
    WriteFile(R"({"backendId": "app", "adPlacementsIos": ["b5f1a2c3d4e5f6", "b5f1a2c3d4e5f7"]})");
    env = {{"DUNGEON_FONT", "/fonts/x.ttf"},
           {"DUNGEON_FULLSCREEN", "1"},
           {"DUNGEON_LANGUAGE", "en"},
           {"DUNGEON_BACKEND_SERVER", "https://api.example"}};
    const SettingsOutcome out =
        Load({"--width", "1080", "--height", "1920", "--key-interval", "0.2", "--backend-key", "k",
              "--ad-placements-android", "a1f1a2c3d4e5f6,a1f1a2c3d4e5f7", "--keys", "LRl.",
              "--frames", "300", "--screenshot", "shot.png"});
    ASSERT_EQ("", out.error);
    const AppSettings& s = out.settings;
    EXPECT_EQ(folder.string(), s.game.dataFolder);
    EXPECT_EQ(1080, s.width);
    EXPECT_EQ(1920, s.height);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ("/fonts/x.ttf", s.font);
    EXPECT_EQ(Game::Language::English, s.game.language);
    EXPECT_FLOAT_EQ(0.2f, s.keyInterval);
    EXPECT_EQ("app", s.game.backend.appId);
    EXPECT_EQ("k", s.game.backend.appKey);
    EXPECT_EQ("https://api.example", s.game.backend.server);
    EXPECT_EQ("a1f1a2c3d4e5f7", (*s.adPlacementsAndroid)[1]);
    EXPECT_EQ("b5f1a2c3d4e5f6", (*s.adPlacementsIos)[0]);
    EXPECT_TRUE(s.Scripted());
    EXPECT_EQ("LRl.", s.keys);
    EXPECT_EQ(300, s.frames);
    EXPECT_EQ("shot.png", s.screenshot);
}

// A replay may keep a screenshot without --frames, and it does not count as scripted. Its speed
// can be a fraction, but the refused cases below show that it needs --replay and cannot be 0.
TEST_F(SettingsFixture, AReplayTakesItsSpeedAndMayKeepItsLastFrame) {
    const SettingsOutcome out =
        Load({"--replay", "lastrun.json", "--speed", "2.5", "--screenshot", "end.png"});
    ASSERT_EQ("", out.error);
    EXPECT_EQ("lastrun.json", out.settings.replay);
    EXPECT_DOUBLE_EQ(2.5, out.settings.replaySpeed);
    EXPECT_EQ("end.png", out.settings.screenshot);
    EXPECT_FALSE(out.settings.Scripted());
}

TEST_F(SettingsFixture, TheDataFolderComesFromTheEnvironmentWhenNoFlagNamesIt) {
    const std::filesystem::path other = folder / "from-env";
    env = {{"DUNGEON_DATA_DIR", other.string()}};
    std::ofstream(folder / "unused");
    // LoadSettings is called directly because Load would add a --data-dir flag, which is stronger
    // than the variable under test. The folder does not exist yet, so finding it afterwards shows
    // that LoadSettings made it.
    const SettingsOutcome out =
        LoadSettings({}, [&](const std::string& n) -> std::optional<std::string> {
            return env.count(n) ? std::optional<std::string>(env[n]) : std::nullopt;
        });
    EXPECT_EQ(other.string(), out.settings.game.dataFolder);
    EXPECT_TRUE(std::filesystem::is_directory(other));
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    // A piece of text the error must contain. It is not empty in the cases below, so a command
    // line that is wrongly accepted, leaving an empty error, fails the test too.
    const char* mentions;
};

class RefusedCommandLines : public SettingsFixture,
                            public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCommandLines, AreErrorsThatNameTheProblem) {
    const SettingsOutcome out = Load(GetParam().args);
    EXPECT_NE(std::string::npos, out.error.find(GetParam().mentions)) << out.error;
}

// Some cases break a rule between flags, and the text looked for is then the flag that is missing
// or in conflict: --keys alone must mention --frames. "nan" has its own case because every ordered
// comparison with it is false, so a check for "below 0.01 or above 10" would let it pass.
// ControlBytesEscaped passes a real escape byte and expects the four characters \x1b in the error,
// so that printing it cannot steer the terminal.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, RefusedCommandLines,
    ::testing::Values(
        RefusedCase{"UnknownFlag", {"--colour", "red"}, "--colour"},
        RefusedCase{"MissingValue", {"--seed"}, "--seed needs N"},
        RefusedCase{"NegativeSeed", {"--seed", "-4"}, "--seed"},
        RefusedCase{"TinyWindow", {"--width", "20"}, "--width"},
        RefusedCase{"BadKeys", {"--keys", "LX", "--frames", "9"}, "--keys"},
        RefusedCase{"ZeroFrames", {"--frames", "0"}, "--frames"},
        RefusedCase{"KeysWithoutFrames", {"--keys", "LR"}, "--frames"},
        RefusedCase{"SpeedWithoutReplay", {"--speed", "4"}, "--replay"},
        RefusedCase{"StoppedReplay", {"--replay", "r.json", "--speed", "0"}, "--speed"},
        RefusedCase{
            "ReplayOfAScript", {"--replay", "r.json", "--keys", "L", "--frames", "9"}, "--replay"},
        RefusedCase{"ScreenshotOnADevice",
                    {"--frames", "9", "--screenshot", "/dev/null"},
                    "/dev/null: not a regular file"},
        RefusedCase{"ScreenshotOnAFolder", {"--frames", "9", "--screenshot", "/"}, "a folder"},
        RefusedCase{"UnknownLanguage", {"--language", "fr"}, "zh or en"},
        RefusedCase{"OnePlacement", {"--ad-placements-ios", "b5f1a2c3d4e5f6"}, "two"},
        RefusedCase{"KeyIntervalNotANumber", {"--key-interval", "nan"}, "0.01 to 10"},
        RefusedCase{"KeyIntervalInfinite", {"--key-interval", "inf"}, "0.01 to 10"},
        RefusedCase{"KeyIntervalHuge", {"--key-interval", "1e30"}, "0.01 to 10"},
        RefusedCase{"KeyIntervalTiny", {"--key-interval", "1e-30"}, "0.01 to 10"},
        RefusedCase{"ControlBytesEscaped", {"--\x1b[2J"}, "--\\x1b[2J"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad value on the command line is an error, but here it only costs that one setting: the width
// falls back to 540 while the valid height of 1200 beside it still counts. Each skipped name must
// appear in the log, since the empty error says nothing of it.
TEST_F(SettingsFixture, BadValuesInTheFileOrEnvironmentAreLoggedAndSkipped) {
    WriteFile(R"({"width": "wide", "height": 1200, "colour": "red"})");
    env = {{"DUNGEON_SEED", "soon"}};
    engine::LogCapture log;
    const SettingsOutcome out = Load({});
    EXPECT_EQ("", out.error);
    EXPECT_EQ(540, out.settings.width);
    EXPECT_EQ(1200, out.settings.height);
    EXPECT_FALSE(out.settings.game.seed.has_value());
    EXPECT_TRUE(log.Contains("width"));
    EXPECT_TRUE(log.Contains("colour"));
    EXPECT_TRUE(log.Contains("DUNGEON_SEED"));
}

TEST_F(SettingsFixture, AKeyIntervalOutsideItsRangeInTheFileIsSkipped) {
    // Two texts, one number above the range of 0.01 to 10 and one below it; all four must leave
    // the default of 0.35. The capture is made inside the loop so that each value has to cause its
    // own log line.
    for (const char* value : {R"("nan")", R"("inf")", "1e30", "0.001"}) {
        SCOPED_TRACE(value);
        WriteFile(std::string(R"({"keyInterval": )") + value + "}");
        engine::LogCapture log;
        EXPECT_FLOAT_EQ(0.35f, Load({}).settings.keyInterval);
        EXPECT_TRUE(log.Contains("keyInterval"));
    }
}

TEST_F(SettingsFixture, ControlBytesInTheFileAreLoggedEscaped) {
    WriteFile(R"({"col\u001bour": "red"})");
    engine::LogCapture log;
    Load({});
    EXPECT_TRUE(log.Contains("col\\x1bour"));
}

TEST_F(SettingsFixture, ADataFolderThatCannotBeMadeIsKeptToBeShown) {
    // A path that runs through a regular file cannot become a folder, whatever rights the user
    // has, so this failure does not depend on who runs the test. The error stays empty and the
    // reason goes to dataFolderProblem, which must begin with the fixed words.
    std::ofstream(folder / "a-file") << "not a folder";
    const SettingsOutcome out = Load({"--data-dir", (folder / "a-file" / "data").string()});
    EXPECT_EQ("", out.error);
    EXPECT_EQ(0u, out.settings.dataFolderProblem.find("cannot create data folder: "))
        << out.settings.dataFolderProblem;
    EXPECT_EQ("", Load({}).settings.dataFolderProblem);
}

TEST_F(SettingsFixture, ADamagedFileIsIgnored) {
    WriteFile("{ not json");
    engine::LogCapture log;
    // The seed on the command line still counts although the whole file is dropped.
    const SettingsOutcome out = Load({"--seed", "5"});
    EXPECT_EQ("", out.error);
    EXPECT_EQ(5u, *out.settings.game.seed);
    EXPECT_TRUE(log.Contains("settings file damaged"));
}

struct BindingCase {
    const char* name;
    const char* file;  // the settings file's "keyBindings"
    // SDL keys and the engine key each must play; nullopt means the key plays nothing. Only the
    // keys listed are checked.
    std::vector<std::pair<SDL_Keycode, std::optional<engine::KeyCode>>> keys;
    const char* warning;  // in the log; null: none
};

class KeyBindingsInTheFile : public SettingsFixture,
                             public ::testing::WithParamInterface<BindingCase> {};

// The keys the settings file gives the actions are taken; an entry that cannot be used is
// told in the log and its action keeps the keys it had, while the rest of the file counts.
TEST_P(KeyBindingsInTheFile, AreTakenOrToldAndTheDefaultKept) {
    using engine::KeyCode;
    const BindingCase& c = GetParam();
    // `file` is pasted in as a bare JSON value, so a case can also supply something that is not an
    // object. The width beside it must be 720 even when the bindings are refused.
    WriteFile(std::string(R"({"width": 720, "keyBindings": )") + c.file + "}");
    engine::LogCapture log;
    const SettingsOutcome out = Load({});
    ASSERT_EQ("", out.error);
    EXPECT_EQ(720, out.settings.width);
    for (const auto& [key, code] : c.keys)
        EXPECT_EQ(out.settings.keyBindings.EngineKey(key), code) << SDL_GetKeyName(key);
    if (c.warning) {
        EXPECT_TRUE(log.Contains("keyBindings")) << c.warning;
        EXPECT_TRUE(log.Contains(c.warning)) << c.warning;
    } else {
        EXPECT_FALSE(log.Contains("keyBindings"));
    }
}

// A usable entry replaces its action's whole set of keys: with "up": "S", W no longer plays up,
// and S leaves down, which keeps the Down key. A refused entry changes nothing for its action: in
// UnknownKey the valid "I" is dropped along with "Hyperspace". Key names match in either case, so
// in OneKeyForTwoActions "I" and "i" clash; up and down both keep their defaults, K stays unbound,
// and left still gets J.
INSTANTIATE_TEST_SUITE_P(
    Entries, KeyBindingsInTheFile,
    ::testing::Values(
        BindingCase{"Defaults",
                    "{}",
                    {{SDLK_UP, engine::KeyCode::UpArrow},
                     {SDLK_w, engine::KeyCode::UpArrow},
                     {SDLK_d, engine::KeyCode::RightArrow},
                     {SDLK_SPACE, engine::KeyCode::Space},
                     {SDLK_KP_ENTER, engine::KeyCode::Return},
                     {SDLK_i, std::nullopt}},
                    nullptr},
        BindingCase{"OneKeyByName",
                    R"({"throw": "left shift"})",
                    {{SDLK_LSHIFT, engine::KeyCode::Space}, {SDLK_SPACE, std::nullopt}},
                    nullptr},
        BindingCase{"AListOfKeys",
                    R"({"up": ["Up", "I"], "minimap": "Tab"})",
                    {{SDLK_UP, engine::KeyCode::UpArrow},
                     {SDLK_i, engine::KeyCode::UpArrow},
                     {SDLK_w, std::nullopt},
                     {SDLK_TAB, engine::KeyCode::M},
                     {SDLK_m, std::nullopt}},
                    nullptr},
        // A key another action came with plays the new one only; that action keeps the rest.
        BindingCase{"AKeyTakenFromADefault",
                    R"({"up": "S"})",
                    {{SDLK_s, engine::KeyCode::UpArrow},
                     {SDLK_DOWN, engine::KeyCode::DownArrow},
                     {SDLK_w, std::nullopt}},
                    nullptr},
        BindingCase{"UnknownAction",
                    R"({"jump": "J", "up": "I"})",
                    {{SDLK_j, std::nullopt}, {SDLK_i, engine::KeyCode::UpArrow}},
                    "jump: no action of that name (the actions: up, down"},
        BindingCase{"UnknownKey",
                    R"({"up": ["I", "Hyperspace"]})",
                    {{SDLK_UP, engine::KeyCode::UpArrow},
                     {SDLK_w, engine::KeyCode::UpArrow},
                     {SDLK_i, std::nullopt}},
                    "no key is called \"Hyperspace\""},
        BindingCase{"NotAKeyName",
                    R"({"up": ["I", 3], "down": 7})",
                    {{SDLK_w, engine::KeyCode::UpArrow}, {SDLK_s, engine::KeyCode::DownArrow}},
                    "down: a key name or a list of them"},
        BindingCase{"NoKeyAtAll",
                    R"({"throw": []})",
                    {{SDLK_SPACE, engine::KeyCode::Space}},
                    "throw: no key named"},
        BindingCase{"OneKeyForTwoActions",
                    R"({"up": "I", "down": ["K", "i"], "left": "J"})",
                    {{SDLK_i, std::nullopt},
                     {SDLK_k, std::nullopt},
                     {SDLK_w, engine::KeyCode::UpArrow},
                     {SDLK_s, engine::KeyCode::DownArrow},
                     {SDLK_j, engine::KeyCode::LeftArrow}},
                    "up: I is named for two actions"},
        BindingCase{"NotAnObject",
                    R"("I for up")",
                    {{SDLK_w, engine::KeyCode::UpArrow}},
                    "an object of actions and their keys"}),
    [](const auto& info) { return std::string(info.param.name); });

// The command line is stronger than the file: a key it names leaves the action the file gave
// it to.
TEST_F(SettingsFixture, KeyBindingsOnTheCommandLineAreCheckedLikeAnyFlag) {
    WriteFile(R"({"keyBindings": {"minimap": "Q"}})");
    const SettingsOutcome good = Load({"--key-bindings", R"({"back": "Q"})"});
    ASSERT_EQ("", good.error);
    EXPECT_EQ(good.settings.keyBindings.EngineKey(SDLK_q), engine::KeyCode::Escape);
    // Naming Q for back replaces its default, so the Escape key itself now plays nothing.
    EXPECT_EQ(good.settings.keyBindings.EngineKey(SDLK_ESCAPE), std::nullopt);
    // The same mistake in the file would be logged and skipped; from a flag it is an error that
    // names both the flag and the key.
    const SettingsOutcome bad = Load({"--key-bindings", R"({"back": "Qq"})"});
    EXPECT_NE(std::string::npos, bad.error.find("--key-bindings")) << bad.error;
    EXPECT_NE(std::string::npos, bad.error.find("Qq")) << bad.error;
}

TEST_F(SettingsFixture, HelpListsEveryFlagWithItsEnvironmentVariable) {
    // Help is granted even though the seed before it is not a number.
    EXPECT_TRUE(Load({"--seed", "x", "--help"}).help);
    const std::string help = desktop::SettingsHelp();
    for (const char* flag : {"--seed",           "--data-dir",       "--width",
                             "--height",         "--fullscreen",     "--font",
                             "--language",       "--save-salt",      "--key-interval",
                             "--keys",           "--frames",         "--screenshot",
                             "--replay",         "--speed",          "--backend-id",
                             "--backend-key",    "--backend-server", "--ad-placements-android",
                             "--key-bindings",   "keyBindings",      "Keypad Enter",
                             "DUNGEON_SEED",     "DUNGEON_DATA_DIR", "DUNGEON_FONT",
                             "DUNGEON_LANGUAGE", "DUNGEON_SAVE_SALT"})
        EXPECT_NE(std::string::npos, help.find(flag)) << flag;
}

// The language chosen on the start screen is what the next launch starts in.
TEST_F(SettingsFixture, TheChosenLanguageIsKeptBesideTheOtherSettings) {
    EXPECT_EQ(Game::Language::Chinese, Load({}).settings.game.language);
    // No settings file exists yet at this point, so this call has to create one.
    ASSERT_TRUE(desktop::RememberLanguage(folder.string(), Game::Language::English));
    EXPECT_EQ(Game::Language::English, Load({}).settings.game.language);

    // Here the file already holds another setting. Only the language may change; the width of 1080
    // must survive the rewrite.
    WriteFile(R"({"width": 1080, "language": "en"})");
    ASSERT_TRUE(desktop::RememberLanguage(folder.string(), Game::Language::Chinese));
    const AppSettings s = Load({}).settings;
    EXPECT_EQ(Game::Language::Chinese, s.game.language);
    EXPECT_EQ(1080, s.width);
    // The command line still has the last word.
    EXPECT_EQ(Game::Language::English, Load({"--language", "en"}).settings.game.language);
}

// Other settings cannot be carried over from a file that does not parse, so RememberLanguage
// reports false and leaves the text exactly as it was, still there for the player to mend.
TEST_F(SettingsFixture, ADamagedSettingsFileIsNotWrittenOverForTheLanguage) {
    WriteFile("{\"width\": 10");
    EXPECT_FALSE(desktop::RememberLanguage(folder.string(), Game::Language::English));
    std::ifstream in(folder / "settings.json");
    EXPECT_EQ("{\"width\": 10", std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace
