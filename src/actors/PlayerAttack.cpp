#include <algorithm>

#include "actors/AnimatorChoose.h"
#include "actors/Bullet.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "core/Util.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Scene.h"
#include "platform/tween/Tweens.h"

namespace Game {

namespace {

constexpr float kPunchSeconds = 0.15f;
constexpr int kPunchVibrato = 15;
constexpr float kRecoil = 0.3f;
constexpr engine::Vec3 kPurseKick{-20.3f, 0, 0};
// An empty purse asked for a coin shakes its head: side to side, in UI units.
constexpr engine::Vec3 kPurseRefusal{26, 0, 0};
constexpr float kRefusalSeconds = 0.35f;
constexpr int kRefusalVibrato = 10;

// Where a thrown coin lands and how far the hero is pushed back. The coin never flies beyond
// the hero's light, even when what it strikes lies further in the dark; the recoil points away
// from the throw (a larger row is lower on the screen).
struct ThrowLanding {
    int x;
    int y;
    engine::Vec3 recoil;
};

ThrowLanding Land(Config::Dir dir, int x, int y, const Player& hero) {
    const int r = hero.sightRadius;
    switch (dir) {
        case Config::Dir::L:
            return {std::max(x, hero.cur_x + 1 - r), y, {kRecoil, 0, 0}};
        case Config::Dir::R:
            return {std::min(x, hero.cur_x + r - 1), y, {-kRecoil, 0, 0}};
        case Config::Dir::U:
            return {x, std::max(y, hero.cur_y + 1 - r), {0, -kRecoil, 0}};
        case Config::Dir::D:
            return {x, std::min(y, hero.cur_y + r - 1), {0, kRecoil, 0}};
        case Config::Dir::None:
            break;
    }
    return {x, y, {}};
}

}  // namespace

void Player::AttackKeyDown(const Notification& n) {
    if (!MapControler::GetMapControler()->HasFloor()) return;
    GameMain& game = *GameMain::GetGameMain();
    if (hp <= 0) {
        game.PlayAudio("event:/coinFull");
        ShakeEmptyPurse();
        return;
    }
    game.PlayAudio("event:/playerAtk");
    PlayFromStart(hp == 1 ? "playerb" : "players");
    hp -= 1;
    RefreshUI();

    const Config::Dir dir = n.Arg<EventArgsDir>().dir;
    // The strike lands inside Shot; what follows only shows the coin on its way.
    const auto struck = MapControler::GetMapControler()->Shot(dir);
    if (!struck) return;

    Bullet* bullet = nullptr;
    if (ObjBullet) {
        engine::Node& node = GetScene().Instantiate(ObjBullet, &GetScene().Root());
        node.SetLocalPosition(Util::ToRealPos(cur_x, cur_y, -2.1f));
        bullet = node.GetComponent<Bullet>();
    }
    const ThrowLanding landing = Land(dir, struck->first, struck->second, *this);
    if (dir == Config::Dir::L) RurnLeft();
    if (dir == Config::Dir::R) RurnRight();

    auto& tweens = GetScene().GetSystem<tween::Tweens>();
    if (panelBullet) {
        SettlePurse();
        tweens.Punch(panelBullet->GetNode(), kPurseKick, kPunchSeconds, kPunchVibrato, 0);
    }
    if (ani) tweens.Punch(ani->GetNode(), landing.recoil, kPunchSeconds, kPunchVibrato, 0);
    if (bullet) bullet->ShotTo(landing.x, landing.y);
}

// Presses mashed on an empty purse do not stack their shakes: one at a time, each from where
// the purse rests.
void Player::ShakeEmptyPurse() {
    if (!panelBullet || (purseShake_ && purseShake_->IsActive())) return;
    engine::Node& purse = panelBullet->GetNode();
    purseRest_ = purse.LocalPosition();
    purseShake_ = &GetScene().GetSystem<tween::Tweens>().Punch(purse, kPurseRefusal,
                                                               kRefusalSeconds, kRefusalVibrato, 1);
}

// A coin picked up during the shake can be thrown at once: the kick starts from the rest.
void Player::SettlePurse() {
    tween::Tween* shake = purseShake_.Get();
    if (!shake || !shake->IsActive()) return;
    shake->Kill();
    panelBullet->GetNode().SetLocalPosition(purseRest_);
}

void Player::LoseCoin(int atk) {
    hp -= atk;
    NotificationCenter::Get().PostDispatchEvent(ENotificationMsgType::ECameraShake);
    GameMain& game = *GameMain::GetGameMain();
    // Only a purse that would go below zero kills: a hit that leaves nothing is survived.
    if (hp < 0) {
        hp = 0;
        SwitchAni("playerDead");
        game.PlayAudio("event:/playerDead");
        if (game.adRebornTimes <= 0)
            game.GoGameOver();
        else
            game.OpenReborn();
    } else {
        game.PlayAudio("event:/playerhurt");
        SwitchAni("playerHurtMove");
    }
    RefreshUI();
}

}  // namespace Game
