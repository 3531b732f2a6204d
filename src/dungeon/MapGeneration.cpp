#include <cstdlib>
#include <string>

#include "actors/Player.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace Game {

using Dir = Config::Dir;
using RoomType = Config::RoomType;

namespace {

// A rule that missed by bad luck of the layout fits on the next build; one that cannot fit
// on any floor (more coins than cells) is not helped by more, so the floor is kept then.
constexpr int kMaxFloorBuilds = 3;
// Draws of a direction, or of a place to grow from, before the layout gives up on its random
// stream: real streams need a handful (the worst of 16,000 floors of seeds 1 to 10,000, on
// floors 1 to 60, took 17 and 5), a crafted one could draw a refused value for ever.
constexpr int kMaxDirDraws = 64;
constexpr int kMaxPlaceDraws = 1024;

Dir Opposite(Dir d) {
    switch (d) {
        case Dir::L:
            return Dir::R;
        case Dir::R:
            return Dir::L;
        case Dir::U:
            return Dir::D;
        case Dir::D:
            return Dir::U;
        default:
            return Dir::None;
    }
}

constexpr int32_t kGround = static_cast<int32_t>(RoomType::Ground);

}  // namespace

bool MapControler::InitMap() {
    for (int build = 1;; ++build) {
        if (!LayOut()) {
            engine::Log::Write("floor refused: its random stream lays out no floor");
            ResetFloorRecords();
            return false;
        }
        engine::Log::Write("RoomNum:" + std::to_string(PlaceTiles()));
        if (Populate(build == kMaxFloorBuilds)) return true;
        engine::Log::Write("floor rebuilt: no cell for the " + unfitRule_);
        unfitRule_.clear();
        ClearFloor();
        ResetFloorRecords();
    }
}

bool MapControler::LayOut() {
    layoutStuck_ = false;
    MAP.assign(static_cast<size_t>(MAX_I * MAX_J), static_cast<int32_t>(RoomType::Nothing));
    start_i = MAX_I / 2;
    start_j = MAX_J / 2;
    cur_i = start_i - 2;
    cur_j = start_j - 2;
    BuildRoom(cur_i, cur_j, 5, 5);
    AddRoom(cur_i, cur_j, 5, 5, -1);
    curDir = GetRandDir();
    oldDir = curDir;
    SetCurGenPos(0, 3);
    // Deeper floors get a few more pieces.
    const size_t pieces = static_cast<size_t>(Player::GetPlayer()->floor + 63);
    while (roomList.size() < pieces && !layoutStuck_) {
        if (GetScene().RandomValue() < 0.2f) StartBranch();
        BuildNewCorridor();
        if (GetScene().RandomValue() < 0.5f) TurnCorridor();
        BuildNewRoom();
    }
    return !layoutStuck_;
}

template <class Refused>
void MapControler::DrawDir(Refused refused) {
    for (int draw = 0; draw < kMaxDirDraws; ++draw)
        if (!refused(curDir = GetRandDir())) return;
    layoutStuck_ = true;
}

void MapControler::StartBranch() {
    oldDir = curDir;
    DrawDir([&](Dir d) { return d == oldDir; });
    // Three chances to land on a record no branch has left yet: this favours the start room.
    const int count = static_cast<int>(roomList.size());
    int f = random.Next(count);
    for (int check = 0; check < 3; ++check)
        if (GetRoom(f).numberBranch > 0) f = random.Next(count);
    ++GetRoom(f).numberBranch;
    SetCurGenPos(f, 3);
}

void MapControler::TurnCorridor() {
    oldDir = curDir;
    DrawDir([&](Dir d) { return d == oldDir || d == Opposite(oldDir); });
    SetCurGenPos(static_cast<int>(roomList.size()) - 1, 3);
    BuildNewCorridor();
}

void MapControler::BuildRoom(int i, int j, int w, int h) {
    for (int k = i; k < i + w; ++k)
        for (int l = j; l < j + h; ++l) GridSet(k, l, kGround);
}

// The record keeps the full rectangle even where GridSet clipped it, so it can reach past the
// grid; SetCurGenPos turns down positions out there.
void MapControler::AddRoom(int x, int y, int w, int h, int corridor) {
    roomList.emplace_back(x, y, w, h, corridor);
}

void MapControler::SetCurGenPos(int index, int max) {
    for (int draw = 0; draw < kMaxPlaceDraws && !layoutStuck_; ++draw) {
        const Room& room = GetRoom(index);
        switch (curDir) {
            case Dir::L:
                cur_i = room.x;
                cur_j = random.Next(room.y, room.y + room.h);
                break;
            case Dir::R:
                cur_i = room.x + room.w - 1;
                cur_j = random.Next(room.y, room.y + room.h);
                break;
            case Dir::U:
                cur_i = random.Next(room.x, room.x + room.w);
                cur_j = room.y;
                break;
            default:
                cur_i = random.Next(room.x, room.x + room.w);
                cur_j = room.y + room.h - 1;
                break;
        }
        if (max < cur_i && cur_i < MAX_I - max && max < cur_j && cur_j < MAX_J - max) return;
        // Too near the border: grow from an edge of some other record instead.
        index = random.Next(static_cast<int>(roomList.size()));
        max = 3;
    }
    // The rest of the layout's step grows from the start room, well inside the grid, and the
    // layout stops after it.
    layoutStuck_ = true;
    cur_i = start_i;
    cur_j = start_j;
}

void MapControler::BuildNewCorridor() {
    // The long draw is made every time, so the stream does not depend on the short ones.
    const int longLen = random.Next(4, 8);
    const int k = random.Next(3);
    // Lengths 2 and 3 come up once in three each, and 4 to 7 share the last third.
    const int len = k == 0 ? 2 : k == 1 ? 3 : longLen;
    switch (curDir) {
        case Dir::L:
            BuildRoom(cur_i - len, cur_j, len + 1, 1);
            AddRoom(cur_i - len, cur_j, 1, 1, 1);
            break;
        case Dir::R:
            // Going right from column 20 with length 3 carves 20 to 23 and records only cell 23,
            // so the next piece grows from the far end.
            BuildRoom(cur_i, cur_j, len + 1, 1);
            AddRoom(cur_i + len, cur_j, 1, 1, 1);
            break;
        case Dir::U:
            BuildRoom(cur_i, cur_j - len, 1, len + 1);
            AddRoom(cur_i, cur_j - len, 1, 1, 1);
            break;
        default:
            BuildRoom(cur_i, cur_j, 1, len + 1);
            AddRoom(cur_i, cur_j + len, 1, 1, 1);
            break;
    }
    SetCurGenPos(static_cast<int>(roomList.size()) - 1, 3);
}

// Gives 3 or 4, or else 6 to 8, with even odds; both are drawn each time, so the number of draws
// stays fixed.
int MapControler::DrawSide() {
    const int small = random.Next(3, 5);
    const int large = random.Next(6, 9);
    return random.Next(2) == 0 ? small : large;
}

void MapControler::BuildNewRoom() {
    const int w = DrawSide();
    const int h = DrawSide();
    // The offsets slide the room sideways but keep the walk's row or column within it, so it
    // always joins the corridor.
    const int a = random.Next(w);
    const int b = random.Next(h);
    int x = 0, y = 0;
    switch (curDir) {
        case Dir::L:
            // With the walk at column 20 and w at 4, a room to the left spans 16 to 19, beside the
            // corridor's end, while one to the right spans 20 to 23 and covers it.
            x = cur_i - w;
            y = cur_j - b;
            break;
        case Dir::R:
            x = cur_i;
            y = cur_j - b;
            break;
        case Dir::U:
            x = cur_i - a;
            y = cur_j - h;
            break;
        default:
            x = cur_i - a;
            y = cur_j;
            break;
    }
    BuildRoom(x, y, w, h);
    AddRoom(x, y, w, h, 1);
    oldDir = curDir;
    // The wide margin of 15 stops growth from rooms near the border; the walk then goes on from a
    // random record with a margin of 3.
    SetCurGenPos(static_cast<int>(roomList.size()) - 1, 15);
}

int MapControler::PlaceTiles() {
    int count = 0;
    // This order fixes each tile's index in groundList, which DrawTile picks by, so a seeded run
    // depends on it.
    for (int i = 0; i < MAX_I; ++i) {
        for (int j = 0; j < MAX_J; ++j) {
            if (Cell(MAP, i, j) != kGround) continue;
            PlaceGround(i, j, 0);
            ++count;
        }
    }
    return count;
}

// Does not write the grid: the caller must have made the cell Ground first. The tile also stands
// in the object table until Spawn enters something over it.
Ground& MapControler::PlaceGround(int i, int j, int wait) {
    Ground& tile = Ground::Create(GetNode());
    tile.SetPos(i, j, wait);
    groundList.push_back(&tile);
    SetGroundMap(i, j, &tile);
    SetObjectMap(i, j, &tile);
    changedTiles.Assign(Key(i, j), true);
    return tile;
}

void MapControler::CreateOneRoom(int i, int j, int wait) {
    BuildRoom(i, j, 1, 1);
    PlaceGround(i, j, wait);
}

void MapControler::CreateRoom(int i, int j, int r, int wait) {
    ForEachInDiamond(i, j, r, [&](int k, int l) {
        if (GetRoomType(k, l) == RoomType::Nothing) {
            OpenSeenCell(k, l, wait);
        } else if (Ground* tile = GetGroundFromMap(k, l)) {
            // The cell is already open, so its tile is only shown as seen; whatever stands on it
            // stays.
            StartRoutine(tile->LightSeen(true, wait));
        }
    });
}

void MapControler::ForEachInDiamond(int i, int j, int r,
                                    const std::function<void(int, int)>& visit) const {
    // Cells off the grid are left out, so visitors may index freely. A radius of 2 gives 13 cells:
    // 1, 3, 5, 3 and 1 by column.
    for (int k = i - r; k <= i + r; ++k)
        for (int l = -r; l <= r; ++l)
            if (InGrid(k, j + l) && std::abs(k - i) + std::abs(l) <= r) visit(k, j + l);
}

void MapControler::OpenSeenCell(int i, int j, int wait) {
    GridSet(i, j, kGround);
    PlaceGround(i, j, wait).seen = 2;
}

}  // namespace Game
