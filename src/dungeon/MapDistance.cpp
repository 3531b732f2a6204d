#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "actors/DungeonObjBase.h"
#include "actors/Player.h"
#include "dungeon/MapControler.h"

namespace Game {

using Dir = Config::Dir;
using RoomType = Config::RoomType;

namespace {

constexpr int32_t kUnreached = 99;  // open to enemies, but no way to the hero found
constexpr int kSweeps = 20;
// The window of the sweeps: 14 cells before the hero and 13 after it on each axis.
constexpr int kBefore = 14;
constexpr int kAfter = 13;

}  // namespace

void MapControler::GenerateDis() {
    const size_t cells = static_cast<size_t>(MAX_I * MAX_J);
    MAPDistance.resize(cells);
    // Without a floor every cell is rock.
    if (!HasFloor()) {
        std::fill(MAPDistance.begin(), MAPDistance.end(), kBlocked);
    } else {
        for (size_t k = 0; k < cells; ++k)
            MAPDistance[k] = EnemyCanEnter(static_cast<RoomType>(MAP[k])) ? kUnreached : kBlocked;
    }
    const int px = Player::GetPlayer()->cur_x, py = Player::GetPlayer()->cur_y;
    Cell(MAPDistance, px, py) = 0;
    const int i0 = std::max(px - kBefore, 0), i1 = std::min(px + kAfter, MAX_I - 1);
    const int j0 = std::max(py - kBefore, 0), j1 = std::min(py + kAfter, MAX_J - 1);
    RelaxWindow(i0, i1, j0, j1);
}

void MapControler::RelaxWindow(int i0, int i1, int j0, int j1) {
    // The window with a border of one cell, so that no neighbour needs a bounds check: the
    // border holds the cells around the window, which the sweeps never change, or 99 beyond
    // the edge of the grid.
    constexpr int kSide = kBefore + kAfter + 1 + 2;
    std::array<int32_t, kSide * kSide> window;
    const int rows = j1 - j0 + 1 + 2;
    const auto at = [rows](int wi, int wj) { return static_cast<size_t>(wi * rows + wj); };
    for (int wi = 0; wi < i1 - i0 + 3; ++wi) {
        for (int wj = 0; wj < rows; ++wj) {
            const int i = i0 - 1 + wi, j = j0 - 1 + wj;
            window[at(wi, wj)] = InGrid(i, j) ? Cell(MAPDistance, i, j) : kUnreached;
        }
    }
    // Ascending sweeps carry a distance across the whole window towards higher indices but only
    // one cell per sweep towards lower ones; enemies are tuned to exactly this field.
    //
    // A cell can only be lowered when a neighbour was lowered after the cell was last looked at:
    // the one below it or to its left earlier in the same sweep, the one above it or to its right
    // in the sweep before. So each column keeps the rows it lowered in its latest pass (a bit per
    // row), and a sweep looks only at the cells those bits can reach; the rest would be looked at
    // in vain. Rock never changes, so it is never looked at; the hero's own 0 can never be lowered.
    const int cols = i1 - i0 + 1;
    constexpr int kCols = kBefore + kAfter + 1;
    std::array<uint32_t, kCols + 2> lowered{};  // by window column; the border columns stay 0
    std::array<uint32_t, kCols + 2> open{};
    const uint32_t inside = ((uint32_t{1} << (rows - 2)) - 1) << 1;
    for (int wi = 1; wi <= cols; ++wi)
        for (int wj = 1; wj < rows - 1; ++wj)
            if (window[at(wi, wj)] != kBlocked) open[static_cast<size_t>(wi)] |= uint32_t{1} << wj;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        bool changed = false;
        for (int wi = 1; wi <= cols; ++wi) {
            const auto c = static_cast<size_t>(wi);
            uint32_t todo = sweep == 0 ? inside : lowered[c - 1] | lowered[c + 1] | lowered[c] >> 1;
            todo &= open[c];
            uint32_t now = 0;
            int32_t* column = &window[at(wi, 0)];
            while (todo != 0) {
                const int wj = std::countr_zero(todo);
                todo &= todo - 1;
                int32_t* d = column + wj;
                const int32_t m = std::min(std::min(d[-rows], d[rows]), std::min(d[-1], d[1])) + 1;
                if (m < *d) {
                    *d = m;
                    now |= uint32_t{1} << wj;
                    todo |= (uint32_t{1} << (wj + 1)) & open[c];
                }
            }
            lowered[c] = now;
            changed = changed || now != 0;
        }
        // A sweep that changes nothing would be repeated unchanged by all that follow it.
        if (!changed) break;
    }
    for (int wi = 1; wi <= i1 - i0 + 1; ++wi)
        for (int wj = 1; wj < rows - 1; ++wj)
            Cell(MAPDistance, i0 - 1 + wi, j0 - 1 + wj) = window[at(wi, wj)];
}

bool MapControler::GetPosCanShot(int i, int j) const {
    const RoomType rt = GetRoomType(i, j);
    return rt == RoomType::Shop || rt == RoomType::Enemy || rt == RoomType::Nothing;
}

std::optional<std::pair<int, int>> MapControler::Shot(Config::Dir dir) {
    if (dir == Dir::None) return std::nullopt;
    const auto [di, dj] = Config::Offset(dir);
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
