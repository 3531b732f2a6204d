/*
 * Copies the hero's state between Player and SaveData: SaveBorn reads a save into the fields, and
 * FillSaveData writes the same fields back, so one added to either belongs in both.
 */
#include "actors/Player.h"
#include "persist/SaveData.h"

namespace Game {

void Player::SaveBorn(const SaveData& data) {
    cur_x = data.pi;
    cur_y = data.pj;
    PlaceAtCell();
    gemNum = data.gemNum;
    coinEachFloor = data.coinEachFloor;
    oftenReds = data.oftenReds;
    damage = data.damage;
    hpMax = data.hpMax;
    hp = data.hp;
    sightRadius = data.sightRadius;
    floor = data.floor;
    enemyNum = data.enemyNum;
    // Cleared first, since assigning by name would keep items the save does not hold.
    itemMap.clear();
    for (const auto& [name, held] : data.itemMap) itemMap[name] = held;
    // Not part of the save: it starts again from its first value.
    notice = Config::BeginNotice;
    // Comes after the fields, so the UI is refreshed with restored values.
    RefreshUI();
    PlayFromStart("playerb");
}

void Player::FillSaveData(SaveData& data) const {
    data.pi = cur_x;
    data.pj = cur_y;
    data.gemNum = gemNum;
    data.coinEachFloor = coinEachFloor;
    data.oftenReds = oftenReds;
    data.damage = damage;
    data.hpMax = hpMax;
    data.hp = hp;
    data.sightRadius = sightRadius;
    data.floor = floor;
    data.enemyNum = enemyNum;
    for (const auto& [name, held] : itemMap) data.itemMap.Set(name, held);
}

}  // namespace Game
