/*
 * Turns the running game into a saved file and back into a record that the game can continue from.
 * On the way out, live state from the game controller, the hero and the map is gathered into one
 * SaveData, written as JSON, and its salted digest is kept apart in the preferences. On the way
 * in, CheckSaveData compares file and digest and changes neither, while GetSaveData consumes both.
 * The check therefore has to come first: once GetSaveData has run, the file is deleted and the
 * stored digest is cleared.
 */
#include "persist/SaveData.h"

#include <optional>
#include <string>

#include "actors/Coin.h"
#include "actors/Enemy.h"
#include "actors/Item.h"
#include "actors/Player.h"
#include "actors/Shop.h"
#include "actors/Staircase.h"
#include "core/Config.h"
#include "core/GameMain.h"
#include "core/Services.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "persist/Md5.h"
#include "persist/PrefKeys.h"
#include "platform/engine/Log.h"

namespace Game {

namespace {

using RoomType = Config::RoomType;

// Says the save is damaged or of another version. CheckSaveData logs it bare, GetSaveData with the
// reason after it.
constexpr const char* kDamagedSave = "存档损毁或版本不匹配";
constexpr const char* kMissingObject = "存档出错，找不到对象";

// Filling from the live floor.

// The kind's members of the object standing in a cell of this type; nothing when the table
// holds no object of that kind there (a tile, or nothing at all).
std::optional<SaveMapObjData> DescribeObject(const DungeonObjBase* obj, RoomType type) {
    SaveMapObjData e;
    switch (type) {
        case RoomType::Coin:
            if (const auto* coin = dynamic_cast<const Coin*>(obj)) {
                e.seen = coin->seen;
                return e;
            }
            break;
        case RoomType::Shop:
            if (const auto* shop = dynamic_cast<const Shop*>(obj)) {
                e.seen = shop->seen;
                e.shopType = static_cast<int32_t>(shop->shopType);
                e.shopHp = shop->hp;
                return e;
            }
            break;
        case RoomType::Stair:
            if (const auto* stair = dynamic_cast<const Staircase*>(obj)) {
                e.seen = stair->seen;
                return e;
            }
            break;
        case RoomType::Enemy:
            if (const auto* enemy = dynamic_cast<const Enemy*>(obj)) {
                e.seen = enemy->seen;
                e.enemyHp = enemy->hp;
                e.enemyInitHp = enemy->initHp;
                e.enemyMaxHp = enemy->maxHp;
                e.enemyShieldHp = enemy->shield;
                e.enemyType = static_cast<int32_t>(enemy->type);
                e.isMove = enemy->move;
                // Links are stored as cell keys because pointers mean nothing after a reload.
                // Problem accepts a link other than -1 only from a snake's head or body.
                const Enemy* next = enemy->snakeNext.Get();
                // A segment restored this frame has not looked its link up yet; the key it
                // still waits on is its link.
                e.nextId = next ? MapControler::Key(next->I, next->J) : enemy->nextId;
                return e;
            }
            break;
        case RoomType::Item:
            if (const auto* item = dynamic_cast<const Item*>(obj)) {
                e.seen = item->seen;
                e.itemType = static_cast<int32_t>(item->type);
                return e;
            }
            break;
        default:
            break;
    }
    // Also reached for a null object, since dynamic_cast of null gives null and the case breaks
    // out.
    return std::nullopt;
}

void SaveObjects(const MapControler& map, SaveData& data) {
    // Before the first floor there is no grid to save.
    if (map.MAP.empty()) return;
    for (int i = 0; i < map.MAX_I; ++i) {
        for (int j = 0; j < map.MAX_J; ++j) {
            const RoomType type = map.GetRoomType(i, j);
            // Relies on the order of RoomType: values below Coin are not saved as objects, so a
            // new object kind has to be numbered from Coin up and given a case in DescribeObject.
            if (static_cast<int32_t>(type) < static_cast<int32_t>(RoomType::Coin)) continue;
            std::optional<SaveMapObjData> entry = DescribeObject(map.GetObjectFromMap(i, j), type);
            if (!entry) {
                engine::Log::Write(std::string(kMissingObject) + std::to_string(i) + "=" +
                                   std::to_string(j) +
                                   "=type:" + std::string(Config::ToString(type)));
                // Only this cell is left out; the rest of the floor is still saved. For cell (3,
                // 7) the log line ends in "3=7=type:" and the type's name.
                continue;
            }
            entry->type = static_cast<int32_t>(type);
            entry->I = i;
            entry->J = j;
            data.objMap.Set(SaveData::KeyText(i, j), *entry);
        }
    }
}

// The tiles come from groundList, not from the grid walked for objects. Both must agree, because
// Problem refuses an object or a hero with no tile under it.
void SaveTiles(const MapControler& map, SaveData& data) {
    for (const Ground* tile : map.groundList)
        if (tile) data.groundMap.Set(SaveData::KeyText(tile->I, tile->J), tile->seen);
}

void SaveHero(const Player& hero, SaveData& data) {
    data.pi = hero.cur_x;
    data.pj = hero.cur_y;
    data.gemNum = hero.gemNum;
    data.coinEachFloor = hero.coinEachFloor;
    data.oftenReds = hero.oftenReds;
    data.damage = hero.damage;
    data.hpMax = hero.hpMax;
    data.hp = hero.hp;
    data.sightRadius = hero.sightRadius;
    data.floor = hero.floor;
    data.enemyNum = hero.enemyNum;
    for (const auto& [name, held] : hero.itemMap) data.itemMap.Set(name, held);
}

}  // namespace

// The digest is taken from the very string that goes to the file. It is stored first, so until the
// write is done an older, different file fails CheckSaveData.
void SaveData::GenSaveData() {
    const std::string json = SaveCurGameData().ToJson();
    Services& services = Services::Current();
    services.prefs.SetString(PrefKeys::saveKey, Digest(json));
    services.files.Write(SaveFilePath(), json);
}

// A part whose owner doesn't exist keeps its defaults. Without a hero, for example, floor stays 0,
// below the minimum of 1 that Problem demands, so Parse would refuse that text.
SaveData SaveData::SaveCurGameData() {
    SaveData data;
    if (const GameMain* game = GameMain::GetGameMain()) {
        data.adFloorTimes = game->adFloorTimes;
        data.adAllTimes = game->adAllTimes;
        data.adRebornTimes = game->adRebornTimes;
    }
    if (const Player* hero = Player::GetPlayer()) SaveHero(*hero, data);
    if (const MapControler* map = MapControler::GetMapControler()) {
        data.curEnemyLastCount = map->curEnemyLastCount;
        data.addEnemyCount = map->addEnemyCount;
        SaveObjects(*map, data);
        SaveTiles(*map, data);
    }
    return data;
}

// Compares the raw text without parsing it, so even an added space makes it fail. A missing file
// gives the same log line and result as a mismatch.
bool SaveData::CheckSaveData() {
    const Services& services = Services::Current();
    const std::optional<std::string> text = services.files.Read(SaveFilePath());
    const std::string stored =
        services.prefs.GetString(PrefKeys::saveKey, PrefKeys::saveKeyDefault);
    // An empty digest (no MD5 to be had) must not match the empty key of a consumed save.
    if (text) {
        const std::string digest = Digest(*text);
        if (!digest.empty() && digest == stored) return true;
    }
    engine::Log::Write(kDamagedSave);
    return false;
}

std::optional<SaveData> SaveData::GetSaveData() {
    Services& services = Services::Current();
    const std::optional<std::string> text = services.files.Read(SaveFilePath());
    // A save is continued once; one that cannot be continued is dropped the same way, so it is
    // not offered again on every launch.
    services.prefs.SetString(PrefKeys::saveKey, "");
    // The text is already in memory, so parsing below doesn't need the file.
    services.files.Delete(SaveFilePath());
    // Stands as the reason only when there was no text to parse; a failing Parse overwrites it.
    std::string why = "no save file";
    std::optional<SaveData> data = text ? Parse(*text, &why) : std::nullopt;
    if (!data) engine::Log::Write(std::string(kDamagedSave) + ": " + why);
    return data;
}

std::string SaveData::SaveFilePath() {
    return Services::Current().settings.dataFolder + "/savedata.json";
}

// Writing and checking both go through here, so changing the salt or its place after the JSON
// makes existing saves fail the check.
std::string SaveData::Digest(std::string_view json) {
    std::string salted(json);
    salted += Services::Current().settings.saveSalt;
    return Md5::DashedHex(salted);
}

}  // namespace Game
