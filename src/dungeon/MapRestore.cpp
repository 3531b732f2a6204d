#include <vector>

#include "actors/Coin.h"
#include "actors/Enemy.h"
#include "actors/Item.h"
#include "actors/Player.h"
#include "actors/Shop.h"
#include "actors/Staircase.h"
#include "core/GameMain.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "persist/SaveData.h"
#include "persist/SaveFile.h"
#include "platform/engine/Log.h"

namespace Game {

using RoomType = Config::RoomType;

std::optional<RunAllowances> MapControler::LoadSave() {
    ClearFloor();
    std::string text;
    std::optional<SaveData> data = Saves().GetSaveData(&text);
    if (!data) {
        // The save could not be read back (the reader has logged why): a fresh run instead of
        // a broken floor.
        engine::Log::Write("continuing failed, starting a new run");
        FirstLevel();
        // An empty result tells the caller that the run is new and has no saved allowances to
        // carry on with.
        return std::nullopt;
    }
    curEnemyLastCount = data->curEnemyLastCount;
    addEnemyCount = data->addEnemyCount;
    groundList.clear();
    groundMap.clear();
    objMap.clear();
    Player::GetPlayer()->SaveBorn(*data);
    InitMapWithSave(*data);
    ++floorsMade;
    restoredSave = std::move(text);
    GameMain::GetGameMain()->SetOnLoad(false);
    return RunAllowances{data->adFloorTimes, data->adAllTimes, data->adRebornTimes};
}

void MapControler::InitMapWithSave(const SaveData& data) {
    MAP.assign(static_cast<size_t>(MAX_I * MAX_J), static_cast<int32_t>(RoomType::Nothing));
    // The record's entries by cell key; walking the keys upwards visits the cells column by
    // column, i outer and j inner, as the floor was laid out.
    std::vector<const int32_t*> tiles(MAP.size(), nullptr);
    std::vector<const SaveMapObjData*> objects(MAP.size(), nullptr);
    for (const auto& [key, seen] : data.groundMap)
        if (auto k = SaveData::KeyNumber(key)) tiles[static_cast<size_t>(*k)] = &seen;
    for (const auto& [key, entry] : data.objMap)
        if (auto k = SaveData::KeyNumber(key)) objects[static_cast<size_t>(*k)] = &entry;
    for (int i = 0; i < MAX_I; ++i) {
        for (int j = 0; j < MAX_J; ++j) {
            const auto k = static_cast<size_t>(Key(i, j));
            if (const int32_t* seen = tiles[k]) {
                SetMapData(i, j, RoomType::Ground);
                PlaceGround(i, j, 0).seen = *seen;
            }
            if (const SaveMapObjData* e = objects[k]) {
                // Builds before a killed segment ended its snake's link wrote the cell it died
                // on, which may hold a coin or another enemy by now: the snake ends in front.
                SaveMapObjData entry = *e;
                if (!data.SnakeSegmentAt(entry.nextId)) entry.nextId = -1;
                RestoreObject(i, j, entry);
            }
        }
    }
}

// The cell i, j comes from the entry's key, while e.I and e.J go to the object itself; SaveObjects
// writes the two equal.
void MapControler::RestoreObject(int i, int j, const SaveMapObjData& e) {
    const auto type = static_cast<RoomType>(e.type);
    switch (type) {
        case RoomType::Coin:
            Spawn<Coin>(ObjCoin, i, j, type).SetPos(e.I, e.J, e.seen);
            break;
        case RoomType::Shop:
            Spawn<Shop>(ObjShop, i, j, type)
                .SetPos(e.I, e.J, static_cast<Config::ShopType>(e.shopType), e.shopHp, e.seen);
            break;
        case RoomType::Stair:
            Spawn<Staircase>(ObjStaircase, i, j, type).SetPos(e.I, e.J, e.seen);
            break;
        case RoomType::Enemy:
            Spawn<Enemy>(ObjEnemy, i, j, type).SetWithSaveData(e);
            break;
        case RoomType::Item:
            Spawn<Item>(ObjItem, i, j, type)
                .SetPos(e.I, e.J, static_cast<Config::ItemType>(e.itemType), e.seen);
            break;
        default:
            // Any other value stays in the grid and creates nothing.
            SetMapData(i, j, type);
            break;
    }
}

}  // namespace Game
