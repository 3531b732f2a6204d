#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "ServerProcess.h"
#include "persist/RunRecord.h"

// Runs played by the headless tool, for the server that plays their records again.
namespace clitest {

// Buys two shops, kills an enemy and goes down to the second floor: a run that scores.
inline constexpr const char* kScoringKeys =
    "UURUUUUUUURRRRrrRDDDDDRDDDDDDddUURRRRUURRRRRUURRuRRRUURUU....LLDDRR";

// The record a `dungeon-cli run` leaves in its data folder.
inline Game::RunRecord Played(const backendtest::TempDir& folder, std::vector<std::string> args) {
    args.insert(args.end(), {"--data-dir", folder.Path()});
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli(args, out, err), 0) << err.str();
    std::string why;
    std::optional<Game::RunRecord> r =
        Game::RunRecord::Load(Game::RunRecord::FilePath(folder.Path()), &why);
    EXPECT_TRUE(r) << why;
    return r.value_or(Game::RunRecord{});
}

// A server that plays records with the tool DUNGEON_CLI names, each for `cpuSeconds` at most.
inline std::vector<std::string> ServerArgs(int cpuSeconds) {
    const char* cli = std::getenv("DUNGEON_CLI");
    // The tests draw tickets far faster than a player.
    return {"--replayer",
            cli ? cli : "",
            "--replay-cpu-seconds",
            std::to_string(cpuSeconds),
            "--tickets-per-minute-user",
            "0"};
}

}  // namespace clitest
