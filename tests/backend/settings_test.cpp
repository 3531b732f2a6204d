/*
 * Runs a table of start-up configurations through LoadServerSettings and checks which port comes
 * out and how many warnings were raised. The test body writes the row's file into a fresh data
 * folder, hands over the row's flags behind --data-dir, and answers environment lookups from the
 * row's map. A refusal and a port share one expected number, so a row stays a single line of data.
 */
#include <gtest/gtest.h>

#include <map>

#include "ServerProcess.h"
#include "backend/ServerSettings.h"
#include "platform/storage/FileIo.h"

namespace backend {
namespace {

struct SettingsCase {
    // Also becomes the test's name: "environment over file" turns into environment_over_file. Two
    // rows must still differ after that, because GoogleTest refuses duplicate names.
    const char* what;
    std::string file;  // dungeon-backend.json in the data folder; empty: none
    std::map<std::string, std::string> env;
    std::vector<std::string> args;  // after --data-dir
    int port;                       // expected; -1: the server does not start
    // Rows that leave this out assert that there are no warnings, and that includes the rows that
    // are refused.
    size_t warnings = 0;
};

class ServerSettingsLayers : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ServerSettingsLayers, FileThenEnvironmentThenFlags) {
    const SettingsCase& c = GetParam();
    backendtest::TempDir dir;
    if (!c.file.empty()) {
        ASSERT_TRUE(platform::WriteFileAtomically(dir.Path() + "/dungeon-backend.json", c.file));
    }
    std::vector<std::string> args = {"--data-dir", dir.Path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ServerSettingsOutcome out =
        LoadServerSettings(args, [&](const std::string& name) -> std::optional<std::string> {
            // A name missing from the map gives nullopt rather than an empty string, so the loader
            // can tell unset from set but empty.
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional(it->second);
        });
    EXPECT_EQ(out.error.empty() ? out.settings.port : -1, c.port) << out.error;
    EXPECT_EQ(out.warnings.size(), c.warnings);
}

const std::vector<std::string> kKeys = {"--app-id", "id", "--app-key", "key"};

// Puts the keys in front: With({"--port", "9003"}) gives --app-id id --app-key key --port 9003.
// Without a key the start is refused, which would hide what the row is about.
std::vector<std::string> With(std::vector<std::string> more) {
    more.insert(more.begin(), kKeys.begin(), kKeys.end());
    return more;
}

// The row with three warnings counts "many" as a port, the key "colour" and 0 threads, and still
// expects port 8787. A bad value in a flag is expected to stop the start instead.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerSettingsLayers,
    ::testing::Values(
        SettingsCase{"defaults", "", {}, kKeys, 8787},
        SettingsCase{"file", R"({"port": 9001})", {}, kKeys, 9001},
        SettingsCase{"environment over file",
                     R"({"port": 9001})",
                     {{"DUNGEON_SERVER_PORT", "9002"}},
                     kKeys,
                     9002},
        SettingsCase{"flag over environment",
                     R"({"port": 9001})",
                     {{"DUNGEON_SERVER_PORT", "9002"}},
                     With({"--port", "9003"}),
                     9003},
        SettingsCase{"keys from the file", R"({"appId": "id", "appKey": "key"})", {}, {}, 8787},
        SettingsCase{"no application key", "", {}, {"--app-id", "id"}, -1},
        SettingsCase{"a bad flag value stops the start", "", {}, With({"--port", "70000"}), -1},
        SettingsCase{"an unknown flag", "", {}, With({"--prot", "1"}), -1},
        SettingsCase{"a certificate without its key", "", {}, With({"--tls-cert", "c.pem"}), -1},
        SettingsCase{"bad file and environment values are skipped with a warning",
                     R"({"port": "many", "colour": "red"})",
                     {{"DUNGEON_SERVER_THREADS", "0"}},
                     kKeys,
                     8787,
                     3},
        SettingsCase{"a damaged file is skipped with a warning", "{port", {}, kKeys, 8787, 1}),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

}  // namespace
}  // namespace backend
