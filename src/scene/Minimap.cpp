/*
 * Draws a small map of the known part of the floor and opens or closes it. Each LateUpdate
 * rebuilds the whole mesh: Picture lays it out round the origin, then LateUpdate shifts it onto
 * the element's rectangle, and PopulateMesh hands out the stored result. The switch keeps no state
 * of its own. Toggle reads and flips the minimap node's active flag, so the M key and the button
 * stay in step.
 */
#include "scene/Minimap.h"

#include <algorithm>

#include "actors/Player.h"
#include "actors/Staircase.h"
#include "core/GameMain.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Input.h"
#include "platform/engine/Node.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"

namespace Game {
namespace {

constexpr engine::Color32 kRim{240, 208, 96, 255};
constexpr engine::Color32 kBackdrop{30, 27, 44, 240};
constexpr engine::Color32 kRemembered{168, 150, 120, 255};
constexpr engine::Color32 kGlimpsed{84, 78, 74, 255};
constexpr engine::Color32 kHero{255, 210, 64, 255};
constexpr engine::Color32 kStair{96, 224, 255, 255};

}  // namespace

void Minimap::Picture(const MapControler& map, float width, float height) {
    engine::UIMesh& mesh = mesh_;
    mesh.Clear();
    const float rim = 4;
    mesh.AddQuad(-width / 2, -height / 2, width / 2, height / 2, kRim);
    mesh.AddQuad(-width / 2 + rim, -height / 2 + rim, width / 2 - rim, height / 2 - rim, kBackdrop);
    const Player* hero = Player::GetPlayer();
    const Staircase* stair = map.KnownStaircase();
    // The cells to frame: what is known, the hero and the staircase.
    int i0 = hero ? hero->cur_x : 0, i1 = i0, j0 = hero ? hero->cur_y : 0, j1 = j0;
    // The box starts as one cell, the hero's or (0, 0) without a hero, and is only ever widened.
    // Both spans are therefore at least 1, and the divisions for the cell size never divide by
    // zero.
    auto frame = [&](int i, int j) {
        i0 = std::min(i0, i);
        i1 = std::max(i1, i);
        j0 = std::min(j0, j);
        j1 = std::max(j1, j);
    };
    for (const Ground* g : map.groundList)
        if (g && g->seen > 0) frame(g->I, g->J);
    if (stair) frame(stair->I, stair->J);
    const float pad = 0.06f * std::min(width, height);
    // The tighter direction decides, so cells stay square. In a 440 by 440 element the pad is
    // 26.4, which leaves 387.2: 20 columns give 19.36 a cell, while 10 would give 38.72 and are
    // held to largestCell, 22.
    const float cell = std::min({largestCell, (width - 2 * pad) / static_cast<float>(i1 - i0 + 1),
                                 (height - 2 * pad) / static_cast<float>(j1 - j0 + 1)});
    // Rows run down the grid (j) and up the picture.
    const float midI = (static_cast<float>(i0 + i1) + 1) / 2;
    const float midJ = (static_cast<float>(j0 + j1) + 1) / 2;
    // The middles are measured on cell edges. Columns 3 to 6 cover 3 to 7, so midI is 5, and their
    // quads run from -2 to 2 cells. A grow of 1.6 adds 0.3 of a cell on every side.
    auto cellQuad = [&](int i, int j, float grow, engine::Color32 c) {
        const float x = (static_cast<float>(i) - midI) * cell;
        const float y = (midJ - static_cast<float>(j) - 1) * cell;
        const float g = (grow - 1) * cell / 2;
        mesh.AddQuad(x - g, y - g, x + cell + g, y + cell + g, c);
    };
    for (const Ground* g : map.groundList)
        if (g && g->seen > 0) cellQuad(g->I, g->J, 1, g->seen == 2 ? kRemembered : kGlimpsed);
    // The marks go in after the cells they overlap, and the hero last, so that he still shows when
    // he stands on the staircase.
    if (stair) cellQuad(stair->I, stair->J, 1.6f, kStair);
    if (hero) cellQuad(hero->cur_x, hero->cur_y, 1.6f, kHero);
}

void Minimap::LateUpdate() {
    const auto* rect = GetNode().GetComponent<engine::RectTransform>();
    const MapControler* map = MapControler::GetMapControler();
    // Without a floor the mesh is emptied, or the last floor's picture would stay up.
    if (!rect || !map || !map->HasFloor()) {
        mesh_.Clear();
        return;
    }
    const engine::Rect r = rect->LocalRect();
    Picture(*map, r.width, r.height);
    // The picture is built round the middle; the element's pivot may lie elsewhere.
    const float dx = r.x + r.width / 2, dy = r.y + r.height / 2;
    for (engine::UIVertex& v : mesh_.vertices) {
        v.position.x += dx;
        v.position.y += dy;
    }
}

void MinimapSwitch::Update() {
    // Nothing happens here but in a frame in which M goes down.
    if (!GetScene().GetInput().GetKeyDown(engine::KeyCode::M)) {
        SleepUntilKeyDown(engine::KeyCode::M);
        return;
    }
    const GameMain* game = GameMain::GetGameMain();
    const MapControler* map = MapControler::GetMapControler();
    // M does nothing while the game loads, after a game over or before a floor exists.
    if (!game || game->onLoad || game->gameOver || !map || !map->HasFloor()) return;
    Toggle();
}

void MinimapSwitch::Toggle() {
    engine::Node* node = minimap.Get();
    if (!node) return;
    const bool open = !node->ActiveSelf();
    node->SetActive(open);
    // The button stays pressed while the map is open.
    if (auto* look = GetNode().GetComponent<engine::Image>()) look->color = open ? pressed : raised;
}

}  // namespace Game
