#include "dungeon/GroundLight.h"

#include <algorithm>

#include "actors/Player.h"
#include "dungeon/Ground.h"

namespace Game {

NotificationDelegate GroundLight::Listener() {
    return NotificationDelegate::Bind(this, &GroundLight::Relight);
}

GroundLight::Slot* GroundLight::SlotOf(const Ground& tile) {
    const size_t slot = tile.lightSlot_;
    return slot < tiles_.size() && tiles_[slot].tile == &tile ? &tiles_[slot] : nullptr;
}

void GroundLight::Add(Ground& tile) {
    if (tiles_.empty()) {
        NotificationCenter& bus = NotificationCenter::Get();
        bus.AddEventListener(ENotificationMsgType::EMoveKeyDown, Listener());
        bus.AddEventListener(ENotificationMsgType::EUpdateGround, Listener());
    }
    tile.signedInAt_ = NotificationCenter::Get().Moment();
    tile.lightSlot_ = tiles_.size();
    tiles_.push_back({&tile});
    // Where it lies, and what it has seen, is settled only once it is placed.
    MakeRestless(tiles_.back());
}

void GroundLight::Remove(Ground& tile) {
    Slot* slot = SlotOf(tile);
    if (!slot) return;
    MakeRested(*slot);
    if (slot->crowded)
        std::erase(crowded_, &tile);
    else if (slot->cell >= 0)
        atCell_[static_cast<size_t>(slot->cell)] = nullptr;
    const size_t at = tile.lightSlot_;
    tiles_[at] = tiles_.back();
    tiles_[at].tile->lightSlot_ = at;
    tiles_.pop_back();
    if (tiles_.empty()) {
        NotificationCenter& bus = NotificationCenter::Get();
        bus.RemoveEventListener(ENotificationMsgType::EMoveKeyDown, Listener());
        bus.RemoveEventListener(ENotificationMsgType::EUpdateGround, Listener());
    }
}

void GroundLight::Unsettle(Ground& tile) {
    if (Slot* slot = SlotOf(tile)) MakeRestless(*slot);
}

void GroundLight::MakeRestless(Slot& slot) {
    if (slot.restlessAt >= 0) return;
    slot.restlessAt = static_cast<int32_t>(restless_.size());
    restless_.push_back(slot.tile);
}

void GroundLight::MakeRested(Slot& slot) {
    if (slot.restlessAt < 0) return;
    const auto at = static_cast<size_t>(slot.restlessAt);
    restless_[at] = restless_.back();
    tiles_[restless_[at]->lightSlot_].restlessAt = slot.restlessAt;
    restless_.pop_back();
    slot.restlessAt = -1;
}

// A tile is filed under its cell at its first relight, when it has long been placed.
void GroundLight::File(Slot& slot) {
    if (slot.cell >= 0) return;
    const Ground& tile = *slot.tile;
    slot.cell = Config::CellKey(tile.I, tile.J);
    Ground*& filed = atCell_[static_cast<size_t>(slot.cell)];
    if (filed) {
        // The old floor's tile is still there, on its way out.
        slot.crowded = true;
        crowded_.push_back(slot.tile);
    } else {
        filed = slot.tile;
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
    RelightNow(lamp, keyBegan);
}

// A tile at rest lies out of the light and shows what it has seen: remembered, glimpsed or
// dark. Out of the light it keeps that look, and what it has seen only grows together with a
// change of look, which makes it restless again. So the tiles at rest out of this light are
// left alone, and no tile ends with another look than if every tile had been relit.
void GroundLight::RelightNow(Lamp lamp, uint64_t keyBegan) {
    const uint64_t pass = ++passes_;
    std::vector<Ground*>& visit = visit_;
    visit.clear();
    auto take = [&](Ground* tile) {
        Slot& slot = tiles_[tile->lightSlot_];
        if (slot.pass == pass) return;
        slot.pass = pass;
        visit.push_back(tile);
    };
    for (Ground* tile : restless_) take(tile);
    for (Ground* tile : crowded_) take(tile);
    // Lit or glimpsed is never further than the radius on either axis.
    const int iFrom = std::max(0, lamp.i - lamp.radius);
    const int iTo = std::min(Config::MAX_I - 1, lamp.i + lamp.radius);
    const int jFrom = std::max(0, lamp.j - lamp.radius);
    const int jTo = std::min(Config::MAX_J - 1, lamp.j + lamp.radius);
    for (int i = iFrom; i <= iTo; ++i)
        for (int j = jFrom; j <= jTo; ++j)
            if (Ground* tile = atCell_[static_cast<size_t>(Config::CellKey(i, j))]) take(tile);

    for (Ground* tile : visit) {
        Slot& slot = tiles_[tile->lightSlot_];
        if (tile->signedInAt_ >= keyBegan) continue;  // as it was, restless or at rest
        const Ground::Light light = Ground::LightAt(tile->I, tile->J, lamp.i, lamp.j, lamp.radius);
        tile->TakeLook(light);
        File(slot);
        if (light == Ground::Light::Outside)
            MakeRested(slot);
        else
            MakeRestless(slot);
    }
}

}  // namespace Game
