#include <optional>
#include <string>
#include <utility>

#include "core/Floors.h"
#include "core/GameMain.h"
#include "core/Services.h"
#include "platform/backend/BackendClient.h"
#include "platform/engine/Button.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace Game {

namespace {

using platform::BackendError;
using platform::BackendUser;
using platform::NoAnswer;

platform::BackendClient& Backend() {
    return Services::Current().backend;
}

// What the start screen tells the player of why the launch plays offline from `server`.
Txt OfflineText(const BackendError& error, const std::string& server) {
    switch (error.noAnswer) {
        case NoAnswer::None:
            return error.code == platform::kWrongApplication ? Txt::OfflineWrongKey
                                                             : Txt::OfflineServerError;
        case NoAnswer::Unusable:
            return server.empty() ? Txt::OfflineNoServer : Txt::OfflineBadSettings;
        case NoAnswer::Refused:
            return Txt::OfflineRefused;
        case NoAnswer::TimedOut:
            return Txt::OfflineTimedOut;
        case NoAnswer::UnknownHost:
            return Txt::OfflineUnknownHost;
        case NoAnswer::Tls:
            return Txt::OfflineTls;
        case NoAnswer::NotProtocol:
            return Txt::OfflineNotServer;
        case NoAnswer::Other:
            break;
    }
    return Txt::OfflineUnreachable;
}

}  // namespace

// Connect, look the device's user up, and save a probe to prove the service answers. Every
// answer may come after this object is gone, hence the weak references.
void GameMain::CheckServer() {
    engine::Ref<GameMain> self(this);
    Backend().Initialize(Services::Current().settings.backend,
                         [self](const std::optional<BackendError>& error) {
                             if (!self) return;
                             if (error) return self->GoOffline(*error);
                             self->FindUserAndProbe();
                         });
}

void GameMain::FindUserAndProbe() {
    engine::Ref<GameMain> self(this);
    Backend().CurrentUser(
        [self](const std::optional<BackendError>& error, std::optional<BackendUser> found) {
            if (!self) return;
            if (error) return self->GoOffline(*error);
            self->user = std::move(found);
            self->SaveProbe();
        });
}

void GameMain::SaveProbe() {
    const std::string words = user ? "Hello " + user->username : "Hello new!";
    engine::Ref<GameMain> self(this);
    Backend().SaveObject("TestObject", {{"words", words}},
                         [self](const std::optional<BackendError>& error) {
                             if (!self) return;
                             // A user found before a failed probe stays; only play goes offline.
                             if (error) return self->GoOffline(*error);
                             self->ShowStartOrSignUp();
                         });
}

// A new player reaches the start screen only through signing up.
void GameMain::ShowStartOrSignUp() {
    if (user) {
        RequestTicket();
        GoStartUI();
    } else {
        Show(loginPanel, true);
    }
}

// For the rest of the process: no leaderboard and no score reports. The player is told why
// once, and the line stays on the start screen for the launch.
void GameMain::GoOffline(const BackendError& error) {
    if (buttonRankList) buttonRankList->interactable = false;
    serverFine = false;
    engine::Log::Write("[ERROR]链接服务器异常直接进入游戏");
    const std::string& server = Services::Current().settings.backend.server;
    offlineReason = platform::OfflineReason(error, server);
    engine::Log::Write("playing offline: " + offlineReason);
    if (showOfflineReason) showOfflineReason(OfflineText(error, server));
    GoStartUI();
}

void GameMain::RequestTicket() {
    if (!user || !serverFine || ticket || ticketAsked_) return;
    ticketAsked_ = true;
    engine::Ref<GameMain> self(this);
    Backend().RequestTicket(*user, [self](const std::optional<BackendError>& error,
                                          std::optional<platform::RunTicket> issued) {
        if (!self) return;
        self->ticketAsked_ = false;
        if (error) {
            engine::Log::Write("no ticket for the next run, which will not be ranked: " +
                               error->message);
            return;
        }
        self->ticket = std::move(issued);
    });
}

void GameMain::TakeTicket() {
    runTicket = std::exchange(ticket, std::nullopt);
    if (runTicket) floors->SeedRun(runTicket->seed);
    RequestTicket();
}

void GameMain::GetUser() {
    engine::Ref<GameMain> self(this);
    Backend().CurrentUser(
        [self](const std::optional<BackendError>& error, std::optional<BackendUser> found) {
            // A failed look-up is left alone: the sign-up that asked opens the start screen itself.
            if (!self || error) return;
            self->user = std::move(found);
            self->ShowStartOrSignUp();
        });
}

void GameMain::DeleteAccount(std::function<void(bool)> done) {
    engine::Ref<GameMain> self(this);
    Backend().DeleteAccount(
        [self, done = std::move(done)](const std::optional<BackendError>& error) {
            if (!self) return;
            if (error) {
                engine::Log::Write("[ERROR]删除账号出错 " + std::to_string(error->code));
                return done(false);
            }
            self->user.reset();
            done(true);
            Show(self->rankListPanel, false);
            Show(self->loginPanel, true);
        });
}

}  // namespace Game
