/*
 * Signs the local player in to the platform's game service and passes scores on to its
 * leaderboard. Start publishes the object as the shared instance and asks for the sign-in; the
 * answers come back through callbacks that hold a Ref and do nothing once the object is gone.
 * Reporting a score and showing the leaderboard both depend on the service's own view of the
 * sign-in.
 */
#include "online/GameCenter.h"

#include <cstdint>

#include "core/GameMain.h"
#include "core/Services.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/gameservice/GameService.h"

namespace Game {

GameCenter* GameCenter::GameCenterIns = nullptr;

namespace {

platform::GameService& Service() {
    return Services::Current().gameService;
}

const char* TrueFalse(bool flag) {
    return flag ? "True" : "False";
}

}  // namespace

void GameCenter::Start() {
    GameCenterIns = this;
    // The service may answer after this object is gone.
    engine::Ref<GameCenter> self(this);
    Service().Authenticate([self](bool success) {
        if (self) self->HandleAuthenticated(success);
    });
}

void GameCenter::OnDestroy() {
    // Another instance may have started since and taken the pointer, and it must keep it.
    if (GameCenterIns == this) GameCenterIns = nullptr;
}

void GameCenter::HandleAuthenticated(bool success) {
    GameCenterState = success;
    engine::Log::Write(std::string("*** HandleAuthenticated: success = ") + TrueFalse(success));
    if (!success) return;
    // The player's details are asked for only after a successful sign-in.
    const platform::LocalPlayer player = Service().GetLocalPlayer();
    userInfo = "Username: " + player.name + "\nUser ID: " + player.id +
               "\nIsUnderage: " + TrueFalse(player.underage);
    engine::Log::Write(userInfo);
}

// A score that is not the current run's is dropped here; the back-end path reports it.
void GameCenter::ReportScore(int score) {
    if (score != GameMain::GetGameMain()->scc()) return;
    if (!GetScene().platform.isIOS || !Authenticated()) return;
    engine::Ref<GameCenter> self(this);
    Service().ReportScore(static_cast<int64_t>(score), "mainrank", [self](bool success) {
        if (self) self->HandleScoreReported(success);
    });
}

void GameCenter::HandleScoreReported(bool success) {
    engine::Log::Write(std::string("*** HandleScoreReported: success = ") + TrueFalse(success));
}

void GameCenter::ShowLeaderboardUI() {
    if (Authenticated()) Service().ShowLeaderboard();
}

// Asks the service at each call instead of using GameCenterState, which holds the outcome of the
// last sign-in answer.
bool GameCenter::Authenticated() const {
    return Service().GetLocalPlayer().authenticated;
}

}  // namespace Game
