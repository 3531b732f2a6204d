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

bool Lit(const Ground& g) {
    return g.Look() == 0 || g.Look() == 1;
}

}  // namespace

std::unordered_map<int32_t, WallFaces::Wall> WallFaces::WallsOf(const MapControler& map) {
    std::unordered_map<int32_t, Wall> walls;
    for (const Ground* g : map.groundList) {
        if (!g || g->seen == 0) continue;
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                const int i = g->I + di, j = g->J + dj;
                if (!map.InGrid(i, j) || map.GetRoomType(i, j) != Config::RoomType::Nothing)
                    continue;
                Wall& wall =
                    walls.try_emplace(MapControler::Key(i, j), Wall{kTop, false}).first->second;
                // The known floor below the rock shows its face.
                if (di == 0 && dj == -1) wall.sprite = kFace;
                wall.lit = wall.lit || Lit(*g);
            }
        }
    }
    return walls;
}

uint64_t WallFaces::Fingerprint(const MapControler& map) {
    uint64_t print = map.groundList.size();
    for (const Ground* g : map.groundList)
        if (g)
            print = print * 1099511628211ULL + static_cast<uint64_t>(g->seen * 8 + g->Look()) +
                    static_cast<uint64_t>(MapControler::Key(g->I, g->J)) * 16;
    return print;
}

void WallFaces::LateUpdate() {
    const MapControler* map = MapControler::GetMapControler();
    if (!map) return;
    const uint64_t print = map->HasFloor() ? Fingerprint(*map) : 0;
    if (print == fingerprint_) return;
    fingerprint_ = print;
    Lay(*map);
}

void WallFaces::Lay(const MapControler& map) {
    const std::unordered_map<int32_t, Wall> walls =
        map.HasFloor() ? WallsOf(map) : std::unordered_map<int32_t, Wall>{};
    for (auto it = shown_.begin(); it != shown_.end();) {
        engine::Node* node = it->second.Get();
        if (node && walls.contains(it->first)) {
            ++it;
            continue;
        }
        if (node) {
            node->SetActive(false);
            spare_.push_back(it->second);
        }
        it = shown_.erase(it);
    }
    for (const auto& [key, wall] : walls) {
        engine::Ref<engine::Node>& slot = shown_[key];
        if (!slot.Get()) {
            while (!spare_.empty() && !spare_.back().Get()) spare_.pop_back();
            if (!spare_.empty()) {
                slot = spare_.back();
                spare_.pop_back();
            } else {
                engine::Node& node = GetScene().CreateNode("wall", &GetNode());
                node.AddComponent<engine::SpriteRenderer>();
                slot = &node;
            }
            const int i = key / Config::MAX_J, j = key % Config::MAX_J;
            slot->SetLocalPosition(Util::ToRealPos(i, j, kWallZ));
            slot->SetActive(true);
        }
        auto* look = slot->GetComponent<engine::SpriteRenderer>();
        look->sprite = wall.sprite;
        look->color = wall.lit ? engine::Color::White() : engine::Color{kDim, kDim, kDim, 1};
    }
}

}  // namespace Game
