#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Config.h"
#include "core/Floors.h"
#include "core/NotificationCenter.h"
#include "dungeon/CellTable.h"
#include "dungeon/GroundLight.h"
#include "dungeon/Room.h"
#include "persist/SaveMapObjData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Template.h"

namespace Game {

class DungeonObjBase;
class Ground;
class Player;
struct SaveData;
class SaveFile;
class Staircase;

// The owner of the current floor: what stands in every cell, the distance field towards the
// hero, the tiles and the grid objects, the layout generator and the floor's random generator.
class MapControler : public engine::Component, public Floors {
public:
    static MapControler* mapIns;
    static engine::Node* objectRoot;

    engine::Template ObjCoin, ObjEnemy, ObjShop, ObjStaircase, ObjItem;
    int32_t MAX_I = Config::MAX_I;
    int32_t MAX_J = Config::MAX_J;
    // [i * MAX_J + j]; empty until the first floor. A cell is written through SetMapData or
    // GridSet only, so that CellWrites counts it.
    std::vector<int32_t> MAP;
    std::vector<int32_t> MAPDistance;  // same layout; empty until the first hero step
    // The distance of a cell enemies may not enter: rock, or a cell taken in this step.
    static constexpr int32_t kBlocked = 99999;
    std::vector<Room> roomList;
    std::vector<Ground*> groundList;
    CellTable<DungeonObjBase> objMap;
    CellTable<Ground> groundMap;
    // The cells where a tile came, left or changed its look since the walls last followed.
    CellBits changedTiles;
    GroundLight groundLight{*this};  // relights every tile after a move key or a grown light
    Config::Dir oldDir = Config::Dir::L;
    Config::Dir curDir = Config::Dir::L;
    int32_t cur_i = 0, cur_j = 0;
    int32_t start_i = 0, start_j = 0;
    engine::Rng random;
    int32_t heartShopSpawn = 0, demageShopSpawn = 0, starShopSpawn = 0, slowShopSpawn = 0,
            quietShopSpawn = 0, bankShopSpawn = 0, gemShopSpawn = 0;
    int32_t coinCount = 0;
    int32_t curEnemyLastCount = 0;
    int32_t addEnemyCount = 0;
    // The floors drawn or restored in this scene so far, and the save text the latest came
    // from (empty for a fresh floor): a run record tells a new floor from the old one by these.
    int64_t floorsMade = 0;
    std::string restoredSave;
    // The floors whose random stream laid out none, so that a replay stops at the first.
    int64_t floorsRefused = 0;

    static MapControler* GetMapControler() { return mapIns; }
    static engine::Node* GetObjectRoot() { return objectRoot; }
    static int32_t Key(int i, int j) { return Config::CellKey(i, j); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Grid contents.
    // Without a floor every cell is rock. Inline: the speech bubble asks it every frame.
    Config::RoomType GetRoomType(int i, int j) const {
        return HasFloor() ? static_cast<Config::RoomType>(Cell(MAP, i, j))
                          : Config::RoomType::Nothing;
    }
    void SetMapData(int i, int j, Config::RoomType rt);
    bool IsCoin(int i, int j) const;
    bool IsStair(int i, int j) const;
    bool IsGround(int i, int j) const;
    bool CanWalk(int i, int j) const;
    bool EnemyCanWalk(int i, int j) const;
    // Enemies walk on bare floor and over coins.
    static bool EnemyCanEnter(Config::RoomType rt) {
        return rt == Config::RoomType::Ground || rt == Config::RoomType::Coin;
    }
    void GridSet(int i, int j, int32_t v);
    bool GetPosCanShot(int i, int j) const;
    bool InGrid(int i, int j) const { return i >= 0 && j >= 0 && i < MAX_I && j < MAX_J; }
    // Grows with every write of a cell's content through the setters and with every change of
    // the object table; a cell comes to hold something only through one, the grid is otherwise
    // only emptied. So what was read from the cells still stands while it stays.
    uint64_t CellWrites() const { return cellWrites_ + objMap.Writes(); }

    // Object and tile tables.
    void SetObjectMap(int i, int j, DungeonObjBase* obj);
    DungeonObjBase* GetObjectFromMap(int i, int j) const;
    DungeonObjBase* GetObjectFromMapByKey(int32_t key) const;
    void SetGroundMap(int i, int j, Ground* g);
    // Inline: the walls ask it for nine cells round every changed one.
    Ground* GetGroundFromMap(int i, int j) const { return groundMap.Get(Key(i, j)); }
    Ground* GetGroundByIndex(int index) const;
    // The floor's staircase once the hero knows of it (lit once, or revealed); else null.
    const Staircase* KnownStaircase() const;
    Room& GetRoom(int index);

    // Distances.
    void SetDistance(int i, int j, int32_t dis);
    int32_t GetDistance(int i, int j) const;

    Config::Dir GetRandDir();

    // Floors.
    void FirstLevel() override;
    void NextLevel() override;
    std::optional<RunAllowances> LoadSave() override;
    bool HasSave() const override;
    void InitMapWithSave(const SaveData& data);
    // Saves the live run: the run's allowances, the hero, the counters, objects and tiles.
    SaveOutcome GenSaveData(const RunAllowances& run) const override;
    SaveData SaveCurGameData(const RunAllowances& run) const;
    // The save entry of the object standing for the cell's content; nothing when the table
    // holds no object of that kind there (a tile, or nothing at all).
    std::optional<SaveMapObjData> SaveEntryAt(int i, int j) const;
    // The save file of the current services.
    static SaveFile Saves();
    void ClearFloor();
    // Clears the floor and forgets it: no grid, no tables.
    void SeedRun(uint64_t seed) override;
    void LeaveFloor() override;
    // A floor exists once the first run has started, and until the run is left.
    bool HasFloor() const { return !MAP.empty(); }

    // Layout generation. False when the random stream lays out no floor in a bounded number of
    // draws (no stream a game makes; a crafted record's), and the floor is left empty.
    bool InitMap();
    void BuildRoom(int i, int j, int w, int h);
    void AddRoom(int x, int y, int w, int h, int corridor);
    void SetCurGenPos(int index, int max);
    void BuildNewCorridor();
    void BuildNewRoom();
    void CreateOneRoom(int i, int j, int wait);
    void CreateRoom(int i, int j, int r, int wait);
    // Creates the tile of a floor cell and enters it in every table (layout, carving, restore).
    Ground& PlaceGround(int i, int j, int wait);

    // Population and timed spawns.
    bool CanSpawnSnake(int x, int y, int len) const;
    void AddEnemySnake();
    void AddStaircase();
    void AddCoin();
    void InitShopSpawn();
    void AddShop();
    void AddItems();
    void AddEnemy();
    void AddEnemy(int i, int j);
    void AddOneEnemy();
    void AddEnemySplit(int hp, int x, int y);
    void AddCoinDrop(int spawnCount, int x, int y);
    void MoveKeyDown(const Notification& n);

    // Distance field, shots and blasts.
    void GenerateDis();
    std::optional<std::pair<int, int>> Shot(Config::Dir dir);
    void Boom(int i, int j);

    // Creates a grid object from a template under the object root and enters it at (i, j)
    // with the given cell content; the caller then positions it (SetPos and friends).
    template <class T>
    T& Spawn(const engine::Template& tmpl, int i, int j, Config::RoomType content);

private:
    void RestoreObject(int i, int j, const SaveMapObjData& e);
    // Every grid object's own entry, cell by cell, i outer and j inner.
    void SaveObjects(SaveData& data) const;
    engine::Node& CreateUnderObjectRoot(const engine::Template& tmpl);
    // The bookkeeping of the floor being built, emptied before every build.
    void ResetFloorRecords();
    // Clears the floor, resets the counters and the hero (ReBorn or NewLevel) and builds anew.
    void BuildFreshFloor(void (Player::*resetHero)());
    // Generation in pieces: the random walk, the tiles of every floor cell, the population.
    bool LayOut();
    // Draws the direction to go on in until `refused` takes it, a bounded number of times.
    template <class Refused>
    void DrawDir(Refused refused);
    void StartBranch();
    void TurnCorridor();
    int DrawSide();
    int PlaceTiles();
    // Visits the cells of the grid within Manhattan distance r of (i, j), column by column.
    void ForEachInDiamond(int i, int j, int r, const std::function<void(int, int)>& visit) const;
    // The ascending sweeps of the distance field over a window of columns i0..i1, rows j0..j1.
    void RelaxWindow(int i0, int i1, int j0, int j1);
    // Opens a rock cell as floor whose tile counts as fully seen (blasts and diamonds).
    void OpenSeenCell(int i, int j, int wait);
    bool Populate(bool keepUnfit);
    // A random tile whose cell fits, or null when none turned up in a bounded number of draws.
    template <class Fits>
    Ground* DrawTile(Fits fits);
    void Unfit(const char* rule) { unfitRule_ = rule; }
    std::string unfitRule_;     // the placement rule that found no cell on this build, if any
    bool layoutStuck_ = false;  // the layout's draws ran out on this build
    int32_t stairKey_ = -1;     // the cell of the floor's staircase; it never moves
    uint64_t cellWrites_ = 0;   // of the grid's cells
    int32_t& Cell(std::vector<int32_t>& grid, int i, int j) {
        return grid[static_cast<size_t>(i * MAX_J + j)];
    }
    int32_t Cell(const std::vector<int32_t>& grid, int i, int j) const {
        return grid[static_cast<size_t>(i * MAX_J + j)];
    }
    Subscriptions subscriptions_;
};

template <class T>
T& MapControler::Spawn(const engine::Template& tmpl, int i, int j, Config::RoomType content) {
    engine::Node& node = CreateUnderObjectRoot(tmpl);
    T& obj = *node.GetComponent<T>();
    SetMapData(i, j, content);
    SetObjectMap(i, j, &obj);
    if constexpr (std::is_same_v<T, Staircase>) stairKey_ = Key(i, j);
    return obj;
}

}  // namespace Game
