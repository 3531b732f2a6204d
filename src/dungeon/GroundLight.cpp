#include "dungeon/GroundLight.h"

#include "actors/Player.h"
#include "dungeon/Ground.h"

namespace Game {

NotificationDelegate GroundLight::Listener() {
    return NotificationDelegate::Bind(this, &GroundLight::Relight);
}

void GroundLight::Add(Ground& tile) {
    if (tiles_.empty()) {
        NotificationCenter& bus = NotificationCenter::Get();
        bus.AddEventListener(ENotificationMsgType::EMoveKeyDown, Listener());
        bus.AddEventListener(ENotificationMsgType::EUpdateGround, Listener());
    }
    tile.signedInAt_ = NotificationCenter::Get().Moment();
    tile.lightSlot_ = tiles_.size();
    tiles_.push_back(&tile);
}

void GroundLight::Remove(Ground& tile) {
    const size_t slot = tile.lightSlot_;
    if (slot >= tiles_.size() || tiles_[slot] != &tile) return;
    tiles_[slot] = tiles_.back();
    tiles_[slot]->lightSlot_ = slot;
    tiles_.pop_back();
    if (tiles_.empty()) {
        NotificationCenter& bus = NotificationCenter::Get();
        bus.RemoveEventListener(ENotificationMsgType::EMoveKeyDown, Listener());
        bus.RemoveEventListener(ENotificationMsgType::EUpdateGround, Listener());
    }
}

void GroundLight::Relight(const Notification& /*n*/) {
    // The light is taken as it stands at the key, even if the hero moves on meanwhile; tiles
    // that come after the key began (a blast during the step) wait for the next one.
    const Player& hero = *Player::GetPlayer();
    owner_.StartRoutine(RelightLater({hero.cur_x, hero.cur_y, hero.sightRadius},
                                     NotificationCenter::Get().PostBegan()));
}

engine::Routine GroundLight::RelightLater(Lamp lamp, uint64_t keyBegan) {
    co_await engine::WaitSeconds{Config::RevealDelay};
    for (Ground* tile : tiles_)
        if (tile->signedInAt_ < keyBegan)
            tile->TakeLook(Ground::LightAt(tile->I, tile->J, lamp.i, lamp.j, lamp.radius));
}

}  // namespace Game
