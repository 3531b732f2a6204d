#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "persist/SaveMap.h"
#include "persist/SaveMapObjData.h"

namespace Game {

// A saved run: the hero's numbers, the run's advertisement allowances, the map's enemy counters
// and every object and tile of the floor. The members are written to the file in this order.
// The run controller, the hero and the map each fill their own part; SaveFile keeps it.
struct SaveData {
    int32_t version = 10001;
    int32_t adFloorTimes = 0;
    int32_t adAllTimes = 0;
    int32_t adRebornTimes = 0;
    int32_t pi = 0;  // hero column
    int32_t pj = 0;  // hero row
    int32_t gemNum = 0;
    int32_t coinEachFloor = 0;
    int32_t oftenReds = 0;
    int32_t damage = 0;
    int32_t hpMax = 0;
    int32_t hp = 0;
    int32_t sightRadius = 0;
    int32_t floor = 0;
    int32_t enemyNum = 0;
    SaveMap<bool> itemMap;  // by ItemType member name ("Magnet")
    int32_t curEnemyLastCount = 0;
    int32_t addEnemyCount = 0;
    SaveMap<SaveMapObjData> objMap;  // by cell key text
    SaveMap<int32_t> groundMap;      // by cell key text: the tile's seen state, 0 to 2

    bool operator==(const SaveData&) const = default;

    // The compact, pure-ASCII JSON text of the record.
    std::string ToJson() const;
    // The record in a JSON text, checked for values the floor cannot hold; nothing when it does
    // not parse or check, with the reason in `why` when given. `asWritten`, when given, tells
    // whether the text is exactly the one ToJson writes for the record.
    static std::optional<SaveData> Parse(const std::string& json, std::string* why,
                                         bool* asWritten = nullptr);
    // Empty when the record keeps what every save the game writes keeps (the hero on a tile,
    // objects of the five kinds on tiles, nothing but a coin under the hero, a staircase,
    // numbers the game can reach, snakes that end); else what it breaks. The restore places
    // nothing that fails here.
    static std::string Problem(const SaveData& data);
    // Whether the cell of key number `key` holds a snake segment: a link to any other cell is
    // dropped on restore.
    bool SnakeSegmentAt(int32_t key) const;

    // A cell's key text ("133" for (2, 5)), and back: the key number of a text in canonical
    // decimal form (no sign, no leading zeros) within the grid, else nothing.
    static std::string KeyText(int i, int j);
    static std::optional<int32_t> KeyNumber(std::string_view text);
};

}  // namespace Game
