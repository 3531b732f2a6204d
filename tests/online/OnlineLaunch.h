// The game against a real dungeon-backend process on a free loopback port: one launch of the
// game and what the tests ask the server.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Api.h"
#include "ServerProcess.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "online/ListItem.h"
#include "online/Login.h"
#include "online/ScrollList.h"
#include "platform/backend/HttpBackend.h"
#include "support/TestWorld.h"

namespace Game {
inline void PrintTo(const ScrollList::Row& row, std::ostream* out) {
    *out << "{" << row.rank << ", " << row.name << ", " << row.score
         << (row.verified ? ", verified" : "") << "}";
}
}  // namespace Game

namespace onlinetest {

using namespace Game;
using backendtest::Backing;
using backendtest::BackingServices;
using backendtest::ServerProcess;
using backendtest::TempDir;
using testing_support::TestWorld;

// One launch of the game on a data folder, talking to the server at `port`.
class Launch {
public:
    Launch(const std::string& dataFolder, int port) : backend_(dataFolder, {1000, 5000}) {
        TestWorld::Options options;
        options.backend = &backend_;
        options.backendConfig = platform::BackendConfig{backendtest::kAppId, backendtest::kAppKey,
                                                        "http://127.0.0.1:" + std::to_string(port)};
        options.dataFolder = dataFolder;
        world_ = std::make_unique<TestWorld>(options);
    }
    TestWorld& World() { return *world_; }
    GameMain& Game() { return world_->Game(); }
    bool Shown(const char* name) { return world_->Find(name)->ActiveSelf(); }

    // Ticks frames until `done` holds or ten seconds have passed.
    bool Until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world_->Frame();
        }
        return true;
    }
    bool Launched() {
        return Until([&] { return Shown("gameStartPanel") || Shown("loginPanel"); });
    }
    bool Settled() {
        return Until([&] { return backend_.Pending() == 0; });
    }
    size_t Pending() const { return backend_.Pending(); }

    // Types a name on the sign-up panel and presses the button; true once the panel has shown
    // the server's reason, or the start screen is open with the new user looked up.
    bool SignUp(const std::string& name) {
        Login& login = *Game().loginPanel->GetComponent<Login>();
        login.input->text = name;
        login.errorText->text.clear();
        world_->Click("SignUpButton");
        return Until([&] {
            return (Shown("gameStartPanel") && Game().user) || !login.errorText->text.empty();
        });
    }
    std::string ErrorText() { return Game().loginPanel->GetComponent<Login>()->errorText->text; }

    // Ends a run on the first floor with `kills` kills, which is its score.
    void EndRunWith(int kills) {
        Player& hero = *Player::GetPlayer();
        hero.floor = 1;
        hero.gemNum = 0;
        hero.enemyNum = kills;
        Game().settlement();
    }

    // Opens the leaderboard list and waits for its rows; the rows as shown and the own row.
    std::vector<ScrollList::Row> OpenList() {
        world_->Click("RankButton");
        world_->Frame();  // the click, which asks the server
        Settled();
        world_->Frames(3);
        std::vector<ScrollList::Row> rows;
        const ScrollList& list = *world_->Find("rankListPanel")->GetComponent<ScrollList>();
        for (int i = 0; i < list.content->ChildCount(); ++i) {
            const ListItem& item = *list.content->Child(i)->GetComponent<ListItem>();
            rows.push_back({item.textRank->text, item.textName->text, item.textScore->text,
                            item.textVerified->text == kVerifiedMark});
        }
        rows.push_back({list.mRank->text, list.mName->text, list.mScore->text});
        return rows;
    }
    void CloseList() {
        world_->Click("CloseRankButton");
        world_->Frame();
    }

private:
    platform::HttpBackend backend_;
    std::unique_ptr<TestWorld> world_;
};

inline int Lines(const ServerProcess& server, const std::string& pattern) {
    const std::regex wanted(pattern);
    const std::vector<std::string> log = server.Log();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return std::regex_search(line, wanted);
    }));
}

// The server's log lines that match, counted once every request asked before has been logged:
// once a request asked after them has.
inline int Count(ServerProcess& server, const std::string& pattern) {
    const int marks = Lines(server, "GET /v1/health ");
    auto client = server.Client();
    backendtest::Call(*client, "GET", "/v1/health");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Lines(server, "GET /v1/health ") == marks && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Lines(server, pattern);
}

inline nlohmann::json Top(ServerProcess& server) {
    auto client = server.Client();
    return backendtest::Call(*client, "GET",
                             "/v1/leaderboards/world_allTime/results?memberType=_User&version=-1"
                             "&limit=100&selectUserKeys=username")
        .body["results"];
}

// The game against a server on the embedded records, and against one on PostgreSQL and Redis.
class OnlineGame : public ::testing::TestWithParam<Backing> {
protected:
    TempDir serverData;
    BackingServices services{GetParam()};
};

}  // namespace onlinetest
