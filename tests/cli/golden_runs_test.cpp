// Recordings of long runs, played with the headless tool's key scripts (tests/golden/runs.txt)
// and kept with the game's state after every frame: each must still play to its recorded end,
// frame for frame. A change that makes one play otherwise fails at the first frame where the
// state parts from the recording. When such a change is intended, record them again with
//     UPDATE_GOLDEN_RUNS=1 build/dev/tests/test_cli --gtest_filter=GoldenRuns.*
// and look at what changed (the floors, the score, the frame of the end) before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "ServerProcess.h"
#include "persist/RunRecord.h"

namespace {

using backendtest::TempDir;
using Game::RunRecord;

constexpr const char* kManifest = DUNGEON_SOURCE_DIR "/tests/golden/runs.txt";
constexpr const char* kFolder = DUNGEON_SOURCE_DIR "/tests/golden/runs";

struct Recording {
    std::string name;
    std::vector<std::vector<std::string>> commands;  // the arguments of each `run`
    std::string Path() const { return std::string(kFolder) + "/" + name + ".json"; }
};

std::vector<Recording> Manifest() {
    std::vector<Recording> all;
    std::ifstream in(kManifest);
    EXPECT_TRUE(in) << "no " << kManifest;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] != ' ') {
            all.push_back({line, {}});
            continue;
        }
        std::istringstream words(line);
        std::vector<std::string> args{"run"};
        for (std::string w; words >> w;) args.push_back(w);
        if (!all.empty()) all.back().commands.push_back(args);
    }
    return all;
}

int Cli(std::vector<std::string> args, std::string* err = nullptr) {
    std::ostringstream out, errors;
    const int status = cli::RunCli(args, out, errors);
    if (err) *err = errors.str();
    return status;
}

// Plays the recording's commands in a fresh data folder and keeps the record of the last.
void Record(const Recording& r) {
    const TempDir folder;
    for (size_t k = 0; k < r.commands.size(); ++k) {
        std::vector<std::string> args = r.commands[k];
        args.insert(args.end(), {"--data-dir", folder.Path()});
        if (k + 1 == r.commands.size()) args.push_back("--digests");
        std::string err;
        ASSERT_EQ(Cli(args, &err), 0) << err;
    }
    std::filesystem::create_directories(kFolder);
    std::filesystem::copy_file(RunRecord::FilePath(folder.Path()), r.Path(),
                               std::filesystem::copy_options::overwrite_existing);
}

RunRecord Load(const std::string& path) {
    std::string why;
    std::optional<RunRecord> record = RunRecord::Load(path, &why);
    EXPECT_TRUE(record) << why;
    return record.value_or(RunRecord{});
}

// The frame a failed replay names on the standard error, or -1.
int64_t AstrayAt(const std::string& err) {
    const std::string mark = "astray at frame ";
    const size_t at = err.find(mark);
    return at == std::string::npos ? -1 : std::atoll(err.c_str() + at + mark.size());
}

TEST(GoldenRuns, EachPlaysAsRecorded) {
    // What each recording is kept for, so that one recorded again still shows it.
    struct Expected {
        const char* name;
        int floors;
        bool continued;
    };
    const Expected expected[] = {
        {"descent", 4, false}, {"continued", 2, true}, {"restarted", 4, false}};
    const std::vector<Recording> recordings = Manifest();
    ASSERT_EQ(recordings.size(), std::size(expected));
    for (size_t k = 0; k < recordings.size(); ++k) {
        const Recording& r = recordings[k];
        SCOPED_TRACE(r.name);
        ASSERT_EQ(r.name, expected[k].name);
        if (std::getenv("UPDATE_GOLDEN_RUNS")) Record(r);
        const RunRecord record = Load(r.Path());
        EXPECT_EQ(record.end, RunRecord::End::GameOver);
        EXPECT_EQ(static_cast<int>(record.floors.size()), expected[k].floors);
        EXPECT_EQ(record.continuedSave.has_value(), expected[k].continued);
        EXPECT_EQ(record.targets, std::vector<std::string>{"Canvas/rebornCanvas/RebornWatchButton"})
            << "a revive is watched";
        EXPECT_EQ(record.digests.size(), static_cast<size_t>(record.endFrame + 1));
        std::string err;
        EXPECT_EQ(Cli({"replay", r.Path()}, &err), 0) << err;
    }
}

// A recording that plays otherwise than it was recorded says at which frame its state parted.
TEST(GoldenRuns, AnEditedRecordingFailsAtTheFrameItsStatePartsFirst) {
    const RunRecord kept = Load(std::string(kFolder) + "/descent.json");
    ASSERT_GT(kept.events.size(), 400u);
    const RunRecord::Event& press = kept.events[400];
    ASSERT_EQ(press.kind, engine::Input::Latched::Kind::KeyDown);
    struct Case {
        const char* name;
        void (*edit)(RunRecord&);
        int64_t from, to;  // where the replay must fail
    };
    const int64_t at = press.frame;
    const int64_t middle = kept.endFrame / 2;
    const Case cases[] = {
        // The arrow is pressed later: the hero steps on another frame.
        {"a press moved on", [](RunRecord& r) { r.events[400].frame += 1; }, at, at},
        // One frame's digest taken down wrongly.
        {"a digest changed",
         [](RunRecord& r) { r.digests[static_cast<size_t>(r.endFrame / 2)] ^= 1; }, middle, middle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRecord edited = kept;
        c.edit(edited);
        const TempDir folder;
        const std::string path = folder.Path() + "/edited.json";
        std::ofstream(path) << edited.ToJson();
        std::string err;
        EXPECT_EQ(Cli({"replay", path}, &err), 1);
        EXPECT_NE(err.find("the game's state differs from the record's"), std::string::npos) << err;
        EXPECT_GE(AstrayAt(err), c.from) << err;
        EXPECT_LE(AstrayAt(err), c.to) << err;
    }
}

}  // namespace
