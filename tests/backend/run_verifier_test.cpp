// The line of run records in the server's own process, with the game's headless tool as the
// replayer and a record the game made: what it counts, and whom it turns away.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "backend/ApiError.h"
#include "backend/RunVerifier.h"

namespace {

using backend::ApiError;
using backend::RunVerdict;
using backend::RunVerifier;

std::string Record() {
    std::ifstream in(DUNGEON_RECORD);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What Verify threw, or 0 when it threw nothing.
int StatusOf(RunVerifier& v, const std::string& record, int64_t account, int* retryAfter) {
    try {
        v.Verify(record, account, 0);
    } catch (const ApiError& e) {
        *retryAfter = e.retryAfter;
        return e.status;
    }
    return 0;
}

TEST(RunVerifier, CountsWhatBecameOfEachRecord) {
    RunVerifier v({DUNGEON_CLI_BINARY, 1, 4, 30, 512});
    const std::string record = Record();
    EXPECT_EQ(v.Verify(record, 1, 0).outcome, RunVerdict::Outcome::Reproduced);
    nlohmann::json edited = nlohmann::json::parse(record);
    edited["end"]["score"] = 999;
    EXPECT_EQ(v.Verify(edited.dump(), 1, 0).outcome, RunVerdict::Outcome::Differs);
    edited["end"]["frame"] = RunVerifier::kMaxFrames + 1;
    EXPECT_EQ(v.Verify(edited.dump(), 1, 0).outcome, RunVerdict::Outcome::TooCostly);
    EXPECT_EQ(v.Verify("{}", 1, 0).outcome, RunVerdict::Outcome::Unplayable);
    const RunVerifier::Counts c = v.Outcomes();
    EXPECT_EQ(c.reproduced, 1u);
    EXPECT_EQ(c.differs, 1u);
    EXPECT_EQ(c.tooCostly, 1u);
    EXPECT_EQ(c.unplayable, 1u);
    EXPECT_EQ(v.Depth(), 0);
}

// One worker and no room to wait: while one account's record plays, that account is told when
// to come back (429), and another account finds the line full (503).
TEST(RunVerifier, TurnsAwayASecondRecordOfAnAccountAndAnyBeyondTheLine) {
    RunVerifier v({DUNGEON_CLI_BINARY, 1, 0, 30, 512});
    const std::string record = Record();
    RunVerdict first;
    std::thread playing([&] { first = v.Verify(record, 1, 0); });
    for (int k = 0; k < 10000 && v.Depth() == 0; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int retryAfter = 0, otherRetry = 0;
    const int again = StatusOf(v, record, 1, &retryAfter);
    const int other = StatusOf(v, record, 2, &otherRetry);
    playing.join();
    EXPECT_EQ(first.outcome, RunVerdict::Outcome::Reproduced);
    EXPECT_EQ(again, 429);
    EXPECT_EQ(other, 503);
    EXPECT_GT(retryAfter, 0);
    EXPECT_EQ(v.Outcomes().busy, 1u);
    EXPECT_EQ(v.Outcomes().full, 1u);
    EXPECT_EQ(StatusOf(v, record, 1, &otherRetry), 0) << "the account is heard once it is through";
}

}  // namespace
