#include "actors/DungeonObjBase.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "actors/Player.h"
#include "core/NotificationCenter.h"
#include "core/Util.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Log.h"

namespace Game {

void DungeonObjBase::Attack(int /*dis*/) {
    engine::Log::Write("啊，你打我");
}

SaveMapObjData DungeonObjBase::EntryOf(Config::RoomType kind, bool seen) const {
    SaveMapObjData e;
    e.type = static_cast<int32_t>(kind);
    e.I = I;
    e.J = J;
    e.seen = seen;
    return e;
}

engine::Node* DungeonObjBase::Visual() const {
    const engine::Node& node = GetNode();
    return node.ChildCount() > 0 ? node.Child(0) : nullptr;
}

void DungeonObjBase::ShowVisual(bool shown) const {
    if (engine::Node* visual = Visual()) visual->SetActive(shown);
}

bool DungeonObjBase::VisualShown() const {
    const engine::Node* visual = Visual();
    return visual && visual->ActiveSelf();
}

// With sight radius 3, offsets (2, 1) are lit; (3, 0) is not, since each offset must stay below
// the radius, nor is (2, 2), whose sum is 4. IsInHeroSight accepts all three.
bool DungeonObjBase::IsLitByHero() const {
    const Player& hero = *Player::GetPlayer();
    return InLitArea(std::abs(hero.cur_x - I), std::abs(hero.cur_y - J), hero.sightRadius);
}

bool DungeonObjBase::IsInHeroSight() const {
    const Player& hero = *Player::GetPlayer();
    return InSightArea(std::abs(hero.cur_x - I), std::abs(hero.cur_y - J), hero.sightRadius);
}

void DungeonObjBase::PlaceUnderObjectRoot() {
    GetNode().SetParent(MapControler::GetObjectRoot());
    GetNode().SetLocalPosition(Util::ToRealPos(I, J, 0));
}

// Looked at on every step, and most objects are neither seen yet nor lit: those have nothing to
// wait for. On an inactive node nothing is looked at.
void DungeonObjBase::RevealWhenLit(bool& seen, bool imd, std::function<void()> onReveal) {
    if (!seen && GetNode().ActiveInHierarchy() && !IsLitByHero()) return;
    StartRoutine(RevealOnceLit(seen, imd, std::move(onReveal)));
}

// `seen` is a reference kept across the waits, so it must be a field that outlives the routine,
// not a caller's local.
engine::Routine DungeonObjBase::RevealOnceLit(bool& seen, bool imd,
                                              std::function<void()> onReveal) {
    // A shown object looks again a frame later, after the step that started this is over.
    if (seen) co_await engine::WaitFrame{};
    // The light is tested before the delay only: a hero who steps away during it does not cancel
    // the reveal.
    if (!IsLitByHero()) co_return;
    if (!imd) co_await engine::WaitSeconds{Config::RevealDelay};
    seen = true;
    ShowVisual(true);
    // Runs on each lit pass, even for an object already seen, so the callback must bear repeats.
    if (onReveal) onReveal();
}

void DungeonObjBase::PostTip(Config::HELP_TYPE tip) {
    NotificationCenter::Get().PostDispatchEvent(ENotificationMsgType::EGuidShow,
                                                EventArgsHelpIndex::Of(tip));
}

void DungeonObjBase::VacateCell() const {
    MapControler& map = *MapControler::GetMapControler();
    map.SetMapData(I, J, Config::RoomType::Ground);
    map.SetObjectMap(I, J, nullptr);
}

}  // namespace Game
