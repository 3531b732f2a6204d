#pragma once

#include <cstdint>

namespace Game {

// One saved grid object. Every kind fills type, I, J and seen; the other members belong to one
// kind each and stay 0 or false for the rest (so nextId is 0, not -1, outside enemies).
struct SaveMapObjData {
    int32_t type = 0;  // the cell's RoomType, Coin to Item
    int32_t I = 0;
    int32_t J = 0;
    // Written for enemies too, but an enemy works its visibility out again when restored.
    bool seen = false;
    int32_t shopType = 0;
    int32_t shopHp = 0;  // coins still to throw to buy the shop
    int32_t enemyHp = 0;
    int32_t enemyInitHp = 0;
    int32_t enemyMaxHp = 0;
    int32_t enemyShieldHp = 0;
    int32_t enemyType = 0;
    bool isMove = false;  // the enemy's alternating step phase
    // The cell key of the next snake segment, or -1 for an enemy that leads nothing.
    int32_t nextId = 0;
    int32_t itemType = 0;

    bool operator==(const SaveMapObjData&) const = default;
};

}  // namespace Game
