/*
 * Sets the hero's starting numbers, carries them between floors, turns move presses into cell
 * changes and mirrors the numbers in the HUD. The cell in cur_x and cur_y is the real position;
 * the node merely slides after it. An accepted move posts EPlayerMove, while a refused one plays a
 * sound and at most turns the sprite. Since hp is both purse and life, the methods here that
 * change it call RefreshUI afterwards.
 */
#include "actors/Player.h"

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "actors/AnimatorChoose.h"
#include "core/GameMain.h"
#include "core/Util.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/tween/Tweens.h"

namespace Game {

Player* Player::playerIns = nullptr;

namespace {

using Key = ENotificationMsgType;

constexpr float kSlideSeconds = 0.3f;

void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

std::string ItemName(Config::ItemType type) {
    return std::string(Config::ToString(type));
}

}  // namespace

void Player::Awake() {
    playerIns = this;
    subscriptions_.Add(Key::EMoveKeyDown, NotificationDelegate::Bind(this, &Player::MoveKeyDown));
    subscriptions_.Add(Key::EAttackKeyDown,
                       NotificationDelegate::Bind(this, &Player::AttackKeyDown));
    subscriptions_.Add(Key::EADReward, NotificationDelegate::Bind(this, &Player::ADReward));
    subscriptions_.Add(Key::EADRewardReborn,
                       NotificationDelegate::Bind(this, &Player::ADRewardReborn));
}

void Player::Start() {
    PlaceAtCell();
    if (engine::Node* visual = GetNode().Find("visual")) {
        ani = visual->GetComponent<AnimatorChoose>();
        sr = visual->GetComponent<engine::SpriteRenderer>();
    }
    // Comes after the lookup above because ReBorn plays the idle pose, which does nothing while
    // ani is null.
    ReBorn();
}

void Player::Update() {
    // The pose changes only when readyAttack flips; without this check the animation would restart
    // on every frame.
    if (readyAttack == lastAct) return;
    PlayFromStart(StandingPose());
    lastAct = readyAttack;
}

// With an empty purse there is nothing to hold up, so the hero stays idle.
const char* Player::StandingPose() const {
    return readyAttack && hp >= 1 ? "playerHold" : "playerb";
}

void Player::OnDestroy() {
    // Another hero may have registered itself in Awake before this one is destroyed, and its
    // pointer must survive.
    if (playerIns == this) playerIns = nullptr;
}

void Player::ReBorn() {
    cur_x = Util::center_x;
    cur_y = Util::center_y;
    PlaceAtCell();
    gemNum = 0;
    coinEachFloor = Config::CoinSpawn;
    oftenReds = Config::BeginOftenRed;
    notice = Config::BeginNotice;
    damage = Config::BeginDamage;
    hpMax = Config::BeginHPMax;
    hp = Config::BeginHP;
    sightRadius = Config::BeginSight;
    floor = 1;
    itemMap.clear();
    enemyNum = 0;
    RefreshUI();
    PlayFromStart("playerb");
}

void Player::NewLevel() {
    cur_x = Util::center_x;
    cur_y = Util::center_y;
    PlaceAtCell();
    // Counted up first because the formula below uses the new floor: entering floor 6 takes 1 off
    // oftenReds, entering floor 7 takes 2. Coins, purse size, damage and sight carry over.
    floor += 1;
    // Reinforcements come sooner on every floor, faster still from floor 7 on, but never
    // more often than every fourth step.
    oftenReds = oftenReds - 1 - floor / 7;
    // Entering floor 7 with oftenReds at 4 gives 4 - 1 - 1 = 2, which is lifted to 3.
    if (oftenReds <= 2) oftenReds = 3;
    itemMap.clear();
    RefreshUI();
}

void Player::MoveKeyDown(const Notification& n) {
    // On the start screen before the first run (or after leaving one) there is nowhere to go.
    if (!MapControler::GetMapControler()->HasFloor()) return;
    const Config::Dir dir = n.Arg<EventArgsDir>().dir;
    if (dir == Config::Dir::L) RurnLeft();
    if (dir == Config::Dir::R) RurnRight();
    std::optional<std::pair<int, int>> target;
    const auto [di, dj] = Config::Offset(dir);
    const int x = cur_x + di, y = cur_y + dj;
    if (dir != Config::Dir::None && x >= 0 && y >= 0 && x < Config::MAX_I && y < Config::MAX_J)
        target = {x, y};
    GameMain& game = *GameMain::GetGameMain();
    // A target outside the grid stays empty and is refused here before CanWalk is asked. The hero
    // has already turned by then, so pressing left or right against a wall still flips the sprite.
    if (!target || !MapControler::GetMapControler()->CanWalk(target->first, target->second)) {
        game.PlayAudio("event:/coinFull");
        return;
    }
    // The cell changes at once, before the slide starts, so code that reads the position during
    // the animation sees the destination.
    std::tie(cur_x, cur_y) = *target;
    game.PlayAudio("event:/move");
    GetScene()
        .GetSystem<tween::Tweens>()
        .MoveLocal(GetNode(), Util::ToRealPos(cur_x, cur_y, -2), kSlideSeconds)
        .SetEase(tween::Ease::Linear);
    PlayFromStart("playerMove");
    NotificationCenter::Get().PostDispatchEvent(Key::EPlayerMove);
    // Walled in with nothing to throw: no way out, so the run ends here.
    if (hp == 0 && IsTrapped()) LoseCoin(1);
}

void Player::GetCoin() {
    // Room in the purse is the caller's concern, to be checked with CanGetCoin: going over hpMax
    // is logged but not undone.
    hp += 1;
    RefreshUI();
    if (hp > hpMax) engine::Log::Write("hpMax Error!!!!!!!!!!");
}

void Player::GetItem(Config::ItemType type) {
    // A second item of the same type changes nothing, as emplace keeps the existing entry.
    itemMap.emplace(ItemName(type), true);
    RefreshUI();
}

bool Player::IsHaveItem(Config::ItemType type) const {
    return itemMap.contains(ItemName(type));
}

void Player::RurnLeft() {
    if (sr) sr->flipX = true;
}

void Player::RurnRight() {
    if (sr) sr->flipX = false;
}

void Player::SayYeah() {
    if (GetScene().Cosmetic().NextFloat() < 0.5f)
        GameMain::GetGameMain()->PlayAudio("event:/playerYeah");
}

void Player::RefreshUI() {
    SetText(textAtk, std::to_string(damage));
    SetText(textLight, std::to_string(sightRadius));
    SetText(textBank, std::to_string(coinEachFloor));
    SetText(textTime, std::to_string(oftenReds));
    SetText(textGem, std::to_string(gemNum));
    SetText(textCurHp, std::to_string(hp) + "/" + std::to_string(hpMax));
    SetText(textFloor, "FLOOR " + std::to_string(floor));
    // The coin strip is 5 units wide per coin, so 4 coins make 20 and an empty purse makes 0.
    if (imageBullet) imageBullet->SetSizeDelta({static_cast<float>(hp) * 5.0f, 17.0f});
    if (panelBullet)
        panelBullet->SetSizeDelta({7.706f + static_cast<float>(hpMax) * 19.265f, 73.172f});
    if (panelFit) panelFit->WakeUp();
    if (ItemMagnet) ItemMagnet->SetActive(IsHaveItem(Config::ItemType::Magnet));
}

void Player::ADReward(const Notification& /*n*/) {
    hp = hpMax;
    RefreshUI();
}

// A revival pays out like the floor bonus, a full purse, and the hero gets up from the dead
// pose at once, holding up a coin if the attack control is held.
void Player::ADRewardReborn(const Notification& n) {
    ADReward(n);
    PlayFromStart(StandingPose());
    lastAct = readyAttack;
}

void Player::PlaceAtCell() {
    GetNode().SetLocalPosition(Util::ToRealPos(cur_x, cur_y, -2));
}

// True only when all four neighbours lie inside the grid and cannot be walked on; in column 0 the
// left side alone makes it false. MoveKeyDown then calls LoseCoin(1) at hp 0, which gives -1 and
// so takes the death branch.
bool Player::IsTrapped() const {
    const MapControler& map = *MapControler::GetMapControler();
    constexpr std::pair<int, int> kSides[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (auto [di, dj] : kSides) {
        const int i = cur_x + di;
        const int j = cur_y + dj;
        // The grid's edge is never a wall for this rule.
        if (!map.InGrid(i, j) || map.CanWalk(i, j)) return false;
    }
    return true;
}

void Player::PlayFromStart(const std::string& state) {
    if (ani) ani->ChangeAni(state, -1, 0.0f);
}

void Player::SwitchAni(const std::string& state) {
    if (ani) ani->ChangeAni(state);
}

}  // namespace Game
