/*
 * Runs the headless tool inside the test process, through cli::RunCli with string streams, and
 * judges it by exit status, standard output and standard error. Fixed seeds make floors
 * repeatable, so a test can print a floor with one call and predict from it what a second call
 * does. In these tests 0 means the command went through, 1 that a run failed on the way, and 2
 * that the arguments or the data folder were refused before anything was played. Tests that need
 * files work in a temporary folder named after the process id and remove it at their end.
 */
#include "Cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/storage/DataFolder.h"
#include "support/ScopedEnv.h"

namespace {

struct Result {
    int status;
    std::string out, err;
};

// Fresh streams for each call keep the output of one command out of the checks on the next.
Result Invoke(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = cli::RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

// A newline at the end of the text adds no empty last line, so a count of 1 means exactly one
// printed line. Empty text gives no lines at all, and then front() and back() must not be called.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

TEST(CliFloor, SameSeedSameFloorOtherSeedOtherFloor) {
    Result a = Invoke({"floor", "--seed", "7"});
    Result b = Invoke({"floor", "--seed", "7"});
    Result c = Invoke({"floor", "--seed", "8"});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
    auto lines = Lines(a.out);
    // Stops here on a wrong count, because lines[32] is read below.
    ASSERT_EQ(lines.size(), 64u);
    int heroes = 0;
    for (auto& l : lines) {
        EXPECT_EQ(l.size(), 64u);
        heroes += static_cast<int>(std::count(l.begin(), l.end(), 'H'));
    }
    EXPECT_EQ(heroes, 1);
    // The first index is the row and the second the column. The hero starts at 32, 32 of the 64 by
    // 64 grid.
    EXPECT_EQ(lines[32][32], 'H');
}

TEST(CliFloor, DeeperFloorsAreReachedThroughTheStaircaseSequence) {
    Result r = Invoke({"floor", "--seed", "3", "--floor", "3", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto state = nlohmann::json::parse(r.out);
    EXPECT_EQ(state["floor"], 3);
    EXPECT_EQ(state["hero"]["i"], 32);
    EXPECT_EQ(state["hero"]["j"], 32);
    EXPECT_EQ(state["state"]["onLoad"], false);
    // No key is played by `floor`, and the distances are null; after a `run` with keys they are a
    // grid, as the walking test below shows.
    EXPECT_TRUE(state["distance"].is_null());
    EXPECT_EQ(state["map"].size(), 64u);
    EXPECT_EQ(state["seen"].size(), 64u);
}

TEST(CliRun, WalksTheHeroAsTheMapAllows) {
    Result floor = Invoke({"floor", "--seed", "7"});
    auto grid = Lines(floor.out);
    // Replay the walk on the printed floor: rock, shops and enemies block.
    int i = 32, j = 32;
    // A key towards a blocked cell leaves the hero where he is, and the next key counts from
    // there. On open ground the six keys lead from 32, 32 to 35, 35. That is also the farthest
    // they can lead, so the grid needs no bounds check.
    for (char k : std::string("RRRDDD")) {
        int ni = i + (k == 'R'), nj = j + (k == 'D');
        // Rows come first in the printed floor, so j picks the line and i the character in it.
        char c = grid[static_cast<size_t>(nj)][static_cast<size_t>(ni)];
        if (c != '#' && c != 'S' && c != 'e') i = ni, j = nj;
    }
    Result r = Invoke({"run", "--seed", "7", "--keys", "RRRDDD", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto state = nlohmann::json::parse(r.out);
    EXPECT_EQ(state["hero"]["i"], i);
    EXPECT_EQ(state["hero"]["j"], j);
    EXPECT_FALSE(state["distance"].is_null());
    // Indexed by row and then column like the printed floor; the hero's own cell is at distance 0.
    EXPECT_EQ(state["distance"][j][i], 0);
}

TEST(CliRun, ARunCanStartDownTheFloorsAndCheckTheGridAfterEveryKey) {
    Result r = Invoke(
        {"run", "--seed", "4", "--floor", "3", "--keys", "LLUUrr.", "--check", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["floor"], 3);
}

TEST(CliRun, TracePrintsOneStatePerKey) {
    Result r = Invoke({"run", "--seed", "5", "--keys", "LR.U", "--format", "json", "--trace"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = Lines(r.out);
    // The waiting key `.` counts like the others, and the state before the first key is not
    // printed: four keys, four lines. Each state has to fit on one line for this to work.
    ASSERT_EQ(lines.size(), 4u);
    for (auto& l : lines) EXPECT_TRUE(nlohmann::json::parse(l).contains("hero"));
}

TEST(CliArguments, BadArgumentsExitWithTwoAndUsage) {
    // The empty list is a call without any command. Some cases pass a flag that exists but belongs
    // to another command, such as --keys or --backend-timeout given to `floor`. The numeric ones
    // lie outside the accepted range on either side, like floors 0 and 1001, or are no usable
    // number, like nan and inf.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"dance"},
        {"floor", "--seed"},
        {"floor", "--seed", "seven"},
        {"floor", "--seed", "7", "--colour", "red"},
        {"floor", "--seed", "7", "--format", "xml"},
        {"run", "--seed", "7"},
        {"run", "--seed", "7", "--keys", "RRX"},
        {"run", "--seed", "7", "--keys", "R", "--dt", "0"},
        {"floor", "--seed", "7", "--keys", "R"},
        {"run", "--seed", "7", "--keys", "R", "--save-salt", "short"},
        // Numbers that would run for ever or mean nothing.
        {"run", "--seed", "7", "--keys", "R", "--dt", "1e-7"},
        {"run", "--seed", "7", "--keys", "R", "--dt", "1e-30"},
        {"run", "--seed", "7", "--keys", "R", "--dt", "0.5"},
        {"run", "--seed", "7", "--keys", "R", "--dt", "nan"},
        {"run", "--seed", "7", "--keys", "R", "--key-interval", "1e6"},
        {"run", "--seed", "7", "--keys", "R", "--key-interval", "1e30"},
        {"run", "--seed", "7", "--keys", "R", "--key-interval", "inf"},
        {"run", "--seed", "7", "--keys", "R", "--key-interval", "nan"},
        {"run", "--seed", "7", "--keys", "R", "--key-interval", "0.001"},
        {"run", "--seed", "7", "--keys", "R", "--backend-timeout", "0"},
        {"run", "--seed", "7", "--keys", "R", "--backend-timeout", "3600"},
        {"floor", "--seed", "7", "--backend-timeout", "1"},
        {"floor", "--seed", "7", "--floor", "2147483647"},
        {"floor", "--seed", "7", "--floor", "1001"},
        {"floor", "--seed", "7", "--floor", "0"},
    };
    for (const auto& args : cases) {
        Result r = Invoke(args);
        // Joined only to show in a failure message which case it was.
        std::string joined;
        for (auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("dungeon-cli: "), std::string::npos);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
        // Position 0 of the first line: the reason has to come before the usage text, not after
        // it.
        EXPECT_EQ(Lines(r.err).front().find("dungeon-cli: "), 0u);
    }
}

TEST(CliArguments, ControlBytesInAnErrorArePrintedEscaped) {
    // An escape sequence, a bell and a carriage return, placed in a flag's value or in the flag's
    // name. Printed raw, they would act on the terminal instead of showing.
    const std::vector<std::vector<std::string>> cases = {
        {"run", "--keys", "R\x1b[2J"},
        {"run", "--keys", "R", "--\a-bell"},
        {"floor", "--format", "a\rb"},
    };
    for (const auto& args : cases) {
        Result r = Invoke(args);
        EXPECT_EQ(r.status, 2);
        const std::string first = Lines(r.err).front();
        SCOPED_TRACE(first);
        // The cast matters where char is signed: the bytes of a UTF-8 character would be negative
        // there and pass for control bytes.
        EXPECT_TRUE(std::none_of(first.begin(), first.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
        // Looks for a backslash and an x, so the byte has to be shown in escaped form and not
        // merely dropped.
        EXPECT_NE(first.find("\\x"), std::string::npos);
    }
}

// A data folder that cannot be had ends the command with one line and exit 2, not an abort.
TEST(CliRun, ADataFolderThatCannotBeMadeExitsWithTwo) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("dungeon-cli-folder-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "a-file").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // tool meets it.
    std::ofstream(file) << "not a folder";
    struct Case {
        const char* what;
        std::string dataDir;
        std::optional<std::string> tmpdir;
        const char* message;
    };
    // The first two cases name a folder that cannot be made. The other two leave `dataDir` empty,
    // so no --data-dir is passed and the tool has to find a temporary folder through TMPDIR.
    const Case cases[] = {
        {"a file named as the folder", file, std::nullopt, "cannot create data folder: "},
        {"a folder under a file", file + "/data", std::nullopt, "cannot create data folder: "},
        {"TMPDIR missing", "", (dir / "gone").string(), "no folder for temporary files"},
        {"TMPDIR a file", "", file, "no folder for temporary files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that it ends with its own case, before the next one begins.
        std::optional<testing_support::ScopedEnv> tmpdir;
        if (c.tmpdir) tmpdir.emplace("TMPDIR", c.tmpdir);
        std::vector<std::string> args = {"run", "--seed", "3", "--keys", "RS"};
        if (!c.dataDir.empty()) args.insert(args.end(), {"--data-dir", c.dataDir});
        Result r = Invoke(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        // One line only: this failure prints no usage text, unlike a bad argument.
        ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.find(std::string("dungeon-cli: ") + c.message), 0u) << r.err;
    }
    std::filesystem::remove_all(dir);
}

TEST(CliRun, ARunSavedByOneCallIsContinuedByTheNext) {
    auto dir =
        std::filesystem::temp_directory_path() / ("dungeon-cli-test-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since an old save would
    // change the outcome.
    std::filesystem::remove_all(dir);
    Result saved = Invoke(
        {"run", "--data-dir", dir.string(), "--seed", "3", "--keys", "RRS", "--format", "json"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "savedata.json"));
    // With no keys to play, the printed state is the loaded one, and it can be compared with the
    // state at the moment of saving.
    Result continued =
        Invoke({"run", "--data-dir", dir.string(), "--continue", "--keys", "", "--format", "json"});
    ASSERT_EQ(continued.status, 0) << continued.err;
    auto a = nlohmann::json::parse(saved.out), b = nlohmann::json::parse(continued.out);
    EXPECT_EQ(b["hero"], a["hero"]);
    EXPECT_EQ(b["map"], a["map"]);
    EXPECT_EQ(b["seen"], a["seen"]);
    EXPECT_FALSE(std::filesystem::exists(dir / "savedata.json")) << "continuing consumes the save";
    // Without --continue the offered save is declined and a new run begins.
    Invoke({"run", "--data-dir", dir.string(), "--seed", "3", "--keys", "S"});
    Result fresh = Invoke(
        {"run", "--data-dir", dir.string(), "--seed", "4", "--keys", "", "--format", "json"});
    // 32 is the starting column.
    EXPECT_EQ(nlohmann::json::parse(fresh.out)["hero"]["i"], 32);
    std::filesystem::remove_all(dir);
}

// A save the script asks for that fails (a full disk, played by a folder where its text must
// go, one the start-up cannot clear away) stops the run with why on stderr.
TEST(CliRun, ASaveThatFailsEndsTheRunWithOne) {
    auto dir = std::filesystem::temp_directory_path() /
               ("dungeon-cli-save-fails-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The inner folder is what makes the obstacle last: a plain remove does not delete a folder
    // that has something in it.
    std::filesystem::create_directories(dir / "savedata.json.new" / "in the way");
    Result r = Invoke({"run", "--data-dir", dir.string(), "--seed", "3", "--keys", "RSR"});
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.err.empty());
    // Keys are counted from 1, so the S of RSR is key 2.
    EXPECT_EQ(Lines(r.err).back(), "dungeon-cli: key 2 of the script: Not saved: file not written");
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "savedata.json"));
    std::filesystem::remove_all(dir);
}

// Two games on one folder would write over each other's save: while another holds the folder
// the tool touches nothing there and exits 2, and once the holder ends the folder is free.
TEST(CliRun, AFolderAnotherGameHoldsIsRefusedUntilThatGameEnds) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("dungeon-cli-held-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string folder = dir.string();
    // Nothing has to listen at the address given: the folder is refused before a server matters.
    // The `run` comes first because it is used again once the folder is free.
    const std::vector<std::vector<std::string>> commands = {
        {"run", "--seed", "3", "--keys", "RS", "--data-dir", folder},
        {"board", "--backend-server", "http://127.0.0.1:1", "--data-dir", folder},
        {"account", "delete", "--backend-server", "http://127.0.0.1:1", "--data-dir", folder},
    };
    {
        // Held until the end of this block, so the braces decide when the folder becomes free. The
        // holder lives in the same process as the tool here, so the lock has to keep out a second
        // holder within one process as well.
        const auto other = platform::LockDataFolder(folder);
        ASSERT_TRUE(other->Held());
        for (const auto& args : commands) {
            SCOPED_TRACE(args.front());
            Result r = Invoke(args);
            EXPECT_EQ(r.status, 2);
            ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
            EXPECT_EQ(r.err.find("dungeon-cli: another game is using the data folder "), 0u)
                << r.err;
        }
        // Counts the entries of the folder: the refused commands may leave no save, player or
        // temporary file beside the lock.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
            << "nothing but the lock file";
    }
    // The very command refused above now succeeds, so its refusal left nothing behind that blocks
    // a later run.
    Result saved = Invoke(commands.front());
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "savedata.json"));
    EXPECT_TRUE(platform::LockDataFolder(folder)->Held()) << "the run let the folder go";
    std::filesystem::remove_all(dir);
}
