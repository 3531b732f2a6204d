#include "dungeon/Ground.h"

#include <cstdlib>

#include "actors/Player.h"
#include "core/Util.h"
#include "dungeon/GroundLight.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace Game {

namespace {

constexpr int kLitEven = 0;
constexpr int kRemembered = 2;
constexpr int kDark = 3;
constexpr int kGlimpsed = 4;

// Where the cell lies in the hero's light as it stands now.
Ground::Light LightNow(int i, int j) {
    const Player& hero = *Player::GetPlayer();
    return Ground::LightAt(i, j, hero.cur_x, hero.cur_y, hero.sightRadius);
}

}  // namespace

Ground::Light Ground::LightAt(int i, int j, int hi, int hj, int radius) {
    const int di = std::abs(i - hi), dj = std::abs(j - hj);
    if (DungeonObjBase::InLitArea(di, dj, radius)) return Light::Lit;
    if (DungeonObjBase::InSightArea(di, dj, radius)) return Light::Rim;
    return Light::Outside;
}

Ground& Ground::Create(engine::Node& parent) {
    engine::Node& node = parent.GetScene().CreateNode("Ground", &parent);
    Ground& tile = node.AddComponent<Ground>();
    tile.renderer_ = &node.AddComponent<engine::SpriteRenderer>();
    tile.renderer_->sprite = splist[static_cast<size_t>(kDark)];
    return tile;
}

void Ground::Awake() {
    if (MapControler* map = MapControler::GetMapControler()) {
        light_ = &map->groundLight;
        light_->Add(*this);
    }
}

void Ground::Start() {
    // Without a reveal delay the first look is decided at once.
    if (wait == 0)
        TakeLook(LightNow(I, J));
    else
        StartRoutine(UpdateImage(true, wait));
}

void Ground::OnDestroy() {
    if (light_) light_->Remove(*this);
    ReportChange();
}

void Ground::ReportChange() const {
    if (MapControler* map = MapControler::GetMapControler())
        map->changedTiles.Assign(MapControler::Key(I, J), true);
}

void Ground::SetPos(int i, int j, int revealWait) {
    I = i;
    J = j;
    wait = revealWait;
    // A tile stands at its cell in the frame of the map, its parent, which never moves.
    GetNode().SetLocalPosition(Util::ToRealPos(i, j, 0));
    parity = (i + j) % 2;
}

engine::Routine Ground::UpdateImage(bool imd, int revealWait) {
    // Decided by the light at the moment of the key, even if the hero moves on meanwhile.
    const Light light = LightNow(I, J);
    if (!imd) co_await engine::WaitSeconds{Config::RevealDelay};
    if (revealWait != 0) {
        Show(kDark);
        co_await engine::WaitSeconds{static_cast<float>(revealWait) * Config::FlightPerCell};
    }
    TakeLook(light);
}

void Ground::TakeLook(Light light) {
    switch (light) {
        case Light::Lit:
            seen = 2;
            Show(kLitEven + parity);
            break;
        case Light::Rim:
            if (seen != 2) seen = 1;
            Show(seen == 2 ? kRemembered : kGlimpsed);
            break;
        case Light::Outside:
            Show(seen == 2 ? kRemembered : seen == 1 ? kGlimpsed : kDark);
            break;
    }
}

engine::Routine Ground::LightSeen(bool /*imd*/, int revealWait) {
    const Light light = LightNow(I, J);
    co_await engine::WaitSeconds{static_cast<float>(revealWait) * Config::FlightPerCell};
    seen = 2;
    Show(light == Light::Lit ? kLitEven + parity : kRemembered);
}

void Ground::Show(int index) {
    // What the tile knows never changes without its look: a changed look reports both.
    if (index == look_) return;
    look_ = index;
    if (renderer_) renderer_->sprite = splist[static_cast<size_t>(index)];
    if (light_) light_->Unsettle(*this);
    ReportChange();
}

}  // namespace Game
