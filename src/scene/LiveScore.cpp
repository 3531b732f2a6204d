/*
 * Writes the score into its label once there is a floor, and then only when the number differs
 * from the last one written; starting from -1 lets a first score of 0 show.
 */
#include "scene/LiveScore.h"

#include <string>

#include "core/GameMain.h"
#include "dungeon/MapControler.h"

namespace Game {

void LiveScore::Update() {
    const GameMain* game = GameMain::GetGameMain();
    const MapControler* map = MapControler::GetMapControler();
    if (!label || !game || !map || !map->HasFloor()) return;
    const int32_t value = game->scc();
    if (value == shown_) return;
    shown_ = value;
    label->text = "SCORE:" + std::to_string(value);
}

}  // namespace Game
