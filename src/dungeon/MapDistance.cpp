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
        case Dir::L:
            return {-1, 0};
        case Dir::R:
            return {1, 0};
        case Dir::U:
            return {0, -1};
        case Dir::D:
            return {0, 1};
        default:
            return {0, 0};
    }
}

}  // namespace

void MapControler::GenerateDis() {
    MAPDistance.assign(static_cast<size_t>(MAX_I * MAX_J), kUnreached);
    for (int i = 0; i < MAX_I; ++i)
        for (int j = 0; j < MAX_J; ++j)
            if (!EnemyCanWalk(i, j)) Cell(MAPDistance, i, j) = kBlocked;
    const int px = Player::GetPlayer()->cur_x, py = Player::GetPlayer()->cur_y;
    Cell(MAPDistance, px, py) = 0;
    // Ascending sweeps carry a distance across the whole window towards higher indices but only
    // one cell per sweep towards lower ones; enemies are tuned to exactly this field.
    const int i0 = std::max(px - kBefore, 0), i1 = std::min(px + kAfter, MAX_I - 1);
    const int j0 = std::max(py - kBefore, 0), j1 = std::min(py + kAfter, MAX_J - 1);
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        // A sweep that changes nothing would be repeated unchanged by all that follow it.
        if (!RelaxWindow(i0, i1, j0, j1)) break;
    }
}

bool MapControler::RelaxWindow(int i0, int i1, int j0, int j1) {
    bool changed = false;
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            int32_t* d = &Cell(MAPDistance, i, j);
            // Only cells enemies may enter are blocked; the hero's own 0 can never be lowered.
            if (*d == kBlocked) continue;
            const int32_t m =
                std::min({i > 0 ? d[-MAX_J] : kUnreached, i < MAX_I - 1 ? d[MAX_J] : kUnreached,
                          j > 0 ? d[-1] : kUnreached, j < MAX_J - 1 ? d[1] : kUnreached}) +
                1;
            if (m < *d) {
                *d = m;
                changed = true;
            }
        }
    }
    return changed;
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
            case RoomType::Nothing:
                OpenSeenCell(k, l, 0);
                break;
            case RoomType::Shop:
            case RoomType::Enemy:
                if (DungeonObjBase* target = GetObjectFromMap(k, l)) target->Attack(1);
                break;
            default:
                break;
        }
    });
}

}  // namespace Game
