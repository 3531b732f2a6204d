// Where each setting of the desktop game comes from, and what is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "AppSettings.h"
#include "platform/engine/Log.h"

namespace {

using desktop::AppSettings;
using desktop::LoadSettings;
using desktop::SettingsOutcome;

class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() : folder(std::filesystem::temp_directory_path() / FolderName()) {
        std::filesystem::create_directories(folder);
        engine::Log::SetStderr(false);
    }
    ~SettingsFixture() override {
        std::filesystem::remove_all(folder);
        engine::Log::SetStderr(true);
    }

    static std::string FolderName() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        return "dungeon-settings-" + std::to_string(::getpid()) + "-" + name;
    }

    void WriteFile(const std::string& json) { std::ofstream(folder / "settings.json") << json; }

    SettingsOutcome Load(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", folder.string()});
        return LoadSettings(args, [this](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    }

    std::filesystem::path folder;
    std::map<std::string, std::string> env;
};

struct StrengthCase {
    const char* name;
    bool file, environment, flag;
    uint64_t seed;
};

class SettingStrength : public SettingsFixture,
                        public ::testing::WithParamInterface<StrengthCase> {};

TEST_P(SettingStrength, TheCommandLineBeatsTheEnvironmentWhichBeatsTheFile) {
    const StrengthCase& c = GetParam();
    if (c.file) WriteFile(R"({"seed": 1, "width": 720, "saveSalt": "fromFile"})");
    if (c.environment) env = {{"DUNGEON_SEED", "2"}, {"DUNGEON_SAVE_SALT", "fromEnv"}};
    const SettingsOutcome out =
        Load(c.flag ? std::vector<std::string>{"--seed", "3"} : std::vector<std::string>{});
    ASSERT_EQ("", out.error);
    EXPECT_EQ(c.seed != 0, out.settings.game.seed.has_value());
    EXPECT_EQ(c.seed, out.settings.game.seed.value_or(0));
    // What nothing stronger names stays.
    EXPECT_EQ(c.file ? 720 : 540, out.settings.width);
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
    WriteFile(R"({"backendId": "app", "adPlacementsIos": ["b5f1a2c3d4e5f6", "b5f1a2c3d4e5f7"]})");
    env = {{"DUNGEON_FONT", "/fonts/x.ttf"},
           {"DUNGEON_FULLSCREEN", "1"},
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
    const char* mentions;
};

class RefusedCommandLines : public SettingsFixture,
                            public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCommandLines, AreErrorsThatNameTheProblem) {
    const SettingsOutcome out = Load(GetParam().args);
    EXPECT_NE(std::string::npos, out.error.find(GetParam().mentions)) << out.error;
}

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
        RefusedCase{"OnePlacement", {"--ad-placements-ios", "b5f1a2c3d4e5f6"}, "two"},
        RefusedCase{"KeyIntervalNotANumber", {"--key-interval", "nan"}, "0.01 to 10"},
        RefusedCase{"KeyIntervalInfinite", {"--key-interval", "inf"}, "0.01 to 10"},
        RefusedCase{"KeyIntervalHuge", {"--key-interval", "1e30"}, "0.01 to 10"},
        RefusedCase{"KeyIntervalTiny", {"--key-interval", "1e-30"}, "0.01 to 10"},
        RefusedCase{"ControlBytesEscaped", {"--\x1b[2J"}, "--\\x1b[2J"}),
    [](const auto& info) { return std::string(info.param.name); });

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
    const SettingsOutcome out = Load({"--seed", "5"});
    EXPECT_EQ("", out.error);
    EXPECT_EQ(5u, *out.settings.game.seed);
    EXPECT_TRUE(log.Contains("settings file damaged"));
}

TEST_F(SettingsFixture, HelpListsEveryFlagWithItsEnvironmentVariable) {
    EXPECT_TRUE(Load({"--seed", "x", "--help"}).help);
    const std::string help = desktop::SettingsHelp();
    for (const char* flag : {"--seed",
                             "--data-dir",
                             "--width",
                             "--height",
                             "--fullscreen",
                             "--font",
                             "--save-salt",
                             "--key-interval",
                             "--keys",
                             "--frames",
                             "--screenshot",
                             "--replay",
                             "--speed",
                             "--backend-id",
                             "--backend-key",
                             "--backend-server",
                             "--ad-placements-android",
                             "DUNGEON_SEED",
                             "DUNGEON_DATA_DIR",
                             "DUNGEON_FONT",
                             "DUNGEON_SAVE_SALT"})
        EXPECT_NE(std::string::npos, help.find(flag)) << flag;
}

}  // namespace
