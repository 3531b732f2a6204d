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
    itemMap.clear();
    for (const auto& [name, held] : data.itemMap) itemMap[name] = held;
    // Not part of the save: it starts again from its first value.
    notice = Config::BeginNotice;
    RefreshUI();
    PlayFromStart("playerb");
}

}  // namespace Game
