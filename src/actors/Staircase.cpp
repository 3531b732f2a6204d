#include "actors/Staircase.h"

#include "actors/Player.h"
#include "core/GameMain.h"

namespace Game {

namespace {

using Key = ENotificationMsgType;

}  // namespace

void Staircase::Awake() {
    subscriptions_.Add(Key::EMoveKeyDown,
                       NotificationDelegate::Bind(this, &Staircase::MoveKeyDown));
    subscriptions_.Add(Key::EADReward, NotificationDelegate::Bind(this, &Staircase::ADReward));
    subscriptions_.Add(Key::EADRewardReborn,
                       NotificationDelegate::Bind(this, &Staircase::ADReward));
}

void Staircase::Start() {
    PlaceUnderObjectRoot();
}

void Staircase::SetPos(int i, int j, bool isSeen) {
    I = i;
    J = j;
    seen = isSeen;
    ShowVisual(seen);
}

std::optional<SaveMapObjData> Staircase::SaveEntry() const {
    return EntryOf(Config::RoomType::Stair, seen);
}

void Staircase::MoveKeyDown(const Notification& /*n*/) {
    UpdateSeen(true);
    UpdateBeCollect();
}

void Staircase::UpdateSeen(bool imd) {
    RevealWhenLit(seen, imd, [] { PostTip(Config::HELP_TYPE::NextLevel); });
}

void Staircase::UpdateBeCollect() {
    const Player& hero = *Player::GetPlayer();
    if (hero.cur_x != I || hero.cur_y != J) return;
    GameMain& game = *GameMain::GetGameMain();
    // Input stops at once; the floor is rebuilt when the transition has closed.
    game.onLoad = true;
    // This staircase runs the sequence: it lives until the new floor replaces it.
    StartRoutine(game.NextLevel());
}

void Staircase::ADReward(const Notification& /*n*/) {
    seen = true;
    ShowVisual(true);
}

}  // namespace Game
