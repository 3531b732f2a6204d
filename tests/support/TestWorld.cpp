/*
 * Runs a headless game for tests on a clock and data folder of its own, and lets a test drive it
 * and look inside. Steps and throws are posted to the notification bus as key events and followed
 * by one frame, while clicks go to the scene's input without a frame. LoadFloor swaps the current
 * floor for one drawn as text, and Ascii reads the grid back in the same layout. The accessors
 * look up the hero, map and game through Refs() on each call, so these must exist by then.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "StateDump.h"
#include "actors/Coin.h"
#include "actors/Enemy.h"
#include "actors/Item.h"
#include "actors/Player.h"
#include "actors/Shop.h"
#include "actors/Staircase.h"
#include "core/GameMain.h"
#include "core/NotificationCenter.h"
#include "core/Util.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Button.h"

namespace testing_support {

using Game::Config;
using RT = Config::RoomType;

namespace {

// The process id keeps test programs running side by side apart, and the counter does so for
// worlds within one process: process 812 gets dungeon-test-812-0, then dungeon-test-812-1. Process
// ids are reused, so leftovers under the same name are removed first.
std::filesystem::path FreshFolder() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("dungeon-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

Game::HeadlessGame::Options GameOptions(const TestWorld::Options& o,
                                        const std::filesystem::path& folder,
                                        platform::Clock& clock) {
    Game::HeadlessGame::Options go;
    go.seed = o.seed;
    // The options hold only the clock's address, so the clock has to outlive the game built from
    // them.
    go.dataFolder = folder.string();
    go.clock = &clock;
    go.prefs = o.prefs;
    go.backend = o.backend;
    go.gameService = o.gameService;
    go.ads = o.ads;
    go.backendConfig = o.backendConfig;
    go.recordRuns = o.recordRuns;
    return go;
}

}  // namespace

TestWorld::TestWorld() : TestWorld(Options{}) {}

TestWorld::TestWorld(Options options)
    : dataFolder_(options.dataFolder.empty() ? FreshFolder() : options.dataFolder),
      ownsDataFolder_(options.dataFolder.empty()),
      clock_(Game::SceneClock::kStart),
      game_(std::make_unique<Game::HeadlessGame>(GameOptions(options, dataFolder_, clock_))),
      runner_(std::make_unique<SceneRunner>(game_->GetScene())),
      scene(game_->GetScene()) {
    Frame();
}

TestWorld::~TestWorld() {
    // The runner refers to the game's scene, so it goes before the game, and the game goes before
    // the folder it was given.
    runner_.reset();
    game_.reset();
    if (ownsDataFolder_) {
        // With an error code the removal reports failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dataFolder_, ec);
    }
}

Game::GameMain& TestWorld::Game() const {
    return *Refs().game;
}
Game::Player& TestWorld::Hero() const {
    return *Refs().hero;
}
Game::MapControler& TestWorld::Map() const {
    return *Refs().map;
}

bool TestWorld::Playable() const {
    const auto& g = Game();
    return !g.onLoad && !g.gameOver && g.loading && !g.loading->ActiveSelf();
}

bool TestWorld::WaitPlayable(double limit) {
    // The limit is game time, not real time: at 120 frames a second a limit of 1 allows about 120
    // ticks. The check comes before each tick, so the last tick needs the check after the loop.
    for (double t = 0; t < limit; t += runner_->Dt()) {
        if (Playable()) return true;
        Frame();
    }
    return Playable();
}

void TestWorld::StartRun() {
    game_->PressStart(runner_->Dt());
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_TRUE(Playable()) << "the run never became playable";
}

void TestWorld::StartRunInWindow(int width, int height) {
    // The size is set before the run starts, so the start already sees the new window.
    scene.platform.screenWidth = width;
    scene.platform.screenHeight = height;
    StartRun();
    Click("CloseGuidButton");
}

engine::Node* TestWorld::Find(const std::string& nodeName) const {
    return scene.FindByName(nodeName);
}

bool TestWorld::Click(const std::string& nodeName) {
    engine::Node* node = Find(nodeName);
    if (!node) return false;
    scene.GetInput().Click(*node);
    return true;
}

void TestWorld::Step(Config::Dir dir) {
    Game::NotificationCenter::Get().PostDispatchEvent(Game::ENotificationMsgType::EMoveKeyDown,
                                                      Game::EventArgsDir::Of(dir));
    Frame();
}

void TestWorld::Throw(Config::Dir dir) {
    Game::NotificationCenter::Get().PostDispatchEvent(Game::ENotificationMsgType::EAttackKeyDown,
                                                      Game::EventArgsDir::Of(dir));
    Frame();
}

// Character rows[r][c] lands on cell (originI + c, originJ + r): with origin (10, 20), rows[1][2]
// is cell (12, 21). A '#' leaves the cell empty, and any other character gets a ground tile,
// including those that also place an object. The old floor is cleared first, so nothing of it
// stays in the lists or maps.
void TestWorld::LoadFloor(const std::vector<std::string>& rows, int originI, int originJ) {
    Game::MapControler& map = Map();
    Game::Player& hero = Hero();
    map.ClearFloor();
    map.roomList.clear();
    map.groundList.clear();
    map.objMap.clear();
    map.groundMap.clear();
    map.MAP.assign(static_cast<size_t>(map.MAX_I * map.MAX_J), static_cast<int32_t>(RT::Nothing));
    map.MAPDistance.clear();
    map.curEnemyLastCount = 0;
    map.addEnemyCount = 0;
    // Tiles first, column by column as generation makes them, then the objects in reading order.
    auto at = [&](int i, int j) -> char {
        int row = j - originJ, col = i - originI;
        // Whatever lies outside the text counts as '#', so rows may differ in length.
        if (row < 0 || row >= static_cast<int>(rows.size())) return '#';
        if (col < 0 || col >= static_cast<int>(rows[static_cast<size_t>(row)].size())) return '#';
        return rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
    };
    for (int i = 0; i < map.MAX_I; ++i)
        for (int j = 0; j < map.MAX_J; ++j)
            if (at(i, j) != '#') {
                map.GridSet(i, j, static_cast<int32_t>(RT::Ground));
                map.PlaceGround(i, j, 0);
            }
    // The text must fit the map, because this loop walks the rows without clipping them to MAX_I
    // and MAX_J as the tile loop does.
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t col = 0; col < rows[row].size(); ++col) {
            const int i = originI + static_cast<int>(col), j = originJ + static_cast<int>(row);
            const char c = rows[row][col];
            if (c == 'H') {
                // The hero is moved, not spawned: without an 'H' he keeps his old cell, and with
                // several the last one wins.
                hero.cur_x = i;
                hero.cur_y = j;
                hero.GetNode().SetLocalPosition(Game::Util::ToRealPos(i, j, -2));
            } else if (c == 'c') {
                map.Spawn<Game::Coin>(map.ObjCoin, i, j, RT::Coin).SetPos(i, j, false);
            } else if (c == 'S') {
                map.Spawn<Game::Shop>(map.ObjShop, i, j, RT::Shop)
                    .SetPos(i, j, Config::ShopType::Health);
            } else if (c == '>') {
                map.Spawn<Game::Staircase>(map.ObjStaircase, i, j, RT::Stair).SetPos(i, j, false);
            } else if (c == 'i') {
                map.Spawn<Game::Item>(map.ObjItem, i, j, RT::Item)
                    .SetPos(i, j, Config::ItemType::Magnet, false);
            } else if (c == 'e' || (c >= '1' && c <= '9')) {
                // The digit is the enemy's health: '7' gives 7, and 'e' is short for 1.
                int hp = c == 'e' ? 1 : c - '0';
                map.Spawn<Game::Enemy>(map.ObjEnemy, i, j, RT::Enemy)
                    .SetPos(i, j, hp, Config::EnemyType::Normal, 0);
            }
        }
    }
    Frame();
}

std::vector<std::string> TestWorld::Ascii(int i0, int j0, int width, int height) const {
    const Game::MapControler& map = Map();
    std::vector<std::string> out;
    for (int j = j0; j < j0 + height; ++j) {
        std::string line;
        for (int i = i0; i < i0 + width; ++i) {
            if (!map.InGrid(i, j) || map.MAP.empty()) {
                line += '#';
                continue;
            }
            // The hero's cell is taken from his own coordinates and hides whatever the grid holds
            // there.
            if (i == Hero().cur_x && j == Hero().cur_y) {
                line += 'H';
                continue;
            }
            line += Config::CellChar(map.GetRoomType(i, j));
        }
        out.push_back(line);
    }
    return out;
}

std::string TestWorld::GridProblems() const {
    return cli::GridProblems(Refs());
}

namespace {
template <class T>
T* As(const Game::MapControler& map, int i, int j) {
    // The bounds check has to come before the lookup. An empty cell or an object of another type
    // gives null through the cast.
    if (!map.InGrid(i, j)) return nullptr;
    return dynamic_cast<T*>(map.GetObjectFromMap(i, j));
}
}  // namespace

Game::Enemy* TestWorld::EnemyAt(int i, int j) const {
    return As<Game::Enemy>(Map(), i, j);
}
Game::Shop* TestWorld::ShopAt(int i, int j) const {
    return As<Game::Shop>(Map(), i, j);
}
Game::Coin* TestWorld::CoinAt(int i, int j) const {
    return As<Game::Coin>(Map(), i, j);
}
Game::Staircase* TestWorld::StairAt(int i, int j) const {
    return As<Game::Staircase>(Map(), i, j);
}
Game::Item* TestWorld::ItemAt(int i, int j) const {
    return As<Game::Item>(Map(), i, j);
}
Game::Ground* TestWorld::TileAt(int i, int j) const {
    return Map().InGrid(i, j) ? Map().GetGroundFromMap(i, j) : nullptr;
}

}  // namespace testing_support
