#pragma once

#include <string>

#include "core/ScoreBoard.h"
#include "platform/engine/Component.h"

namespace Game {

// The face of the platform's game service: it signs the local player in once, at start, and
// hands finished runs to the service's leaderboard. Only the iOS build has such a service and
// shows its button; elsewhere the service refuses and everything here stays quiet.
class GameCenter : public engine::Component, public ScoreBoard {
public:
    bool GameCenterState = false;
    std::string userInfo;
    static GameCenter* GameCenterIns;

    static GameCenter* GetGameCenter() { return GameCenterIns; }

    void Start() override;
    void OnDestroy() override;

    void ReportScore(int score) override;
    void ShowLeaderboardUI();
    void HandleAuthenticated(bool success);
    void HandleScoreReported(bool success);

private:
    bool Authenticated() const;
};

}  // namespace Game
