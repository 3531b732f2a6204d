#include <optional>
#include <string>

#include "actors/DungeonObjBase.h"
#include "actors/Player.h"
#include "core/Services.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "persist/SaveData.h"
#include "persist/SaveFile.h"
#include "platform/engine/Log.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/Preferences.h"

namespace Game {

using RoomType = Config::RoomType;

// Built afresh on each call from the current services, so no SaveFile is held between calls.
SaveFile MapControler::Saves() {
    Services& services = Services::Current();
    return SaveFile(services.prefs, services.files, services.settings.dataFolder,
                    services.settings.saveSalt);
}

bool MapControler::HasSave() const {
    const SaveFile saves = Saves();
    return saves.Exists() && saves.CheckSaveData();
}

SaveOutcome MapControler::GenSaveData(const RunAllowances& run) const {
    // A save without a grid would continue as an empty floor and replace the run saved before.
    if (MAP.empty()) return SaveOutcome::NoFloor;
    return Saves().Write(SaveCurGameData(run));
}

SaveData MapControler::SaveCurGameData(const RunAllowances& run) const {
    SaveData data;
    data.adFloorTimes = run.adFloorTimes;
    data.adAllTimes = run.adAllTimes;
    data.adRebornTimes = run.adRebornTimes;
    // Without a player the record keeps the defaults of the player's fields.
    if (const Player* hero = Player::GetPlayer()) hero->FillSaveData(data);
    data.curEnemyLastCount = curEnemyLastCount;
    data.addEnemyCount = addEnemyCount;
    SaveObjects(data);
    data.groundMap.Reserve(groundList.size());
    for (const Ground* tile : groundList)
        if (tile) data.groundMap.Set(SaveData::KeyText(tile->I, tile->J), tile->seen);
    return data;
}

std::optional<SaveMapObjData> MapControler::SaveEntryAt(int i, int j) const {
    const DungeonObjBase* obj = GetObjectFromMap(i, j);
    std::optional<SaveMapObjData> entry = obj ? obj->SaveEntry() : std::nullopt;
    // An object whose own type differs from the cell's is treated as missing, so that the record
    // cannot contradict the grid.
    if (entry && entry->type == static_cast<int32_t>(GetRoomType(i, j))) return entry;
    return std::nullopt;
}

void MapControler::SaveObjects(SaveData& data) const {
    // Before the first floor there is no grid to save.
    if (MAP.empty()) return;
    // One pass over the grid as it lies in memory, column by column: most cells hold rock or
    // bare floor.
    const int32_t* cells = MAP.data();
    const int columns = MAX_I, rows = MAX_J;
    // The pointer moves on by one column per turn, so cells[j] is MAP[i * rows + j]; cell (2, 3)
    // lies at 2 * rows + 3.
    for (int i = 0; i < columns; ++i, cells += rows) {
        for (int j = 0; j < rows; ++j) {
            // This relies on the order of RoomType: values below Coin are taken to have no object
            // to save.
            if (cells[j] < static_cast<int32_t>(RoomType::Coin)) continue;
            const auto type = static_cast<RoomType>(cells[j]);
            std::optional<SaveMapObjData> entry = SaveEntryAt(i, j);
            // One cell without a matching object is logged and left out, and the rest of the floor
            // is still saved.
            if (!entry) {
                engine::Log::Write("存档出错，找不到对象" + std::to_string(i) + "=" +
                                   std::to_string(j) +
                                   "=type:" + std::string(Config::ToString(type)));
                continue;
            }
            // The cell's own coordinates: the restore places an entry at its key's cell.
            entry->I = i;
            entry->J = j;
            data.objMap.Set(SaveData::KeyText(i, j), *entry);
        }
    }
}

}  // namespace Game
