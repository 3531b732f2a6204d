#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct LocalPlayer {
    std::string name;
    std::string id;
    bool underage = false;
    bool authenticated = false;
};

// The platform's game service: player authentication and a leaderboard.
class GameService {
public:
    virtual ~GameService() = default;
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual LocalPlayer GetLocalPlayer() const = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> done) = 0;
    virtual void ShowLeaderboard() = 0;
};

// No game service on this platform: authentication fails and nothing is reported.
class NoGameService final : public GameService {
public:
    void Authenticate(std::function<void(bool)> done) override { done(false); }
    LocalPlayer GetLocalPlayer() const override { return {}; }
    void ReportScore(int64_t, const std::string&, std::function<void(bool)> done) override {
        done(false);
    }
    void ShowLeaderboard() override {}
};

}  // namespace platform
