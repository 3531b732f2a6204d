#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gameservice/GameService.h"

namespace testing_support {

// A platform game service that answers at once, as the test told it to, and keeps every
// request it got. A successful sign-in marks the local player authenticated.
class ScriptedGameService final : public platform::GameService {
public:
    bool authenticateSucceeds = true;
    bool reportSucceeds = true;
    platform::LocalPlayer player;

    int authenticateCalls = 0;
    std::vector<std::pair<int64_t, std::string>> reports;
    int leaderboardsShown = 0;

    void Authenticate(std::function<void(bool)> done) override {
        ++authenticateCalls;
        player.authenticated = authenticateSucceeds;
        done(authenticateSucceeds);
    }
    platform::LocalPlayer GetLocalPlayer() const override { return player; }
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override {
        reports.emplace_back(score, leaderboardId);
        done(reportSucceeds);
    }
    void ShowLeaderboard() override { ++leaderboardsShown; }
};

}  // namespace testing_support
