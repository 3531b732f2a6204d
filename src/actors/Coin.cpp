#include "actors/Coin.h"

#include "actors/Player.h"
#include "core/GameMain.h"
#include "core/Util.h"
#include "platform/engine/Scene.h"
#include "platform/tween/Tweens.h"

namespace Game {

namespace {

using Key = ENotificationMsgType;

constexpr float kCollectSeconds = 0.8f;
constexpr float kJumpHeight = 1.5f;
constexpr float kJumpSeconds = 0.3f;
constexpr float kMagnetSeconds = 0.4f;

}  // namespace

void Coin::Awake() {
    subscriptions_.Add(Key::EMoveKeyDown, NotificationDelegate::Bind(this, &Coin::MoveKeyDown));
}

void Coin::SetPos(int i, int j, bool isSeen) {
    I = i;
    J = j;
    seen = isSeen;
    ani = GetNode().GetComponentInChildren<engine::Animator>();
    ShowVisual(seen);
    PlaceUnderObjectRoot();
}

std::optional<SaveMapObjData> Coin::SaveEntry() const {
    return EntryOf(Config::RoomType::Coin, seen);
}

void Coin::SetPosDrop(int i, int j, int dropI, int dropJ) {
    I = i;
    J = j;
    seen = true;
    ani = GetNode().GetComponentInChildren<engine::Animator>();
    ShowVisual(true);
    // The coin springs out of the dying enemy; its cell is already taken, so it can be
    // picked up or eaten while still in the air.
    GetNode().SetLocalPosition(Util::ToRealPos(dropI, dropJ, 0));
    GetScene()
        .GetSystem<tween::Tweens>()
        .Jump(GetNode(), Util::ToRealPos(i, j, 0), kJumpHeight, 1, kJumpSeconds)
        .SetEase(tween::Ease::Linear)
        .OnComplete([this] { GetNode().SetLocalPosition(Util::ToRealPos(I, J, 0)); });
}

void Coin::MoveKeyDown(const Notification& /*n*/) {
    if (beCollect) return;
    UpdateSeen(true);
    UpdateBeCollect();
}

void Coin::UpdateSeen(bool imd) {
    RevealWhenLit(seen, imd, [] { PostTip(Config::HELP_TYPE::Coin); });
}

void Coin::UpdateBeCollect() {
    if (beCollect) return;
    Player& hero = *Player::GetPlayer();
    if (hero.cur_x == I && hero.cur_y == J) {
        if (hero.CanGetCoin()) {
            Collect(true);
            hero.GetCoin();
            VacateCell();
        } else {
            GameMain::GetGameMain()->PlayAudio("event:/coinFull");
        }
        return;
    }
    if (!hero.IsHaveItem(Config::ItemType::Magnet) || !IsLitByHero() || !hero.CanGetCoin()) return;
    // The purse counts the coin at once; the flight is only its way there.
    hero.GetCoin();
    beCollect = true;
    VacateCell();
    GetScene()
        .GetSystem<tween::Tweens>()
        .MoveWorld(GetNode(), Util::ToRealPos(hero.cur_x, hero.cur_y, 0), kMagnetSeconds)
        .SetEase(tween::Ease::InExpo)
        .OnComplete([this] { Vanish(); });
}

void Coin::Collect(bool playAudio) {
    beCollect = true;
    if (!playAudio) {
        GetScene().Destroy(GetNode());
        return;
    }
    // Lifted above the ground layer so the closing animation is not hidden by the tile.
    GetNode().SetLocalPosition(Util::ToRealPos(I, J, -1));
    Vanish();
}

void Coin::Attack(int /*dis*/) {}

void Coin::SetMeg(int /*i*/, int /*j*/) {}

void Coin::Vanish() {
    GameMain::GetGameMain()->PlayAudio("event:/coin");
    if (ani) ani->Play("coinCollect");
    GetScene().Destroy(GetNode(), kCollectSeconds);
}

}  // namespace Game
