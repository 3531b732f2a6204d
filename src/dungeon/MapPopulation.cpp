/*
 * Puts the snake, staircase, coins, shops, item and enemies on a finished layout, and adds enemies
 * and coins during play. Each placement rule draws random tiles until one fits, and Spawn then
 * changes that cell from Ground to its new content, so a later draw cannot take it again. A rule
 * that finds no cell leaves its name in unfitRule_, and Populate decides whether the build is
 * given up or kept. Spawns during play simply place less when there is no room.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "actors/Coin.h"
#include "actors/Enemy.h"
#include "actors/Item.h"
#include "actors/Player.h"
#include "actors/Shop.h"
#include "actors/Staircase.h"
#include "core/Util.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Log.h"

namespace Game {

using EnemyType = Config::EnemyType;
using RoomType = Config::RoomType;
using ShopType = Config::ShopType;

namespace {

// Far more draws than any real floor needs (a rule with one fitting tile in a thousand misses
// it this long with a chance of about e^-100), yet a floor that cannot fit a rule stops.
constexpr int kMaxDraws = 100000;

// Outside the square of half-width `half` centred on (ci, cj).
bool OutsideSquare(int i, int j, int ci, int cj, int half) {
    // One axis is enough: with half 5 around (20, 20), cell (26, 20) is outside while (25, 25) is
    // still inside.
    return std::abs(i - ci) > half || std::abs(j - cj) > half;
}

const Player& Hero() {
    return *Player::GetPlayer();
}

}  // namespace

// Draws with repeats from the list of all tiles, including those with something on them, so `fits`
// must test the cell's content itself. Null means an empty list or kMaxDraws misses.
template <class Fits>
Ground* MapControler::DrawTile(Fits fits) {
    const int count = static_cast<int>(groundList.size());
    if (count == 0) return nullptr;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        Ground* tile = GetGroundByIndex(random.Next(count));
        if (fits(tile->I, tile->J)) return tile;
    }
    return nullptr;
}

bool MapControler::Populate(bool keepUnfit) {
    using Rule = void (MapControler::*)();
    // InitShopSpawn must stay ahead of AddShop, which reads its counts. Moving any other rule
    // changes the cells left for those after it and the draws of a seeded run.
    static constexpr std::array<Rule, 7> kRules{&MapControler::AddEnemySnake,
                                                &MapControler::AddStaircase,
                                                &MapControler::AddCoin,
                                                &MapControler::InitShopSpawn,
                                                &MapControler::AddShop,
                                                &MapControler::AddItems,
                                                static_cast<Rule>(&MapControler::AddEnemy)};
    for (Rule rule : kRules) {
        (this->*rule)();
        if (unfitRule_.empty()) continue;
        // The rule's name stays set here, for InitMap to log and clear.
        if (!keepUnfit) return false;
        engine::Log::Write("floor kept: no cell for the " + unfitRule_);
        // Cleared so that the next rule is not taken for a failure; what the unfit rule did place
        // stays on the floor.
        unfitRule_.clear();
    }
    return true;
}

// The strip runs from y towards higher indices and may pass the edge of the grid, where IsGround
// answers false.
bool MapControler::CanSpawnSnake(int x, int y, int len) const {
    for (int k = 0; k < len; ++k)
        if (!IsGround(x, y + k)) return false;
    return true;
}

void MapControler::AddEnemySnake() {
    const int px = Hero().cur_x, py = Hero().cur_y;
    const int floor = Hero().floor;
    // Floor 1 gives 3 segments, and from floor 8 on the length stays at 10.
    const int len = std::min(floor + 2, 10);
    // The square lies around the hero, not the start, and is tested for the head's cell alone.
    const Ground* head = DrawTile(
        [&](int i, int j) { return CanSpawnSnake(i, j, len) && OutsideSquare(i, j, px, py, 10); });
    if (!head) return Unfit("snake");
    const int i = head->I, j = head->J, hp = std::min(floor, 9);
    // From the tail up, so every segment can be handed the one below it.
    Enemy* next = nullptr;
    // With a length of 3 this places j + 2 with no next, then j + 1 linked to it; the head at j
    // follows below and gets the segment at j + 1.
    for (int k = len - 1; k >= 1; --k) {
        Enemy& body = Spawn<Enemy>(ObjEnemy, i, j + k, RoomType::Enemy);
        body.SetPosSnake(i, j + k, hp, EnemyType::SnakeBody, next);
        next = &body;
    }
    Spawn<Enemy>(ObjEnemy, i, j, RoomType::Enemy).SetPosSnake(i, j, hp, EnemyType::SnakeHead, next);
}

void MapControler::AddStaircase() {
    const Ground* tile = DrawTile(
        [&](int i, int j) { return IsGround(i, j) && OutsideSquare(i, j, start_i, start_j, 18); });
    if (!tile) return Unfit("staircase");
    // Spawn also notes the cell in stairKey_, which is how KnownStaircase finds it later.
    Spawn<Staircase>(ObjStaircase, tile->I, tile->J, RoomType::Stair)
        .SetPos(tile->I, tile->J, false);
}

void MapControler::AddCoin() {
    while (coinCount < Hero().coinEachFloor) {
        const Ground* tile = DrawTile([&](int i, int j) {
            return IsGround(i, j) && OutsideSquare(i, j, start_i, start_j, 5);
        });
        if (!tile) return Unfit("coins");
        // Counts only coins laid by this rule; those dropped during play leave it alone.
        ++coinCount;
        Spawn<Coin>(ObjCoin, tile->I, tile->J, RoomType::Coin).SetPos(tile->I, tile->J, false);
    }
}

void MapControler::InitShopSpawn() {
    // Two times in three there are 4 health shops, otherwise 3; the brightness count below is
    // split the same way between 1 and 2.
    heartShopSpawn = random.Next(0, 3) < 2 ? 4 : 3;
    demageShopSpawn = 2;
    starShopSpawn = random.Next(0, 3) < 2 ? 1 : 2;
    slowShopSpawn = random.Next(1, 3);
    quietShopSpawn = 0;
    bankShopSpawn = 2;
    // The upper bound is left out of the draw, so this comes to 1.
    gemShopSpawn = random.Next(1, 2);
}

void MapControler::AddShop() {
    const std::array<std::pair<ShopType, int>, 7> counts{{{ShopType::Health, heartShopSpawn},
                                                          {ShopType::Damage, demageShopSpawn},
                                                          {ShopType::Brightness, starShopSpawn},
                                                          {ShopType::Slower, slowShopSpawn},
                                                          {ShopType::Quiter, quietShopSpawn},
                                                          {ShopType::Bank, bankShopSpawn},
                                                          {ShopType::Gem, gemShopSpawn}}};
    // Shops keep out of the whole cross of columns and rows through the start, not a square.
    auto fits = [&](int i, int j) {
        // With the start at (20, 20), cell (40, 22) is refused although it is 20 columns away,
        // because its row is only 2 off.
        return IsGround(i, j) && std::abs(i - start_i) >= 5 && std::abs(j - start_j) >= 5;
    };
    for (const auto& [kind, count] : counts) {
        // A count of 0, as for the Quiter kind, places nothing and draws nothing.
        for (int n = 0; n < count; ++n) {
            const Ground* tile = DrawTile(fits);
            if (!tile) return Unfit("shops");
            Spawn<Shop>(ObjShop, tile->I, tile->J, RoomType::Shop).SetPos(tile->I, tile->J, kind);
        }
    }
}

void MapControler::AddItems() {
    // Two floors in three get no item, and that is not an unfit rule.
    if (random.Next(0, 3) != 0) return;
    const Ground* tile = DrawTile(
        [&](int i, int j) { return IsGround(i, j) && OutsideSquare(i, j, start_i, start_j, 10); });
    if (!tile) return Unfit("item");
    Spawn<Item>(ObjItem, tile->I, tile->J, RoomType::Item)
        .SetPos(tile->I, tile->J, Config::ItemType::Magnet, false);
}

void MapControler::AddEnemy() {
    // Floor 4 gets four enemies, besides the snake.
    for (int n = 0; n < Hero().floor; ++n) {
        const Ground* tile = DrawTile([&](int i, int j) {
            return IsGround(i, j) && OutsideSquare(i, j, start_i, start_j, 5);
        });
        if (!tile) return Unfit("enemies");
        AddEnemy(tile->I, tile->J);
    }
}

void MapControler::AddEnemy(int i, int j) {
    Enemy& enemy = Spawn<Enemy>(ObjEnemy, i, j, RoomType::Enemy);
    const int floor = Hero().floor;
    // Each call is a fresh draw of 0 to 2, so a shield enemy's health and shield vary apart from
    // each other.
    auto n = [this] { return random.Next(0, 3); };
    // Of 14 values, 0 and 1 mean gold, 2 and 3 shield, 4 and 5 split. A kind the floor does not
    // allow yet becomes a normal enemy; once gold stops, its two values go to shield from floor 3
    // on.
    const int a = random.Next(0, 14);
    // Gold enemies stop once the floor has sent its fiftieth reinforcement.
    if (a < 2 && addEnemyCount < 50) {
        // On floor 1 a draw of 0 would give health 0; the clamp lifts it to 1.
        enemy.SetPos(i, j, std::clamp(floor + n() - 1, 1, 9), EnemyType::Gold, 0);
    } else if (a < 4 && floor >= 3) {
        const int hp = floor + n() - 1;
        // On floor 5 a draw of 1 gives (5 + 1) / 2 = 3.
        const int shield = (floor + n()) / 2;
        enemy.SetPos(i, j, hp, EnemyType::Shield, shield);
    } else if (a >= 4 && a < 6 && floor >= 4) {
        enemy.SetPos(i, j, std::min(floor + n() - 1, 9), EnemyType::Split, 0);
    } else {
        // Reinforcements make the common enemies tougher as the floor drags on.
        const int hp = std::max(floor + n() + addEnemyCount / 6 - 1, 1);
        // On floor 2, a draw of 1 and 12 reinforcements give 2 + 1 + 2 - 1 = 4.
        enemy.SetPos(i, j, hp, EnemyType::Normal, 0);
    }
}

void MapControler::AddOneEnemy() {
    const int px = Hero().cur_x, py = Hero().cur_y;
    const Ground* tile =
        DrawTile([&](int i, int j) { return IsGround(i, j) && OutsideSquare(i, j, px, py, 6); });
    if (!tile) {
        // Logged and not passed to Unfit: a name left in unfitRule_ would make the next floor's
        // Populate see a failure.
        engine::Log::Write("no cell for a timed enemy");
        return;
    }
    AddEnemy(tile->I, tile->J);
    // It comes during a step whose field is already built: the enemies that move after it in
    // this step must see its cell as taken.
    SetDistance(tile->I, tile->J, kBlocked);
}

void MapControler::AddEnemySplit(int hp, int x, int y) {
    int placed = 0;
    // Tries up to 31 cells of the 3 by 3 block around (x, y), so a crowded spot yields one enemy
    // or none.
    for (int attempt = 0; attempt < 31 && placed < 2; ++attempt) {
        const int a = random.Next(x - 1, x + 2);
        const int b = random.Next(y - 1, y + 2);
        // The hero's cell can read as Ground, so it is compared by hand. IsGround also keeps cells
        // off the grid away from Spawn, whose SetMapData does not check bounds.
        if ((a == Hero().cur_x && b == Hero().cur_y) || !IsGround(a, b)) continue;
        Spawn<Enemy>(ObjEnemy, a, b, RoomType::Enemy).SetPos(a, b, hp, EnemyType::Split, 0);
        ++placed;
    }
}

void MapControler::AddCoinDrop(int spawnCount, int x, int y) {
    int placed = 0;
    for (int attempt = 0; attempt < 31 && placed < spawnCount; ++attempt) {
        // Covers x - 2 to x + 2, a 5 by 5 block; with few free cells fewer coins fall than asked
        // for.
        const int a = random.Next(x - 2, x + 3);
        const int b = random.Next(y - 2, y + 3);
        if ((a == Hero().cur_x && b == Hero().cur_y) || !IsGround(a, b)) continue;
        Coin& coin = Spawn<Coin>(ObjCoin, a, b, RoomType::Coin);
        // It starts where the enemy fell and jumps to its own cell.
        coin.GetNode().SetLocalPosition(Util::ToRealPos(x, y, 0));
        // The grid holds the coin at (a, b) from the moment of Spawn, while the object itself
        // starts at (x, y).
        coin.SetPosDrop(a, b, x, y);
        ++placed;
    }
}

}  // namespace Game
