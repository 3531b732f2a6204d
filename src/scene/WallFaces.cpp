/*
 * Keeps one wall node for each rock cell that borders known floor. LateUpdate takes the tiles the
 * map marked as changed, widens them to their neighbours, asks WallAt what each cell should show
 * and lets Show bring its node in line. Nodes no longer needed are hidden and reused, and drawn_
 * records which cells have a wall so that a change of floor can clear them.
 */
#include "scene/WallFaces.h"

#include "core/Util.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"

namespace Game {
namespace {

// Walls stand just behind everything else of their cell.
constexpr float kWallZ = 0.1f;

struct Cell {
    int i, j;
};
// Undoes a key of i * MAX_J + j: were MAX_J 20, key 47 would give i 2 and j 7.
Cell CellOf(int32_t key) {
    return {key / Config::MAX_J, key % Config::MAX_J};
}

bool Lit(const Ground& g) {
    return g.Look() == 0 || g.Look() == 1;
}

}  // namespace

// The result depends on the cell and the eight around it: no known neighbour means no wall, and a
// single lit one is enough to light it.
std::optional<WallFaces::Wall> WallFaces::WallAt(const MapControler& map, int i, int j) {
    if (!map.InGrid(i, j) || map.GetRoomType(i, j) != Config::RoomType::Nothing)
        return std::nullopt;
    std::optional<Wall> wall;
    for (int di = -1; di <= 1; ++di) {
        for (int dj = -1; dj <= 1; ++dj) {
            if (!map.InGrid(i + di, j + dj)) continue;
            const Ground* g = map.GetGroundFromMap(i + di, j + dj);
            if (!g || g->seen == 0) continue;
            // The top is the default; the face replaces it whenever the neighbour below is known,
            // in whatever order the neighbours are met.
            if (!wall) wall = Wall{kTop, false};
            // The known floor below the rock shows its face.
            if (di == 0 && dj == 1) wall->sprite = kFace;
            wall->lit = wall->lit || Lit(*g);
        }
    }
    return wall;
}

void WallFaces::LateUpdate() {
    MapControler* map = MapControler::GetMapControler();
    if (!map) return;
    CellBits& changed = map->changedTiles;
    const std::optional<int64_t> floor =
        map->HasFloor() ? std::optional{map->floorsMade} : std::nullopt;
    if (floor != floor_) {
        // A new floor, or none: the old walls go, and every tile of the new one is news.
        floor_ = floor;
        // Show removes keys from drawn_, so the loop walks a copy.
        const CellBits old = drawn_;
        for (int32_t key : old) Show(key, std::nullopt);
        for (const Ground* g : map->groundList)
            if (g) changed.Assign(MapControler::Key(g->I, g->J), true);
    }
    if (changed.empty()) return;
    // A changed tile can alter the walls of its neighbours too, since WallAt reads one cell in
    // every direction.
    const CellBits around = changed.Grown();
    // Cleared once taken, so that the next frame sees just the newer changes.
    changed.clear();
    for (int32_t key : around) {
        const auto [i, j] = CellOf(key);
        Show(key, WallAt(*map, i, j));
    }
}

void WallFaces::Show(int32_t key, const std::optional<Wall>& wall) {
    Shown& shown = shown_[static_cast<size_t>(key)];
    drawn_.Assign(key, wall.has_value());
    engine::Node* node = shown.node.Get();
    if (!wall) {
        if (node) {
            node->SetActive(false);
            spare_.push_back(shown.node);
        }
        // With the reference dropped, the cell no longer shares the node with spare_, and a later
        // wall here fetches one afresh.
        shown.node.Reset();
        return;
    }
    // Walls compare by sprite pointer, not by characters, which works because WallAt uses just the
    // constants kTop and kFace.
    if (node && shown.wall == *wall) return;
    if (!node) {
        while (!spare_.empty() && !spare_.back().Get()) spare_.pop_back();
        if (!spare_.empty()) {
            shown.node = spare_.back();
            spare_.pop_back();
        } else {
            engine::Node& made = GetScene().CreateNode("wall", &GetNode());
            made.AddComponent<engine::SpriteRenderer>();
            shown.node = &made;
        }
        node = shown.node.Get();
        // The renderer belongs to the node, so it is looked up again whenever the cell gets
        // another one.
        shown.look = node->GetComponent<engine::SpriteRenderer>();
        const auto [i, j] = CellOf(key);
        // A spare still stands at the cell it last served, so it is moved before it is shown.
        node->SetLocalPosition(Util::ToRealPos(i, j, kWallZ));
        node->SetActive(true);
    }
    shown.wall = *wall;
    shown.look->sprite = wall->sprite;
    shown.look->color = wall->lit ? engine::Color::White() : engine::Color{kDim, kDim, kDim, 1};
}

}  // namespace Game
