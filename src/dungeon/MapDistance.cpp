#include <algorithm>
#include <utility>

#include "actors/DungeonObjBase.h"
#include "actors/Player.h"
#include "dungeon/MapControler.h"

namespace Game {

using Dir = Config::Dir;
using RoomType = Config::RoomType;

namespace {

constexpr int32_t kUnreached = 99;   // open to enemies, but no way to the hero found
constexpr int32_t kBlocked = 99999;  // enemies may not enter
constexpr int kSweeps = 20;
// The window of the sweeps: 14 cells before the hero and 13 after it on each axis.
constexpr int kBefore = 14;
constexpr int kAfter = 13;

std::pair<int, int> Offset(Dir dir) {
    switch (dir) {
        case Dir::L: return {-1, 0};
        case Dir::R: return {1, 0};
        case Dir::U: return {0, -1};
        case Dir::D: return {0, 1};
        default: return {0, 0};
    }
}

}  // namespace

void MapControler::GenerateDis() {
    MAPDistance.assign(static_cast<size_t>(MAX_I * MAX_J), kUnreached);
    for (int i = 0; i < MAX_I; ++i)
        for (int j = 0; j < MAX_J; ++j)
            Cell(MAPDistance, i, j) = EnemyCanWalk(i, j) ? kUnreached : kBlocked;
    const int px = Player::GetPlayer()->cur_x, py = Player::GetPlayer()->cur_y;
    Cell(MAPDistance, px, py) = 0;
    // Ascending sweeps carry a distance across the whole window towards higher indices but only
    // one cell per sweep towards lower ones; enemies are tuned to exactly this field.
    auto at = [&](int i, int j) { return InGrid(i, j) ? Cell(MAPDistance, i, j) : kUnreached; };
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        for (int i = px - kBefore; i <= px + kAfter; ++i) {
            for (int j = py - kBefore; j <= py + kAfter; ++j) {
                if (!InGrid(i, j) || !EnemyCanWalk(i, j)) continue;
                const int32_t m =
                    std::min({at(i - 1, j), at(i + 1, j), at(i, j - 1), at(i, j + 1)}) + 1;
                int32_t& value = Cell(MAPDistance, i, j);
                if (m < value) value = m;
            }
        }
    }
}

bool MapControler::GetPosCanShot(int i, int j) const {
    const RoomType rt = GetRoomType(i, j);
    return rt == RoomType::Shop || rt == RoomType::Enemy || rt == RoomType::Nothing;
}

std::optional<std::pair<int, int>> MapControler::Shot(Config::Dir dir) {
    if (dir == Dir::None) return std::nullopt;
    const auto [di, dj] = Offset(dir);
    const int px = Player::GetPlayer()->cur_x, py = Player::GetPlayer()->cur_y;
    for (int k = 1;; ++k) {
        const int i = px + di * k, j = py + dj * k;
        if (!InGrid(i, j)) return std::pair{i, j};
        if (!GetPosCanShot(i, j)) continue;
        // A coin that hits rock digs it open; the new tile shows once the coin arrives.
        if (GetRoomType(i, j) == RoomType::Nothing) {
            CreateOneRoom(i, j, k);
        } else if (DungeonObjBase* target = GetObjectFromMap(i, j)) {
            target->Attack(k);
        }
        return std::pair{i, j};
    }
}

void MapControler::Boom(int i, int j) {
    ForEachInDiamond(i, j, 2, [&](int k, int l) {
        switch (GetRoomType(k, l)) {
            case RoomType::Nothing: OpenSeenCell(k, l, 0); break;
            case RoomType::Shop:
            case RoomType::Enemy:
                if (DungeonObjBase* target = GetObjectFromMap(k, l)) target->Attack(1);
                break;
            default: break;
        }
    });
}

}  // namespace Game
