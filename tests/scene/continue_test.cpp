#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "StateDump.h"
#include "actors/Enemy.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "core/PrefKeys.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "persist/SaveFile.h"
#include "platform/storage/MemoryPreferences.h"
#include "support/TestWorld.h"

using Game::Config;
using testing_support::TestWorld;
using Dir = Config::Dir;

namespace {

// Two launches of the game on one device: the same preferences and data folder.
struct Device {
    platform::MemoryPreferences prefs;
    std::filesystem::path folder;
    Device() {
        folder = std::filesystem::temp_directory_path() /
                 ("dungeon-continue-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~Device() { std::filesystem::remove_all(folder); }
    std::unique_ptr<TestWorld> Launch(uint64_t seed = 11) {
        TestWorld::Options o;
        o.seed = seed;
        o.prefs = &prefs;
        o.dataFolder = folder;
        return std::make_unique<TestWorld>(o);
    }
    std::string SaveText() const {
        std::ifstream in(folder / "savedata.json");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool HasSave() const { return std::filesystem::exists(folder / "savedata.json"); }
};

// Presses start and, when the dialog offers the save, takes it.
void Continue(TestWorld& w) {
    ASSERT_TRUE(w.Click("StartButton"));
    w.Frame();
    ASSERT_TRUE(w.Game().loadSaveCanvas->ActiveSelf()) << "no continue dialog";
    ASSERT_TRUE(w.Click("ContinueButton"));
    w.Frame();
    ASSERT_TRUE(w.WaitPlayable());
}

// What a restored floor must reproduce: the grid, every tile's memory, every object's fields,
// the hero and the run's counters. (An enemy's visibility is worked out again on restore.)
nlohmann::ordered_json Snapshot(const TestWorld& w) {
    auto state = cli::DumpState(w.Refs(), 0, {});
    state.erase("log");
    state.erase("distance");
    for (auto& o : state["objects"])
        if (o["kind"] == "Enemy") o.erase("seen");
    state["state"].erase("onLoad");
    return state;
}

// A run that has seen something of its floor and moved its enemies.
void Walk(TestWorld& w) {
    for (Dir d : {Dir::R, Dir::R, Dir::D, Dir::L, Dir::U, Dir::U, Dir::L}) w.Step(d);
    w.Seconds(1.0);
}

// The same, with rock opened the way a thrown coin opens it: the new tile comes last.
void WalkAndDig(TestWorld& w) {
    Walk(w);
    auto& map = w.Map();
    for (int i = 1; i < map.MAX_I; ++i)
        if (map.GetRoomType(i, 1) == Config::RoomType::Nothing) {
            map.CreateOneRoom(i, 1, 2);
            break;
        }
    w.Seconds(1.0);
}

std::set<std::string> GroundKeys(const std::string& saveText) {
    std::set<std::string> keys;
    const auto json = nlohmann::json::parse(saveText);
    for (auto& [key, seen] : json["groundMap"].items()) keys.insert(key);
    return keys;
}

}  // namespace

TEST(Continue, SavingAgainWithoutAStepWritesTheSameText) {
    Device device;
    {
        auto w = device.Launch();
        w->StartRun();
        Walk(*w);
        w->Game().SaveGame();
    }
    const std::string first = device.SaveText();
    ASSERT_FALSE(first.empty());
    auto w = device.Launch();
    Continue(*w);
    w->Game().SaveGame();
    EXPECT_EQ(device.SaveText(), first);
}

// Tiles opened by thrown coins were made last, but a restored floor lays its tiles out in cell
// order, so a save after continuing lists the same tiles in that order.
TEST(Continue, DugTilesComeBackInCellOrder) {
    Device device;
    {
        auto w = device.Launch();
        w->StartRun();
        WalkAndDig(*w);
        w->Game().SaveGame();
    }
    const std::string first = device.SaveText();
    std::vector<int> saved;
    const auto firstJson = nlohmann::ordered_json::parse(first);
    for (auto& [key, seen] : firstJson["groundMap"].items()) saved.push_back(std::stoi(key));
    ASSERT_FALSE(std::is_sorted(saved.begin(), saved.end())) << "nothing was dug";
    auto w = device.Launch();
    Continue(*w);
    w->Game().SaveGame();
    EXPECT_EQ(GroundKeys(device.SaveText()), GroundKeys(first));
    std::vector<int> order;
    for (auto* tile : w->Map().groundList)
        order.push_back(Game::MapControler::Key(tile->I, tile->J));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(Continue, TheRestoredFloorEqualsTheSavedOne) {
    Device device;
    nlohmann::ordered_json saved;
    {
        auto w = device.Launch();
        w->StartRun();
        WalkAndDig(*w);
        w->Game().adFloorTimes = 0;
        w->Game().adAllTimes = 2;
        w->Map().curEnemyLastCount = 17;
        w->Game().SaveGame();
        saved = Snapshot(*w);
    }
    auto w = device.Launch();
    Continue(*w);
    w->Frame();  // snake segments relink one frame after they are made
    EXPECT_EQ(Snapshot(*w), saved);
    EXPECT_EQ(w->Hero().notice, Config::BeginNotice);
    EXPECT_EQ(w->Game().beginScore, w->Game().scc());
    EXPECT_EQ(w->GridProblems(), "");
}

TEST(Continue, ASnakeFollowsItsHeadAgainAfterContinuing) {
    Device device;
    {
        auto w = device.Launch();
        w->StartRun();
        w->LoadFloor({"#########", "#......>#", "#..e....#", "#..e....#", "#..e..H.#", "#.......#",
                      "#########"},
                     20, 20);
        // Make the three stacked enemies one snake, head on top.
        auto* tail = w->EnemyAt(23, 24);
        auto* mid = w->EnemyAt(23, 23);
        auto* head = w->EnemyAt(23, 22);
        tail->SetPosSnake(23, 24, 1, Config::EnemyType::SnakeBody, nullptr);
        mid->SetPosSnake(23, 23, 1, Config::EnemyType::SnakeBody, tail);
        head->SetPosSnake(23, 22, 1, Config::EnemyType::SnakeHead, mid);
        w->Game().SaveGame();
    }
    auto w = device.Launch();
    Continue(*w);
    w->Frame();
    auto* head = w->EnemyAt(23, 22);
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->type, Config::EnemyType::SnakeHead);
    const int headI = head->I, headJ = head->J;
    w->Step(Dir::L);  // the head acts on its first turn and walks towards the hero
    EXPECT_NE(Game::MapControler::Key(head->I, head->J), Game::MapControler::Key(headI, headJ));
    EXPECT_EQ(w->GridProblems(), "");
    // Wherever the head went, the two segments followed into the cells it left.
    auto* newHead = dynamic_cast<Game::Enemy*>(
        w->Map().GetObjectFromMapByKey(Game::MapControler::Key(head->I, head->J)));
    ASSERT_EQ(newHead, head);
    Game::Enemy* second = head->snakeNext.Get();
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(std::abs(second->I - head->I) + std::abs(second->J - head->J), 1);
    Game::Enemy* third = second->snakeNext.Get();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(std::abs(third->I - second->I) + std::abs(third->J - second->J), 1);
}

TEST(Continue, ContinuingConsumesTheSave) {
    Device device;
    {
        auto w = device.Launch();
        w->StartRun();
        w->Game().SaveGame();
    }
    {
        auto w = device.Launch();
        Continue(*w);
        EXPECT_FALSE(device.HasSave());
        EXPECT_EQ(device.prefs.GetString(Game::PrefKeys::saveKey, "x"), "");
    }
    auto w = device.Launch();
    ASSERT_TRUE(w->Click("StartButton"));
    w->Frame();
    EXPECT_FALSE(w->Game().loadSaveCanvas->ActiveSelf());
    EXPECT_TRUE(w->WaitPlayable());
}

TEST(Continue, AnEditedSaveIsNotOfferedUntilItIsRestored) {
    Device device;
    {
        auto w = device.Launch();
        w->StartRun();
        w->Game().SaveGame();
    }
    const std::string good = device.SaveText();
    std::string bad = good;
    bad[bad.find("\"hp\":") + 5] ^= 1;  // one digit of the purse
    std::ofstream(device.folder / "savedata.json") << bad;
    {
        auto w = device.Launch();
        ASSERT_TRUE(w->Click("StartButton"));
        w->Frame();
        EXPECT_FALSE(w->Game().loadSaveCanvas->ActiveSelf());
        EXPECT_TRUE(w->Log().Contains("存档损毁或版本不匹配"));
        EXPECT_TRUE(device.HasSave()) << "a bad file stays until the next save";
    }
    std::ofstream(device.folder / "savedata.json") << good;
    auto w = device.Launch();
    Continue(*w);
}

// Files that pass the digest but hold what no floor can: the run starts fresh, no crash.
TEST(Continue, ABrokenSaveStartsAFreshRun) {
    struct Case {
        const char* name;
        std::string (*edit)(std::string);
    };
    const Case cases[] = {
        {"not json", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"cell key outside the grid",
         [](std::string s) {
             auto at = s.find("\"groundMap\":{\"");
             return s.insert(at + 13, "\"5000\":2,");
         }},
        {"unknown room type",
         [](std::string s) {
             auto at = s.find("{\"type\":");
             return s.replace(at + 8, 1, "9");
         }},
        {"hero outside the grid",
         [](std::string s) {
             auto at = s.find("\"pi\":");
             return s.replace(at + 5, 2, "70");
         }},
        {"unknown enemy type",
         [](std::string s) {
             auto at = s.find("\"enemyType\":");
             return s.replace(at + 12, 1, "12");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device;
        {
            auto w = device.Launch();
            w->StartRun();
            w->Game().SaveGame();
        }
        std::string text = c.edit(device.SaveText());
        auto w = device.Launch();
        std::ofstream(device.folder / "savedata.json") << text;
        device.prefs.SetString(Game::PrefKeys::saveKey, Game::MapControler::Saves().Digest(text));
        Continue(*w);
        EXPECT_TRUE(w->Log().Contains("存档损毁或版本不匹配"));
        EXPECT_EQ(w->Hero().floor, 1);
        EXPECT_EQ(w->Hero().hp, Config::BeginHP);
        EXPECT_EQ(w->Game().adAllTimes, Config::BeginAdAllTimes);
        EXPECT_GT(w->Map().groundList.size(), 100u) << "a generated floor";
        EXPECT_EQ(w->GridProblems(), "");
        EXPECT_FALSE(device.HasSave());
    }
}
