#include "dungeon/MapControler.h"

#include "actors/DungeonObjBase.h"
#include "actors/Player.h"
#include "actors/Staircase.h"
#include "core/GameMain.h"
#include "core/Services.h"
#include "dungeon/Ground.h"
#include "persist/SaveFile.h"
#include "platform/clock/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace Game {

using RoomType = Config::RoomType;

MapControler* MapControler::mapIns = nullptr;
engine::Node* MapControler::objectRoot = nullptr;

namespace {

// A seeded run must give the same floors every time; otherwise the moment of launch decides.
engine::Rng MapRandom() {
    const Services& services = Services::Current();
    if (services.settings.seed) return engine::Rng(*services.settings.seed);
    // Only the low 32 bits of the tick count are kept as the seed.
    return engine::Rng(static_cast<uint32_t>(services.clock.Now().Ticks()));
}

}  // namespace

void MapControler::Awake() {
    // Subscribed before any enemy exists, so the field is fresh when the enemies read it.
    subscriptions_.Add(ENotificationMsgType::EPlayerMove,
                       NotificationDelegate::Bind(this, &MapControler::MoveKeyDown));
}

void MapControler::Start() {
    mapIns = this;
    objectRoot = GetScene().FindByName("ObjectRoot");
    // Generation and spawns draw from this one stream, so adding, dropping or moving a draw
    // changes what a seeded run gets after it.
    random = MapRandom();
    // Before anything looks for a save: a kill may have cut the last one short.
    Saves().FinishInterruptedWrite();
}

void MapControler::OnDestroy() {
    // Another map may have put itself in mapIns by now; its pointers must stay.
    if (mapIns == this) {
        mapIns = nullptr;
        objectRoot = nullptr;
    }
}

// Grid contents.

void MapControler::SetMapData(int i, int j, Config::RoomType rt) {
    // The cell must lie in the grid: unlike GridSet, this setter does not check it.
    ++cellWrites_;
    if (HasFloor()) Cell(MAP, i, j) = static_cast<int32_t>(rt);
}

bool MapControler::IsCoin(int i, int j) const {
    return GetRoomType(i, j) == RoomType::Coin;
}

bool MapControler::IsStair(int i, int j) const {
    return GetRoomType(i, j) == RoomType::Stair;
}

// The bounds test comes first because spawns ask about cells past the edge, which would index
// outside MAP.
bool MapControler::IsGround(int i, int j) const {
    return InGrid(i, j) && GetRoomType(i, j) == RoomType::Ground;
}

bool MapControler::CanWalk(int i, int j) const {
    switch (GetRoomType(i, j)) {
        case RoomType::Ground:
        case RoomType::Coin:
        case RoomType::Stair:
        case RoomType::Item:
            return true;
        default:
            return false;
    }
}

bool MapControler::EnemyCanWalk(int i, int j) const {
    return EnemyCanEnter(GetRoomType(i, j));
}

void MapControler::GridSet(int i, int j, int32_t v) {
    // Rooms near the border are clipped here, cell by cell.
    if (!InGrid(i, j)) {
        engine::Log::Write("OUT OF BOUNDS!");
        return;
    }
    // Counted after the bounds test, so a clipped cell does not make readers of CellWrites look
    // again.
    ++cellWrites_;
    if (HasFloor()) Cell(MAP, i, j) = v;
}

// Object and tile tables.

void MapControler::SetObjectMap(int i, int j, DungeonObjBase* obj) {
    // An object already marked for destruction is entered as null, so later lookups do not hand it
    // out.
    objMap.Set(Key(i, j), obj && !obj->GetNode().IsDestroyRequested() ? obj : nullptr);
}

DungeonObjBase* MapControler::GetObjectFromMap(int i, int j) const {
    return GetObjectFromMapByKey(Key(i, j));
}

DungeonObjBase* MapControler::GetObjectFromMapByKey(int32_t key) const {
    return objMap.Get(key);
}

void MapControler::SetGroundMap(int i, int j, Ground* g) {
    groundMap.Set(Key(i, j), g);
}

const Staircase* MapControler::KnownStaircase() const {
    const DungeonObjBase* obj = objMap.Get(stairKey_);
    // The cast holds only while IsKnownStaircase is true for nothing but a Staircase.
    return obj && obj->IsKnownStaircase() ? static_cast<const Staircase*>(obj) : nullptr;
}

Ground* MapControler::GetGroundByIndex(int index) const {
    return groundList[static_cast<size_t>(index)];
}

Room& MapControler::GetRoom(int index) {
    return roomList[static_cast<size_t>(index)];
}

// Distances. Until the hero's first step there is no field; an enemy asked early treats every
// cell as out of reach.

void MapControler::SetDistance(int i, int j, int32_t dis) {
    if (!MAPDistance.empty()) Cell(MAPDistance, i, j) = dis;
}

int32_t MapControler::GetDistance(int i, int j) const {
    // 999 lies above the 99 of an open cell without a way to the hero and below kBlocked.
    if (!InGrid(i, j) || MAPDistance.empty()) return 999;
    return Cell(MAPDistance, i, j);
}

Config::Dir MapControler::GetRandDir() {
    // The draw gives 0 to 3, so the four real directions must have these values.
    return static_cast<Config::Dir>(random.Next(4));
}

// Floors.

void MapControler::ClearFloor() {
    // The tiles hang under the map, everything else under the object root.
    for (engine::Node* parent : {&GetNode(), objectRoot}) {
        if (!parent) continue;
        for (int k = 0; k < parent->ChildCount(); ++k) {
            engine::Node& child = *parent->Child(k);
            // Counting upwards relies on Destroy only marking the child; if it left the list at
            // once, the next one would be skipped.
            if (!child.IsDestroyRequested()) GetScene().Destroy(child);
        }
    }
}

void MapControler::SeedRun(uint64_t seed) {
    random = engine::Rng(seed);
    GetScene().Random() = engine::Rng(seed, engine::Rng::kSharedStream);
}

void MapControler::LeaveFloor() {
    ClearFloor();
    ResetFloorRecords();
    // An empty MAP is what makes HasFloor false, and every cell then reads as rock.
    MAP.clear();
    MAPDistance.clear();
    curEnemyLastCount = 0;
    addEnemyCount = 0;
}

void MapControler::ResetFloorRecords() {
    heartShopSpawn = demageShopSpawn = starShopSpawn = slowShopSpawn = 0;
    quietShopSpawn = bankShopSpawn = gemShopSpawn = 0;
    // AddCoin counts up from here, so a stale count would leave the next build short of coins.
    coinCount = 0;
    stairKey_ = -1;
    roomList.clear();
    groundList.clear();
    objMap.clear();
    groundMap.clear();
}

void MapControler::FirstLevel() {
    BuildFreshFloor(&Player::ReBorn);
}

void MapControler::NextLevel() {
    BuildFreshFloor(&Player::NewLevel);
}

void MapControler::BuildFreshFloor(void (Player::*resetHero)()) {
    ClearFloor();
    curEnemyLastCount = 0;
    addEnemyCount = 0;
    ResetFloorRecords();
    (Player::GetPlayer()->*resetHero)();
    // No stream the game makes fails to lay out a floor, only a crafted record's: a replay
    // sees the count and ends there, the live game goes on from a fresh stream.
    while (!InitMap()) {
        ++floorsRefused;
        random = engine::Rng(static_cast<uint64_t>(Services::Current().clock.Now().Ticks()),
                             static_cast<uint64_t>(floorsRefused));
    }
    ++floorsMade;
    restoredSave.clear();
    GameMain::GetGameMain()->SetOnLoad(false);
}

void MapControler::MoveKeyDown(const Notification& /*n*/) {
    GenerateDis();
    ++curEnemyLastCount;
    // With oftenReds at 10 the count passes it on the eleventh move, so an enemy comes every
    // eleven moves.
    if (curEnemyLastCount > Player::GetPlayer()->oftenReds) {
        // Raised before the spawn, so the new enemy's own kind and health already reckon with it.
        ++addEnemyCount;
        AddOneEnemy();
        curEnemyLastCount = 0;
    }
}

engine::Node& MapControler::CreateUnderObjectRoot(const engine::Template& tmpl) {
    return GetScene().Instantiate(tmpl, objectRoot);
}

}  // namespace Game
